// A report library loaded as a run loads the report it names: the library read, its first report
// found, and every record handed to its loader. No data source answers, so a report that needs a
// table ends there, as it would with the database gone.

#include <cstdlib>

#include "base/job.h"
#include "base/library_file.h"
#include "base/settings.h"
#include "data/source/connections.h"
#include "data/sql/statement.h"
#include "data/tables/table_loader.h"
#include "engine/load/loader.h"
#include "expr/udf_library.h"
#include "fuzz/fuzz_support.h"
#include "model/report.h"
#include "platform/database/vqlib.h"

namespace {

using namespace zdk;

class NoDataSources final : public DataSourceLookup {
 public:
  std::optional<std::string> DatabaseOf(std::string_view) override { return std::nullopt; }
  int IndexOf(std::string_view) override { return 0; }
  std::string LoginDatabase() const override { return login_; }
  void SetLoginDatabase(std::string_view database) override { login_ = database; }
  bool UseSource(std::string_view) override { return false; }

 private:
  std::string login_;
};

db::Library& Database() {
  static const std::unique_ptr<db::Library> library = [] {
    // Settings of nobody's, so that no data source is found.
    setenv("ODBCINI", "/dev/null", 1);
    setenv("ODBCSYSINI", "/dev/null", 1);
    return db::MakeOdbcLibrary(nullptr);
  }();
  return *library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnsureMessageChannel();
  const std::string path = fuzz::WriteScratchFile("FUZZ.ZL6", fuzz::TextOf(data, size));
  LibraryFile library = LibraryFile::OpenLibraryFile(path);
  if (!library) return 0;
  const auto entries = library.ReadLibraryDirectory();
  if (!entries || entries->empty()) return 0;
  Settings settings;
  Job job;
  job.reportName = entries->front().name;
  Report report{settings, job};
  UdfLibrary functions;
  const FormulaScope scope{report, functions};
  Connections connections{Database(), "ZDKSQL.INI"};
  Statement statement{connections, settings};
  NoDataSources sources;
  try {
    TableLoader tables(report, statement, sources);
    LoadContext context{report, scope, tables};
    LoadSelectedReport(context, library, entries->front().firstChunk, job.reportName);
  } catch (const RunEnded&) {
  }
  return 0;
}
