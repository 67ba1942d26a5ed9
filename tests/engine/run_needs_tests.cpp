#include "engine/format/run_needs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "data/tables/relation_slots.h"
#include "engine/format/needed_fields.h"
#include "expr/compile.h"
#include "expr/udf_library.h"
#include "tests/data/criteria_fixture.h"
#include "tests/support/report_builder.h"
#include "tests/support/run_end.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

using test::RunEndText;

// Orders linked to customers; a total, a formula, and a formula that only the engine computes.
struct RunNeeds : ::testing::Test {
  test::ReportBuilder builder;
  Report& report = builder.report;
  ScriptedLibrary library;
  Connections connections{library, "ZDKSQL.INI"};
  UdfLibrary functions;
  ReportData data{report, connections, functions};

  FieldRecord& Unplaced(std::string name, int slot = kMasterSlot) {
    FieldRecord& field = builder.Column(std::move(name), slot);
    field.stateByte = StateBit::ColumnOnly;
    return field;
  }

  FieldRecord& Formula(std::string name, std::string_view text) {
    FieldRecord& field = builder.Calculated(std::move(name), {});
    field.code = CompileExpression(data.formulas, text, &field, CompileMode::NewText).code;
    EXPECT_FALSE(field.code.empty()) << text;
    return field;
  }

  std::vector<std::string> Needed() const {
    std::vector<std::string> names;
    for (const FieldRecord& field : report.fields) {
      if (field.IsNeeded()) names.push_back(field.name);
    }
    return names;
  }

  RunNeeds() {
    builder.Column("printed");
    custNo = &Unplaced("custno");
    amount = &Unplaced("amount");
    Unplaced("rate");
    city = &Unplaced("city");
    Unplaced("regionno");
    Unplaced("unused");
    FieldRecord& custId = Unplaced("custid", 1);
    report.tables[kMasterSlot]->path = "orders";
    report.tables[1]->path = "customers";
    report.tables[1]->links.push_back({custNo->index, custId.index});
    report.tables[1]->linked = true;
    builder.Total("sum", *amount, kReportLevel);
    Formula("taxed", "rate * 2");
    // The source is given no SQL form of it, so only the engine can select by it.
    band = &Formula("band", "regionno * 10");
    band->stateByte = StateBit::ColumnOnly;
  }

  FieldRecord* custNo = nullptr;
  FieldRecord* amount = nullptr;
  FieldRecord* city = nullptr;
  FieldRecord* band = nullptr;
};

TEST_F(RunNeeds, APassNeedsWhatItPrintsLinksTotalsAndWhatFormulasName) {
  // The source applies the condition on the city, so the engine never reads the city.
  report.criteria =
      testing::Criteria().If(city->index, SelectionOperator::Equal).Text("Oslo").EndValues().End();
  MarkNeededFields(data, false, false);
  EXPECT_EQ(Needed(), (std::vector<std::string>{"printed", "custno", "amount", "rate", "custid",
                                                "sum", "taxed"}));
}

TEST_F(RunNeeds, ASelectionLeftToTheEngineNeedsEveryFieldItNames) {
  report.criteria = testing::Criteria()
                        .If(city->index, SelectionOperator::Equal)
                        .Text("Oslo")
                        .EndValues()
                        .And()
                        .If(band->index, SelectionOperator::Greater)
                        .Number(5)
                        .EndValues()
                        .End();
  InstallRunNeeds(data);
  report.fields[0].previousWanted = 1;
  data.query.ResetFieldFetchFlags();
  EXPECT_EQ(Needed(), (std::vector<std::string>{"printed", "custno", "amount", "rate", "city",
                                                "regionno", "custid", "sum", "taxed", "band"}));
  // The marking starts afresh, but what the report wished of previous values stays.
  EXPECT_EQ(report.fields[0].previousWanted, 1);
}

