// The example libraries of the reference page, cut out of the page, built as a reader would build
// them and loaded by the runtime's own loaders: what the page shows must work as it says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/job.h"
#include "base/settings.h"
#include "engine/export/export_library.h"
#include "engine/export/export_types.h"
#include "shell/command_line.h"
#include "shell/host_link.h"
#include "shell/job_settings.h"
#include "tests/support/report_builder.h"

namespace zdk::test {
namespace {

// The page's host link hands out its one job, starting afresh for each reading, and prints every
// code it hears with the host's id and argument.
TEST(DocumentedLibraries, TheHostLinkGivesItsJobAndHearsTheRun) {
  const HostMode mode{.hostId = 7, .hostArgument = 9, .linkModule = ZDK_DOCUMENTED_HOST_LINK};
  testing::internal::CaptureStderr();
  const HostLink link = HostLink::Start(mode, "0");
  const ParameterRead read = link.ReadHostParams();
  const ParameterRead again = link.ReadHostParams();
  link.Send(ZD_HOST_REPORTS, "1");
  link.Send(ZD_HOST_DONE, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "host 7/9: 1 0\n"
            "host 7/9: 8 -\n"
            "host 7/9: 8 -\n"
            "host 7/9: 4 1\n"
            "host 7/9: 7 -\n");

  ASSERT_EQ(read.state, ListState::Ok);
  std::vector<std::string> pairs;
  for (const ParameterNode& node : read.list) pairs.push_back(node.name + "=" + node.value);
  EXPECT_EQ(pairs,
            (std::vector<std::string>{"RI_LIBRARY=/srv/reports/sales.zl6", "RI_REPORT=Monthly",
                                      "RI_PRINTER=T", "RI_OUTFILE=/srv/out/monthly.txt"}));
  EXPECT_EQ(again.list.size(), read.list.size());

  // The job is one that the runtime accepts: a text file of the report named.
  Settings settings;
  Job job;
  ASSERT_TRUE(ReadJobSettings(read.list, settings, job));
  EXPECT_EQ(job.paths.library, "/srv/reports/sales.zl6");
  EXPECT_EQ(job.reportName, "Monthly");
  EXPECT_EQ(job.destination, Destination::Text);
  EXPECT_EQ(job.paths.output, "/srv/out/monthly.txt");
}

// Stands in for the runtime's export, and notes what it was asked to export.
struct NotedExport : ReportExporter {
  explicit NotedExport(Report& report) : report_(report) {}
  bool ExportReport() override {
    ++count;
    kind = report_.exports.kind;
    file = report_.exports.Target().file;
    band = report_.exports.Target().band;
    fields.clear();
    for (const ReportObject* object : report_.pageObjects) {
      fields.push_back(static_cast<const FieldRecord*>(object)->name);
    }
    return true;
  }

  Report& report_;
  int count = 0;
  ExportKind kind = ExportKind::Text;
  std::string file;
  Band band = Band::None;
  std::vector<std::string> fields;
};

// The page's export library, named in any letter case, exports the text and number fields that
// the list offers (no logical, no total) to an xBase table at the path the job gives, one row a
// record; without a path it exports nothing.
TEST(DocumentedLibraries, TheExportLibraryWritesTheTextAndNumberFields) {
  ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& amount = builder.Column("AMOUNT");
  builder.Column("PAID", kMasterSlot, ValueType::Logical);
  builder.Column("CUSTOMER", kMasterSlot, ValueType::Text);
  builder.Total("SUM_AMOUNT", amount, kReportLevel);
  report.exports.kind = ExportKind::Text;
  report.exports.text.file = "report.txt";

  ExportTypeTable types;
  ASSERT_TRUE(types.RegisterExportType("Ledger", ZDK_DOCUMENTED_EXPORT_LIBRARY));
  NotedExport exporter(report);
  ExportLibrarySession session(report, types, exporter);

  CallExportRuntimeEntry(session, "LEDGER", false, "");
  EXPECT_EQ(exporter.count, 0);

  CallExportRuntimeEntry(session, "ledger", false, "/srv/out/ledger.dbf");
  EXPECT_EQ(exporter.count, 1);
  EXPECT_EQ(exporter.kind, ExportKind::Xbase);
  EXPECT_EQ(exporter.file, "/srv/out/ledger.dbf");
  EXPECT_EQ(exporter.band, Band::Detail);
  EXPECT_EQ(exporter.fields, (std::vector<std::string>{"AMOUNT", "CUSTOMER"}));
  // The report is its own again afterwards.
  EXPECT_EQ(report.exports.kind, ExportKind::Text);
  EXPECT_EQ(report.exports.text.file, "report.txt");
}

}  // namespace
}  // namespace zdk::test
