// The runtime's side of the export drivers: an export driver in the page driver's place, whose
// ordinals 1 to 3 are create, store and close, so that no page operation may reach them while it is
// there; and the callbacks that describe fields and their values to the drivers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/messages.h"
#include "base/numbers.h"
#include "engine/export/data_export.h"
#include "engine/page_driver.h"
#include "tests/engine/run_fixture.h"
#include "tests/support/program_output.h"
#include "tests/support/report_builder.h"
#include "zdk/export_driver.h"

namespace zdk {
namespace {

TEST(ExportDriverSlot, PageOperationsAreAbsentWhileAnExportDriverIsLoaded) {
  PageDriver driver(os::Module::Load(ZDK_XBASE_DRIVER));
  // Ordinal 1 exists, as the xBase driver's create: unguarded, a page operation would call it.
  ASSERT_TRUE(driver.Offers(page_operation::PWFINDATT));
  driver.holdsExportDriver = true;
  EXPECT_FALSE(driver.Offers(page_operation::PWFINDATT));
  EXPECT_FALSE(driver.Offers(page_operation::PWFONTHEIGHT));
  EXPECT_TRUE(driver.TopMargin(0, true));  // an absent operation does nothing and succeeds
  EXPECT_EQ(driver.FontHeight(0, {}, 120, false), 0);
  EXPECT_NE(driver.ExportEntry(export_operation::CREATEFILE), nullptr);
  EXPECT_NE(driver.ExportEntry(export_operation::CLOSEFILE), nullptr);
  driver.holdsExportDriver = false;
  EXPECT_EQ(driver.ExportEntry(export_operation::CREATEFILE), nullptr);
}

// How the worksheet shows a number, by the display format's code, and a date, by its date code.
TEST(ExportCallbacks, TheWorksheetFormatFollowsTheDisplayFormat) {
  test::ReportBuilder builder;
  FieldRecord& number = builder.Column("N", kMasterSlot, ValueType::Number);
  FieldRecord& date = builder.Column("D", kMasterSlot, ValueType::Date);
  const std::vector<std::pair<std::uint16_t, int>> numbers = {
      {0x3001, 1}, {0x3002, 2}, {0x3003, 0}, {0x3004, 3}, {0x3005, 4},
      {0x3006, 5}, {0x3007, 6}, {0x3008, 0}, {0x300F, 0}};
  for (const auto& [format, kind] : numbers) {
    number.displayFormat.word = format;
    ExportFieldInfo info;
    WksxGetFieldInfo(&number, &info);
    EXPECT_EQ(info.sheetFormat, kind) << std::hex << format;
    EXPECT_EQ(info.type, 'N');
  }
  const std::vector<std::pair<std::uint16_t, int>> dates = {
      {0x1000, 9}, {0x0001, 9},  {0x0006, 9},  {0x0004, 7}, {0x0009, 7}, {0x000A, 7},
      {0x0005, 8}, {0x0008, 8},  {0x0002, 0},  {0x2000, 9}, {0x4000, 9}, {0x5000, 7},
      {0x8000, 7}, {0x9000, 10}, {0xA000, 11}, {0xB000, 0}, {0x1001, 0}, {0x00F1, 9}};
  for (const auto& [format, kind] : dates) {
    date.displayFormat.word = format;
    ExportFieldInfo info;
    WksxGetFieldInfo(&date, &info);
    EXPECT_EQ(info.sheetFormat, kind) << std::hex << format;
    DbfxGetFieldInfo(&date, &info);
    EXPECT_EQ(info.sheetFormat, 0);
    EXPECT_EQ(info.type, 'D');
  }
}

TEST(ExportCallbacks, SaysWhichValuesAreEmpty) {
  test::ReportBuilder builder;
  const FieldRecord& number = builder.Column("N", kMasterSlot, ValueType::Number);
  const FieldRecord& date = builder.Column("D", kMasterSlot, ValueType::Date);
  const FieldRecord& text = builder.Column("T", kMasterSlot, ValueType::Text);
  const FieldRecord& logical = builder.Column("L", kMasterSlot, ValueType::Logical);
  const auto empty = [](const FieldRecord& field, ExportValue value) {
    return ExpNoValue(&field, &value) != 0;
  };
  EXPECT_TRUE(empty(number, {.number = kMissingNumber}));
  EXPECT_TRUE(empty(number, {.number = std::numeric_limits<double>::infinity()}));
  EXPECT_TRUE(empty(number, {.number = std::nan("")}));
  EXPECT_FALSE(empty(number, {.number = 0}));
  EXPECT_TRUE(empty(date, {.date = kEmptyDate}));
  EXPECT_TRUE(empty(date, {.date = kInvalidDate}));
  EXPECT_TRUE(empty(date, {.date = static_cast<DayNumber>(0x80001234)}));  // a partial date
  EXPECT_FALSE(empty(date, {.date = 0}));
  EXPECT_TRUE(empty(text, {.text = ""}));
  EXPECT_TRUE(empty(text, {.text = "   "}));
  EXPECT_FALSE(empty(text, {.text = " a "}));
  EXPECT_FALSE(empty(logical, {.logical = 0}));
}

// The export file takes the kind's extension, and may not be one of the report's own tables.
TEST(ExportCallbacks, AnExportFileIsNeverOneOfTheReportsTables) {
  test::ReportBuilder builder;
  builder.Column("N", 1);
  builder.report.tables[1]->path = "/data/Sales.DBF";
  EXPECT_EQ(CheckExportFileName(builder.report, "/data/summary", true), "/data/summary.DBF");
  EXPECT_EQ(CheckExportFileName(builder.report, "/data/sales", false), "/data/sales.WKS");
  EXPECT_EQ(CheckExportFileName(builder.report, "/data/sales.txt", true), "/data/sales.txt");
  std::string failure;
  try {
    CheckExportFileName(builder.report, "/data/SALES", true);
  } catch (const RunEnded& ended) {
    failure = ended.text;
  }
  EXPECT_EQ(failure, "The export would overwrite one of the report's own tables.");
}

// A report of regions and amounts whose detail is exported, with the text-file driver standing in
// the print driver's place.
struct RegionExport : test::RunFixture {
  FieldRecord& region = Column("REGION", ValueType::Text);
  FieldRecord& amount = Column("AMOUNT");

