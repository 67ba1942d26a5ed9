// Outside export libraries, really loaded: a test library written against the shipped header
// calls the callbacks as a vendor's would, and writes down what they answer. The export it asks
// for is caught as it would start, to see the layout it runs on.

#include "engine/export/export_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/messages.h"
#include "model/field_editing.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "tests/support/report_builder.h"
#include "tests/support/run_end.h"
#include "tests/support/scratch_directory.h"

namespace zdk::test {
namespace {

const std::string kLibrary = std::string(ZDK_MODULE_FIXTURE_DIR) + "/export_library.so";

// What the report looked like when the library's export started.
struct CaughtExport : ReportExporter {
  explicit CaughtExport(Report& report) : report_(report) {}
  bool ExportReport() override {
    ++count;
    kind = report_.exports.kind;
    file = report_.exports.Target().file;
    band = report_.exports.Target().band;
    lineBand = report_.lines[0].bandCode;
    nextLineBand = report_.lines[1].bandCode;
    sortKeys = report_.sortKeys;
    groups = report_.groups;
    for (const ReportObject* object : report_.pageObjects) {
      objects.push_back(static_cast<const FieldRecord*>(object)->name + "@" +
                        std::to_string(object->line));
    }
    return true;
  }

  Report& report_;
  int count = 0;
  ExportKind kind = ExportKind::Text;
  std::string file;
  Band band = Band::None;
  Band lineBand = Band::None;
  Band nextLineBand = Band::None;
  std::vector<std::string> objects;
  SortKeyTable sortKeys{};
  GroupTable groups{};
};

class ExportLibraryTest : public testing::Test {
 protected:
  ExportLibraryTest() {
    Report& report = builder.report;
    FieldRecord& a = builder.Column("A");
    builder.Column("B");
    builder.Column("C", kMasterSlot, ValueType::Text);
    builder.Total("SUM_A", a, kReportLevel);
    CreateDerivedField(report, a);
    report.lines[0].bandCode = Band::PageHeader;
    report.lines[1].bandCode = Band::Detail;
    report.lines[2].bandCode = Band::ReportFooter;
    report.lastLine = 2;
    int x = 0;
    for (FieldRecord& field : report.fields) {
      field.line = field.index % 3;
      field.x = x;
      field.endX = x + 40;
      x += 50;
      report.pageObjects.push_back(&field);
    }
    report.exports.kind = ExportKind::Text;
    report.exports.text.file = "report.txt";
    log = directory.File("calls.log");
    setenv("ZDK_EXPORT_LOG", log.c_str(), 1);
  }
  ~ExportLibraryTest() override {
    unsetenv("ZDK_EXPORT_LOG");
    unsetenv("ZDK_EXPORT_PLAN");
    unsetenv("ZDK_EXPORT_COMMAND");
  }

  std::string Log() const { return os::ReadWholeFile(log).value_or(""); }

