#include "engine/format/run_needs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/compile.h"
#include "expr/udf_library.h"
#include "tests/data/criteria_fixture.h"
#include "tests/support/report_builder.h"
#include "tests/support/scripted_library.h"

namespace zdk {
namespace {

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

}  // namespace
}  // namespace zdk
