// One report run from outside, as a scheduler runs it: a table in a test database, a library with
// one report, a control file that prints it to a text file, and what the run left behind.

#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/test_databases.h"

namespace zdk::test {

// A text file's pages, each as its lines without their trailing blanks, and without the empty
// lines that pad the page.
using Pages = std::vector<std::vector<std::string>>;

inline Pages PagesOf(const std::string& text, std::size_t pageLines) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  Pages pages;
  for (std::size_t first = 0; first < lines.size(); first += pageLines) {
    std::vector<std::string> page(lines.begin() + first,
                                  lines.begin() + std::min(lines.size(), first + pageLines));
    while (!page.empty() && page.back().empty()) page.pop_back();
    pages.push_back(std::move(page));
  }
  return pages;
}

// `figure` right-aligned to end in column `last` of a line that already holds `line`.
inline std::string EndingIn(std::string line, std::size_t last, std::string_view figure) {
  line.resize(last + 1 - std::min(last + 1, figure.size()), ' ');
  return line + std::string(figure);
}

class ReportRunTest : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!std::filesystem::exists(kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    table_ = TestTableName("zdk_rj_");
  }

  // The test's own table, made afresh with these columns and rows.
  void Table(std::string_view columns, std::string_view rows = {}) {
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + table_);
    database.Run("CREATE TABLE " + table_ + " (" + std::string(columns) + ")");
    if (!rows.empty()) database.Run("INSERT INTO " + table_ + " VALUES " + std::string(rows));
  }
  const std::string& TableName() const { return table_; }

  // The rows of a query; "@" in `sql` stands for the test's table.
  std::vector<std::string> Query(const std::string& sql) {
    std::string text;
    for (const char c : sql) text += c == '@' ? table_ : std::string(1, c);
    return DatabaseWriter(GetParam()).Rows(text);
  }

  // Writes the report and the job that prints it into OUT.TXT; `jobLines` are further job
  // parameters. The report starts with its version record and ends with its end record.
  void Write(int version, int subVersion, const std::function<void(ReportWriter&)>& describe,
             const std::vector<std::string>& jobLines = {}) {
    LibraryWriter library(LibraryType::Reports, 32);
    ReportWriter report(library.Object("REPORT"), version, subVersion);
    describe(report);
    report.End();
    library.Write(installation_.Work() + "/reports.zl6");
    std::string job =
        "RI_LIBRARY=" + installation_.Work() +
        "/reports.zl6\r\nRI_REPORT=REPORT\r\nRI_DSOURCE=" + std::string(GetParam().source) +
        "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + installation_.Work() + "/OUT\r\n";
    for (const std::string& line : jobLines) job += line + "\r\n";
    WriteTextFile(installation_.Work() + "/job.ini", job);
  }

  // A run that has not ended after a minute is stopped: none of these reports takes that long.
  ProgramResult Run() const {
    constexpr unsigned kLongestRun = 60;
    return installation_.Run(
        {"/TTjob.ini", "/U" + std::string(kTestUser), "/P" + std::string(kTestPassword)},
        {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
         "ODBCINI=" + std::string(std::getenv("ODBCINI"))},
        kLongestRun);
  }

  std::string Status() const {
    return ReadTextFile(installation_.Work() + "/zdkrun.out").value_or("no status file");
  }
  std::string Output() const {
    return ReadTextFile(installation_.Work() + "/OUT.TXT").value_or("no output file");
  }

  // Runs the job, which must succeed, and gives its pages of `pageLines` lines.
  Pages RunPages(std::size_t pageLines = 66) {
    const ProgramResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    const std::string status = Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status << result.standardError;
    const Pages pages = PagesOf(Output(), pageLines);
    EXPECT_EQ(StatusValue(status, "RO_PAGES"), std::to_string(pages.size())) << status;
    return pages;
  }

  // Runs the job, which must fail as the report's, and gives the message it recorded.
  std::string RunFailure() {
    const ProgramResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    const std::string status = Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), "R") << status;
    return StatusValue(status, "RO_EMSG");
  }

  Installation installation_;
  std::string table_;
};

}  // namespace zdk::test