TEST_F(RunNeeds, SelectingNeedsTheSelectionFieldOrWhatTheEngineSelectsBy) {
  // Only the condition on the band is left to the engine; the source applies the one on the city.
  report.criteria = testing::Criteria()
                        .If(city->index, SelectionOperator::Equal)
                        .Text("Oslo")
                        .EndValues()
                        .And()
                        .If(band->index, SelectionOperator::Greater)
                        .Number(5)
                        .EndValues()
                        .End();
  MarkSelectionFieldsNeeded(data);
  EXPECT_EQ(Needed(), (std::vector<std::string>{"city", "regionno", "band"}));

  // A selection field takes the place of the stored criteria.
  ClearNeededMarks(report);
  FieldRecord& pick = Formula("pick", "sum > 100");
  pick.stateByte = StateBit::ColumnOnly;
  report.selectionField = &pick;
  MarkSelectionFieldsNeeded(data);
  EXPECT_EQ(Needed(), (std::vector<std::string>{"amount", "sum", "pick"}));

  // The source applies all of the stored selection: nothing to read for it.
  ClearNeededMarks(report);
  report.selectionField = nullptr;
  report.criteria =
      testing::Criteria().If(city->index, SelectionOperator::Equal).Text("Oslo").EndValues().End();
  MarkSelectionFieldsNeeded(data);
  EXPECT_TRUE(Needed().empty());
}

// A formula that only a text block names is needed through it; every column is needed anyway
// once a report has a text block, since a block may name any of them.
TEST_F(RunNeeds, ANeededTextBlockNeedsTheFieldsItInserts) {
  FieldRecord& doubled = Formula("doubled", "amount * 2");
  doubled.stateByte = StateBit::ColumnOnly;
  FieldRecord& letter = CreateTextBlockField(report, "letter", 0, -1);
  letter.blockReferences = {&doubled};
  MarkNeededFields(data, false, false);
  EXPECT_EQ(Needed(),
            (std::vector<std::string>{"printed", "custno", "amount", "rate", "city", "regionno",
                                      "unused", "custid", "sum", "taxed", "doubled", "letter"}));
}

TEST_F(RunNeeds, ARunEndsWhenANeededFormulaOrFunctionHasNotCompiled) {
  EXPECT_EQ(RunEndText([&] { CheckRunCompiled(data); }), "");
  // Not needed, a formula without code is no obstacle.
  FieldRecord& broken = builder.Calculated("broken", {});
  broken.stateByte = StateBit::ColumnOnly;
  EXPECT_EQ(RunEndText([&] { CheckRunCompiled(data); }), "");
  broken.stateByte = {};
  EXPECT_EQ(RunEndText([&] { CheckRunCompiled(data); }),
            "The formula of broken contains an error.");

  broken.stateByte = StateBit::ColumnOnly;
  UdfRecord& later = functions.NewUdfRecord();
  later.name = "LATER";
  later.arguments = {1, 1};
  later.argumentCount = 1;
  later.valueType = UdfValueType::Number;
  later.resultWord = TypeBit::Number;
  FieldRecord& waiting = Formula("waiting", "LATER(rate)");
  waiting.stateByte = StateBit::ColumnOnly;
  EXPECT_EQ(RunEndText([&] { CheckLoadedFunctions(data); }), "");
  waiting.stateByte = {};
  EXPECT_EQ(RunEndText([&] { CheckLoadedFunctions(data); }),
            "The formula of LATER contains an error.");
}

TEST_F(RunNeeds, BeforeTheOutputASelectionOnATotalNotComputedAheadEndsTheRun) {
  FieldRecord& ahead = builder.Total("ahead", *amount, kReportLevel);
  ahead.stateByte.Set(StateBit::LookAhead);
  EXPECT_EQ(RunEndText([&] { CheckBeforeOutput(data); }), "");
  // The selection that the person at the screen chose names the running total.
  const FieldRecord* running = nullptr;
  for (const FieldRecord& field : report.fields) {
    if (field.name == "sum") running = &field;
  }
  ASSERT_NE(running, nullptr);
  report.criteria = testing::Criteria()
                        .If(running->index, SelectionOperator::Greater)
                        .Number(1)
                        .EndValues()
                        .End();
  EXPECT_EQ(RunEndText([&] { CheckBeforeOutput(data); }),
            StatusCodeText(Status::SelectionUsesRunningTotal));
  EXPECT_NE(StatusCodeText(Status::SelectionUsesRunningTotal), "");
}

}  // namespace
}  // namespace zdk
