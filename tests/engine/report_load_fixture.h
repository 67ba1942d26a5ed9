// A report written with ReportWriter into a library file and loaded, without a data source: for
// tests of loading and of what runs on a loaded report.

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/messages.h"
#include "data/sql/statement.h"
#include "data/tables/table_loader.h"
#include "engine/load/loader.h"
#include "expr/udf_library.h"
#include "tests/support/report_builder.h"
#include "tests/support/report_writer.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_library.h"

namespace zdk::test {

class NoDataSources final : public DataSourceLookup {
 public:
  std::optional<std::string> DatabaseOf(std::string_view) override { return std::nullopt; }
  int IndexOf(std::string_view) override { return 0; }
  std::string LoginDatabase() const override { return login_; }
  void SetLoginDatabase(std::string_view database) override { login_ = database; }

 private:
  std::string login_;
};

class ReportLoadFixture : public testing::Test {
 protected:
  static constexpr const char* kReportName = "Sales";

  // Writes the report that `describe` gives (after its version record; End is added) and loads
  // it into `report`.
  LoadResult Load(const std::function<void(ReportWriter&)>& describe, int version = 8,
                  int subVersion = 1) {
    LibraryWriter writer;
    ReportWriter report(writer.Object(kReportName), version, subVersion);
    describe(report);
    report.End();
    return LoadBytes(writer);
  }

  LoadResult LoadBytes(const LibraryWriter& writer) {
    const std::string path = scratch.File("REPORTS.ZL6");
    writer.Write(path);
    LibraryFile library = LibraryFile::OpenLibraryFile(path);
    EXPECT_TRUE(library);
    const std::vector<LibraryDirectoryNode> entries = library.ReadLibraryDirectory().value();
    builder.job.reportName = kReportName;
    TableLoader tables(builder.report, statement, sources);
    LoadContext context{builder.report, scope, tables};
    return LoadReportDefinition(context, library, entries.at(0).firstChunk);
  }

  // The same through the wrapper that ends the run on every failure: the message, or "loaded".
  std::string LoadOrMessage(const std::function<void(ReportWriter&)>& describe, int version = 8) {
    return Failure([&] {
      LibraryWriter writer;
      ReportWriter report(writer.Object(kReportName), version, 1);
      describe(report);
      report.End();
      LoadWritten(writer);
    });
  }

  void LoadWritten(const LibraryWriter& writer) {
    const std::string path = scratch.File("REPORTS.ZL6");
    writer.Write(path);
    LibraryFile library = LibraryFile::OpenLibraryFile(path);
    const std::vector<LibraryDirectoryNode> entries = library.ReadLibraryDirectory().value();
    builder.job.reportName = kReportName;
    TableLoader tables(builder.report, statement, sources);
    LoadContext context{builder.report, scope, tables};
    LoadSelectedReport(context, library, entries.at(0).firstChunk, kReportName);
  }

  static std::string Failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    return "loaded";
  }

  Report& report() { return builder.report; }

  // A data source whose tables the scripted library describes.
  void Connect() {
    connections.ConnectDataSource("Test", {}, false, true);
    connections.SetCurrentConnection("Test");
  }

  ScratchDirectory scratch;
  ReportBuilder builder;
  UdfLibrary functions;
  const FormulaScope scope{builder.report, functions};
  ScriptedLibrary database;
  Connections connections{database, "ZDKSQL.INI"};
  Statement statement{connections, builder.settings};
  NoDataSources sources;
};

}  // namespace zdk::test
