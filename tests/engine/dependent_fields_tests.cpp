#include "engine/format/dependent_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/report_builder.h"

namespace zdk {
namespace {

// Code that reads one field and ends.
CompiledCode ReadsField(int index) { return {'\x0A', static_cast<char>(index), '\x00', '\x08'}; }

// Customers in the master table, their orders in slot 1 linked by the customer's id.
struct DependentFixture : ::testing::Test {
  DependentFixture() {
    id.typeWord.Set(TypeBit::LinkField);
    orderId.typeWord.Set(TypeBit::LinkField);
    report.tables[1]->links = {{.parentField = id.index, .ownField = orderId.index}};
    report.tables[1]->linked = true;
    copy.typeWord = TypeWord(TypeBit::Derived) | TypeBit::Number;
    copy.sourceIndex = name.index;
  }

  std::vector<std::string> Marked() const {
    std::vector<std::string> names;
    for (const FieldRecord& field : report.fields) {
      if (field.typeWord.Has(TypeBit::DeleteMark)) names.push_back(field.name);
    }
    return names;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FieldRecord& field : report.fields) names.push_back(field.name);
    return names;
  }

  test::ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& id = builder.Column("ID");
  FieldRecord& name = builder.Column("NAME", kMasterSlot, ValueType::Text);
  FieldRecord& orderId = builder.Column("ORDER_ID", 1);
  FieldRecord& amount = builder.Column("AMOUNT", 1);
  FieldRecord& twice = builder.Calculated("TWICE", ReadsField(amount.index));
  FieldRecord& sum = builder.Total("SUM", twice, kReportLevel);
  FieldRecord& copy = report.fields.CreateField();
};

TEST_F(DependentFixture, DerivedFieldsGoWithTheirSource) {
  copy.name = "COPY";
  name.typeWord.Set(kDependencyRoot);
  EXPECT_EQ(MarkDependentFields(report), Status::Ok);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"NAME", "COPY"}));
}

TEST_F(DependentFixture, FormulasAndTotalsGoWithWhatTheyName) {
  amount.typeWord.Set(kDependencyRoot);
  EXPECT_EQ(MarkDependentFieldsNoLinks(report), Status::Ok);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"AMOUNT", "TWICE", "SUM"}));
}

TEST_F(DependentFixture, ALinkFieldIsRefusedOrTakesItsTablesAlong) {
  copy.name = "COPY";
  id.typeWord.Set(kDependencyRoot);
  EXPECT_EQ(MarkDependentFieldsNoLinks(report), Status::FieldLinksTable);
  EXPECT_TRUE(Marked().empty());
  EXPECT_FALSE(id.typeWord.Has(kDependencyRoot));

  id.typeWord.Set(kDependencyRoot);
  EXPECT_EQ(MarkDependentFieldsLinked(report, true), Status::Ok);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"ID", "ORDER_ID", "AMOUNT", "TWICE", "SUM"}));
}

TEST_F(DependentFixture, RemovingATableRemovesWhatDependsOnIt) {
  copy.name = "COPY";
  RemoveTableFields(report, 1, true);
  EXPECT_FALSE(report.tables[1]);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ID", "NAME", "COPY"}));
  EXPECT_EQ(report.fields[2].sourceIndex, 1);  // still NAME
}

TEST_F(DependentFixture, RemovingANeededFieldMayLoseASortKey) {
  const auto markAll = [](Report& marked) {
    for (FieldRecord& field : marked.fields) field.typeWord.Set(TypeBit::Needed);
  };
  EXPECT_FALSE(WouldRemoveNeededKey(report, amount, markAll));  // nothing it takes is a key
  report.sortKeys[0].field = sum.index;
  EXPECT_TRUE(WouldRemoveNeededKey(report, amount, markAll));
  EXPECT_TRUE(report.rebuildLevelFile);
  EXPECT_TRUE(Marked().empty());

  report.rebuildLevelFile = false;
  const auto markNone = [](Report&) {};
  for (FieldRecord& field : report.fields) field.typeWord.Clear(TypeBit::Needed);
  EXPECT_FALSE(WouldRemoveNeededKey(report, amount, markNone));  // not needed: nothing is lost
  EXPECT_FALSE(report.rebuildLevelFile);
}

}  // namespace
}  // namespace zdk