  ReportBuilder builder;
  ScratchDirectory directory;
  std::string log;
};

// B, A and B again become one line of the detail, the second B a field of its own; afterwards
// the report is laid out as before, and the command starts without a shell.
TEST_F(ExportLibraryTest, TheInteractiveEntryExportsTheChosenFieldsOnALineOfTheirOwn) {
  Report& report = builder.report;
  const std::vector<ReportObject*> objects = report.pageObjects;
  const int fieldCount = report.fields.Count();
  const std::string made = directory.File("made by command");
  setenv("ZDK_EXPORT_PLAN", "sheet", 1);
  setenv("ZDK_EXPORT_COMMAND", ("/usr/bin/touch \"" + made + "\"").c_str(), 1);

  ExportTypeTable types;
  types.RegisterExportType("Other", "other.so");
  const int handle = types.RegisterExportType("Sheets", kLibrary).value();
  CaughtExport exporter(report);
  ExportLibrarySession session(report, types, exporter);
  EXPECT_TRUE(CallExportInteractiveEntry(session, handle, "  " + kLibrary, nullptr));

  // Only the number columns pass the library's filter; totals and copies are never offered.
  EXPECT_EQ(Log(),
            "interactive Sheets 1\n"
            "bad handle 1005\n"
            "no field chosen 1003\n"
            "field .A 0\n"
            "field .B 1\n"
            "end 1\n"
            "after end 1\n"
            "info 0 Not available in runtime\n"
            "info 1004 []\n"
            "no output file 1003\n"
            "opaque kept\n"
            "export 0\n");
  EXPECT_EQ(exporter.count, 1);
  EXPECT_EQ(exporter.kind, ExportKind::Worksheet);
  EXPECT_EQ(exporter.file, "chosen.wks");
  EXPECT_EQ(exporter.band, Band::Detail);
  EXPECT_EQ(exporter.lineBand, Band::Detail);
  EXPECT_EQ(exporter.nextLineBand, Band::End);
  EXPECT_EQ(exporter.objects, (std::vector<std::string>{"B@0", "A@0", "B@0"}));

  EXPECT_EQ(report.pageObjects, objects);
  EXPECT_EQ(report.fields.Count(), fieldCount);
  EXPECT_EQ(report.lines[0].bandCode, Band::PageHeader);
  EXPECT_EQ(report.fields.FieldByIndex(1)->line, 1);
  EXPECT_EQ(report.exports.kind, ExportKind::Text);
  EXPECT_EQ(report.exports.worksheet.file, "");
  EXPECT_EQ(types.Find(handle)->opaqueData, "kept");

  for (int wait = 0; wait < 100 && !os::FileExists(made); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(os::FileExists(made));
}

// Where the runtime looks for the interface library.
class ProgramDirectory {
 public:
  explicit ProgramDirectory(std::string_view path) { os::SetProgramDirectory(path); }
  ProgramDirectory(const ProgramDirectory&) = delete;
  ~ProgramDirectory() { os::SetProgramDirectory(ZDK_BIN_DIR); }
};

// Grouped by REGION, with the sum and the count of AMOUNT at the region's footer. A field of the
// report already has the sum's name, so the hidden sum takes a digit.
TEST_F(ExportLibraryTest, ASummaryGroupsByTheChosenFieldsAndTotalsTheOthers) {
  Report& report = builder.report;
  FieldRecord& region = builder.Column("REGION", kMasterSlot, ValueType::Text);
  FieldRecord& amount = builder.Column("AMOUNT");
  amount.charWidth = 6;
  builder.Total("amount_sum", amount, kReportLevel);
  const int fieldCount = report.fields.Count();
  report.sortKeys[0] = {amount.index, false};
  setenv("ZDK_EXPORT_PLAN", "summary", 1);

  ExportTypeTable types;
  const int handle = types.RegisterExportType("Ledger", kLibrary).value();
  CaughtExport exporter(report);
  ExportLibrarySession session(report, types, exporter);
  CallExportInteractiveEntry(session, handle, kLibrary, nullptr);
  EXPECT_EQ(exporter.count, 1);
  EXPECT_EQ(exporter.kind, ExportKind::Xbase);
  EXPECT_EQ(exporter.band, GroupFooter(0));
  EXPECT_EQ(exporter.lineBand, GroupFooter(0));
  EXPECT_EQ(exporter.objects,
            (std::vector<std::string>{"REGION@0", "AMOUNT_SUM0@0", "AMOUNT_CNT@0"}));
  EXPECT_EQ(exporter.sortKeys[0].field, region.index);
  EXPECT_TRUE(exporter.sortKeys[0].ascending);
  EXPECT_EQ(exporter.sortKeys[1].field, kNoField);
  EXPECT_EQ(exporter.groups[0].field, region.index);
  EXPECT_EQ(exporter.groups[1].field, kNoField);

  EXPECT_EQ(report.fields.Count(), fieldCount);
  EXPECT_EQ(report.sortKeys[0].field, amount.index);
  EXPECT_EQ(report.groups[0].field, kNoField);
}

TEST_F(ExportLibraryTest, AProgramTypeGoesThroughTheInterfaceLibrary) {
  const ProgramDirectory fixtures(ZDK_MODULE_FIXTURE_DIR);
  ExportTypeTable types;
  const int handle = types.RegisterExportType("Tool", "tool.EXE").value();
  CaughtExport exporter(builder.report);
  ExportLibrarySession session(builder.report, types, exporter);
  EXPECT_FALSE(CallExportInteractiveEntry(session, handle, "tool.EXE", nullptr));
  EXPECT_EQ(Log(), "program Tool 0\npath tool.EXE\n");
  // A program has no unattended entry.
  EXPECT_EQ(RunEndText([&] { CallExportRuntimeEntry(session, "tool", false, ""); }),
            "Could not locate runtime entry point in DLL: Tool");
}

TEST_F(ExportLibraryTest, AProgramTypeWithoutTheInterfaceLibraryEndsTheRun) {
  const ProgramDirectory empty(directory.Path().string());
  ExportTypeTable types;
  const int handle = types.RegisterExportType("Tool", "tool.EXE").value();
  CaughtExport exporter(builder.report);
  ExportLibrarySession session(builder.report, types, exporter);
  EXPECT_EQ(RunEndText([&] { CallExportInteractiveEntry(session, handle, "tool.EXE", nullptr); }),
            "Error Loading DLL: CODEDLL.DLL");
  EXPECT_EQ(RunEndText([&] { CallExportRuntimeEntry(session, "Tool", false, ""); }),
            "Could not load export DLL: CODEDLL.DLL");
}

TEST_F(ExportLibraryTest, EntryPointsThatCannotBeReachedEndTheRun) {
  ExportTypeTable types;
  const int missing = types.RegisterExportType("Gone", "/nonexistent/gone.so").value();
  const std::string noEntries = std::string(ZDK_MODULE_FIXTURE_DIR) + "/no_descriptor.so";
  const int empty = types.RegisterExportType("Empty", noEntries).value();
  CaughtExport exporter(builder.report);
  ExportLibrarySession session(builder.report, types, exporter);
  EXPECT_EQ(RunEndText([&] { CallExportRuntimeEntry(session, "Unknown", false, ""); }),
            "Could not locate export type: Unknown");
  EXPECT_EQ(RunEndText([&] { CallExportRuntimeEntry(session, "gone", false, ""); }),
            "Could not load export DLL: /nonexistent/gone.so");
  EXPECT_EQ(RunEndText([&] { CallExportRuntimeEntry(session, "Empty", false, ""); }),
            "Could not locate runtime entry point in DLL: Empty");
  EXPECT_EQ(RunEndText([&] {
              CallExportInteractiveEntry(session, missing, "/nonexistent/gone.so", nullptr);
            }),
            "Error Loading DLL: /nonexistent/gone.so");
  EXPECT_EQ(RunEndText([&] { CallExportInteractiveEntry(session, empty, noEntries, nullptr); }),
            "Could not locate the interactive entry point in export DLL.");
  EXPECT_EQ(exporter.count, 0);
}

TEST(ExportTypeTable, KeepsTheFirstPathOfANameAndThirtyTypes) {
  ExportTypeTable types;
  EXPECT_EQ(types.RegisterExportType("Ledger", "ledger.so"), 0);
  EXPECT_EQ(types.RegisterExportType("Ledger", "other.so"), 0);
  EXPECT_EQ(types.Find(0)->path, "ledger.so");
  EXPECT_EQ(types.RegisterExportType("ledger", "other.so"), 1);  // names differ by case here
  EXPECT_EQ(types.RegisterExportType("", "x.so"), std::nullopt);
  EXPECT_EQ(types.RegisterExportType("NoPath", ""), std::nullopt);
  EXPECT_EQ(types.RegisterExportType(std::string(64, 'n'), "x.so"), std::nullopt);
  EXPECT_EQ(types.RegisterExportType(std::string(63, 'n'), "x.so"), 2);
  for (int i = 3; i < kMaxExportTypes; ++i)
    EXPECT_EQ(types.RegisterExportType("T" + std::to_string(i), "x.so"), i);
  EXPECT_EQ(types.RegisterExportType("OneMore", "x.so"), std::nullopt);
  EXPECT_EQ(types.Find(30), nullptr);
  EXPECT_EQ(types.Find(-1), nullptr);
  EXPECT_EQ(types.FindByName("LEDGER"), 0);
}

// A report brings its types with the data their libraries keep; a type known already keeps its own.
TEST(ExportTypeTable, AStoredTypeBringsItsDataOnlyWhenItIsNew) {
  ExportTypeTable types;
  types.RegisterExportType("Ledger", "ledger.so");
  types.Find(0)->opaqueData = "chosen in this run";
  types.RegisterStoredType(
      {.name = "Ledger", .path = "old.so", .opaqueData = "stored", .showValue = 3});
  types.RegisterStoredType(
      {.name = "Sheets", .path = "sheets.so", .opaqueData = "stored", .showValue = 2});
  EXPECT_EQ(types.Find(0)->path, "ledger.so");
  EXPECT_EQ(types.Find(0)->opaqueData, "chosen in this run");
  EXPECT_EQ(types.Find(0)->showValue, 0);
  EXPECT_EQ(types.Find(1)->path, "sheets.so");
  EXPECT_EQ(types.Find(1)->opaqueData, "stored");
  EXPECT_EQ(types.Find(1)->showValue, 2);
}

}  // namespace
}  // namespace zdk::test