  RegionExport() {
    rows.rows = {{"East", 1.5}, {"West", 20.0}};
    report.print.printDetails = true;
    report.lines[0].bandCode = Band::Detail;
    report.lastLine = 0;
    for (FieldRecord* field : {&region, &amount}) {
      field->charWidth = 6;
      report.pageObjects.push_back(field);
    }
    amount.decimals = 1;
  }

  // The count of exported records at every question whether to stop.
  std::vector<std::int64_t> Export(ExportKind kind, const std::string& file) {
    report.exports.kind = kind;
    report.exports.Target(kind).file = file;
    Start();
    ExportContext context;
    std::vector<std::int64_t> counts;
    RunDataExport({report, engine, driver, observer,
                   [&] {
                     counts.push_back(ExportedRecordCount(context, kind));
                     return false;
                   }},
                  context);
    return counts;
  }
};

TEST(DataExport, TheCountOfExportedRecordsRisesWithEachRecordOfEitherKind) {
  for (const ExportKind kind : {ExportKind::Xbase, ExportKind::Worksheet}) {
    RegionExport run;
    const std::vector<std::int64_t> counts = run.Export(kind, run.scratch.File("regions"));
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), 0);
    EXPECT_EQ(counts.back(), 2);
    EXPECT_TRUE(std::ranges::is_sorted(counts));
  }
}

TEST(DataExport, WritesTheDetailsThroughTheDriverAndPutsThePrintDriverBack) {
  RegionExport run;
  const std::string path = run.scratch.File("regions");
  run.Export(ExportKind::Xbase, path);
  EXPECT_EQ(test::ProgramOutput("dbfdump", {"-m", "-r", path + ".DBF"}),
            "\nRecord: 0\nREGION: East  \nAMOUNT: 1.5    \n"
            "\nRecord: 1\nREGION: West  \nAMOUNT: 20.0   \n\n");
  EXPECT_FALSE(run.driver.holdsExportDriver);
  EXPECT_TRUE(run.driver.Offers(page_operation::PWINIT));
}

TEST(DataExport, PutsThePrintDriverBackAfterAFailure) {
  RegionExport run;
  const std::string path = run.scratch.File("missing/regions.wks");
  std::string failure;
  try {
    run.Export(ExportKind::Worksheet, path);
  } catch (const RunEnded& ended) {
    failure = ended.text;
  }
  EXPECT_EQ(failure, "Cannot write the file " + path + ".");
  EXPECT_FALSE(run.driver.holdsExportDriver);
  EXPECT_TRUE(run.driver.Offers(page_operation::PWINIT));
}

}  // namespace
}  // namespace zdk
