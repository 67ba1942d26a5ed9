// One job as a scheduler runs it: a library with one report, a control file that sends the report
// to a text file, the real zdkrun, and what it wrote.
//
//   ReportJob job(database, "zdk_letters");
//   job.Write([](ReportWriter& r) { r.Column(...).Bands({Band::Detail}); }, {"RI_FILTER=..."});
//   job.Run();
//   EXPECT_EQ(job.Output(), Page({...}));

#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/test_databases.h"

namespace zdk::test {

// A letter page of 11 inches at six lines to the inch has 66 lines, every one of them written.
inline std::string TextPage(const std::vector<std::string>& lines) {
  constexpr std::size_t kPageLines = 66;
  std::string text;
  for (std::size_t i = 0; i < kPageLines; ++i) text += (i < lines.size() ? lines[i] : "") + "\r\n";
  return text;
}

class ReportJob {
 public:
  ReportJob(const TestDatabase& database, std::string table)
      : database_(database), table_(std::move(table)) {}

  const std::string& Table() const { return table_; }
  std::string Work() const { return installation_.Work(); }

  // The report SALES on the job's table, on a letter page without margins at ten characters to
  // the inch and six lines, and the control file that prints it into OUT.TXT. `controls` are
  // further lines of the control file.
  void Write(const std::function<void(ReportWriter&)>& describe,
             const std::vector<std::string>& controls = {}) {
    LibraryWriter library(LibraryType::Reports, 32);
    // Objects are placed by character column, as reports of this version store them.
    ReportWriter report(library.Object("SALES"), 7, 0);
    report.Master(table_).PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    describe(report);
    report.End();
    library.Write(Work() + "/sales.zl6");
    std::string control = "RI_LIBRARY=" + Work() + "/sales.zl6\r\nRI_REPORT=SALES\r\nRI_DSOURCE=" +
                          std::string(database_.source) +
                          "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + Work() + "/OUT\r\n";
    for (const std::string& line : controls) control += line + "\r\n";
    WriteTextFile(Work() + "/job.ini", control);
  }

  ProgramResult Run() const {
    return installation_.Run(
        {"/U" + std::string(kTestUser), "/P" + std::string(kTestPassword), "/TTjob.ini"},
        {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
         "ODBCINI=" + std::string(std::getenv("ODBCINI"))});
  }

  std::string Status() const {
    return ReadTextFile(Work() + "/zdkrun.out").value_or("no status file");
  }
  std::string Output() const {
    return ReadTextFile(Work() + "/OUT.TXT").value_or("no output file");
  }

 private:
  Installation installation_;
  const TestDatabase& database_;
  std::string table_;
};

}  // namespace zdk::test
