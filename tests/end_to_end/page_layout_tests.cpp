// Whole reports whose pages are laid out in more than one way: labels side by side, columns that
// snake down the page, groups kept from being split, long texts wrapped inside a line of set
// height, and page ranges. Each runs the real zdkrun from a control file against a real database
// into a text file, which is checked to the column and to the line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/end_to_end/installation.h"
#include "tests/end_to_end/test_database_writer.h"
#include "tests/support/library_writer.h"
#include "tests/support/report_writer.h"
#include "tests/support/test_databases.h"

namespace zdk {
namespace {

namespace fs = std::filesystem;
using test::DatabaseWriter;
using test::ReportWriter;
using test::StatusValue;

constexpr std::uint16_t kNeededText = 0x8000;
constexpr std::uint16_t kNeededNumber = 0x8004;
// A text field whose display format wraps it over the lines it needs.
constexpr std::uint16_t kWrappedFormat = 0x0040;
const std::string kOwnColumn("\x02\x00\x00", 3);

constexpr std::size_t kPageLines = 66;  // a letter page at six lines to the inch

class PageLayout : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    table_ = TestTableName("zdk_pl_");
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + table_);
    database.Run("CREATE TABLE " + table_ +
                 " (NAME varchar(20), REGION varchar(10), AMOUNT integer, NOTE varchar(200))");
  }

  void Insert(std::string_view values) {
    DatabaseWriter(GetParam()).Run("INSERT INTO " + table_ + " VALUES " + std::string(values));
  }
  std::vector<std::string> Rows(std::string_view query) {
    return DatabaseWriter(GetParam()).Rows(std::string(query) + " FROM " + table_);
  }

  // The report on a letter page without margins, ten characters to the inch and six lines, and
  // the job that runs it into OUT.TXT, with further job lines.
  void WriteJob(const std::function<void(ReportWriter&)>& describe, std::string_view more = {}) {
    LibraryWriter library(LibraryType::Reports, 32);
    ReportWriter report(library.Object("LAYOUT"), 7, 0);
    report.Master(table_).PageHeight(6, 1100).Margins(0, 0, 0, 0, 10, 850);
    describe(report);
    report.End();
    library.Write(installation_.Work() + "/layout.zl6");
    test::WriteTextFile(
        installation_.Work() + "/job.ini",
        "RI_LIBRARY=" + installation_.Work() + "/layout.zl6\r\nRI_REPORT=LAYOUT\r\n" +
            "RI_DSOURCE=" + std::string(GetParam().source) + "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" +
            installation_.Work() + "/OUT\r\n" + std::string(more));
  }

  test::ProgramResult Run() const {
    return installation_.Run(
        {"/U" + std::string(kTestUser), "/P" + std::string(kTestPassword), "/TTjob.ini"},
        {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
         "ODBCINI=" + std::string(std::getenv("ODBCINI"))});
  }

  std::string Status() const {
    return test::ReadTextFile(installation_.Work() + "/zdkrun.out").value_or("no status file");
  }
  std::string Output() const {
    return test::ReadTextFile(installation_.Work() + "/OUT.TXT").value_or("no output file");
  }
  void ExpectDone(int pages) const {
    const std::string status = Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
    EXPECT_EQ(StatusValue(status, "RO_PAGES"), std::to_string(pages)) << status;
  }

  test::Installation installation_;
  std::string table_;
};

// Pages of the text file, every one padded to its 66 lines.
std::string Pages(const std::vector<std::vector<std::string>>& pages) {
  std::string text;
  for (const auto& lines : pages) {
    for (std::size_t i = 0; i < kPageLines; ++i)
      text += (i < lines.size() ? lines[i] : "") + "\r\n";
  }
  return text;
}

// `text` placed from `column` on in `line`, which is filled with blanks up to there.
std::string At(std::string line, std::size_t column, std::string_view text) {
  line.resize(std::max(line.size(), column), ' ');
  return line.replace(column, text.size(), text);
}

// Labels three to a row, 2.5 inches (25 columns) apart: each label holds the name and, ending in
// its sixth column, the amount; its third line is blank.
ReportWriter& LabelSheet(ReportWriter& r, int countFieldId, int labelsDown, int sortId = 1) {
  constexpr int kAcrossLessOne = 2;
  constexpr int kPitch = 250;  // hundredths of an inch
  return r.Column("NAME", {.id = 1, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
      .Attributes(kOwnColumn)
      .Column("AMOUNT", {.id = 2, .kind = kNeededNumber, .line = 2, .position = 0, .width = 6})
      .Attributes(kOwnColumn)
      .Sort(0, sortId)
      .Labels(kAcrossLessOne, kPitch, countFieldId, labelsDown)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::PageHeader, Band::Detail, Band::Detail, Band::Detail})
      .Text(0, 0, "Labels")
      .Attributes(kOwnColumn);
}

// One row of three labels: the names, then the amounts ending in the sixth column of each.
std::vector<std::string> LabelRow(std::vector<std::pair<std::string, std::string>> labels) {
  std::string names;
  std::string amounts;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    names = At(names, 25 * i, labels[i].first);
    amounts = At(amounts, 25 * i + 6 - labels[i].second.size(), labels[i].second);
  }
  return {names, amounts, ""};
}

TEST_P(PageLayout, PrintsLabelsThreeAcrossEachRecordAsOftenAsItsLabelsDown) {
  Insert("('Bell', 'WEST', 30, ''), ('Ames', 'WEST', 120, ''), ('Dunn', 'EAST', 7, '')");
  ASSERT_EQ(Rows("SELECT COUNT(*) * 2"), std::vector<std::string>{"6"});
  WriteJob([](ReportWriter& r) { LabelSheet(r, -1, 2); });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(1);
  // Six labels: two rows of three, each record twice in a row and in name order.
  std::vector<std::string> page = {"Labels"};
  for (const auto& row : {LabelRow({{"Ames", "120"}, {"Ames", "120"}, {"Bell", "30"}}),
                          LabelRow({{"Bell", "30"}, {"Dunn", "7"}, {"Dunn", "7"}})})
    page.insert(page.end(), row.begin(), row.end());
  EXPECT_EQ(Output(), Pages({page}));
}

TEST_P(PageLayout, ALabelCountFieldGivesEachRecordItsOwnNumberOfLabels) {
  Insert(
      "('Bell', 'WEST', 3, ''), ('Ames', 'WEST', 1, ''), ('Cole', 'EAST', 0, ''), "
      "('Dunn', 'EAST', 2, '')");
  // A count below 1 still prints one label, so Cole has one.
  ASSERT_EQ(Rows("SELECT SUM(CASE WHEN AMOUNT < 1 THEN 1 ELSE AMOUNT END)"),
            std::vector<std::string>{"7"});
  WriteJob([](ReportWriter& r) { LabelSheet(r, 2, 1); });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(1);
  // Seven labels: two full rows and one label in the last.
  std::vector<std::string> page = {"Labels"};
  for (const auto& row :
       {LabelRow({{"Ames", "1"}, {"Bell", "3"}, {"Bell", "3"}}),
        LabelRow({{"Bell", "3"}, {"Cole", "0"}, {"Dunn", "2"}}), LabelRow({{"Dunn", "2"}})})
    page.insert(page.end(), row.begin(), row.end());
  EXPECT_EQ(Output(), Pages({page}));
}

TEST_P(PageLayout, EachGroupOfLabelsStartsARowOfItsOwnUnderItsHeader) {
  Insert(
      "('Eve', 'WEST', 5, ''), ('Dunn', 'EAST', 4, ''), ('Ames', 'WEST', 1, ''), "
      "('Bell', 'WEST', 2, ''), ('Cole', 'EAST', 3, '')");
  ASSERT_EQ(
      DatabaseWriter(GetParam())
          .Rows("SELECT REGION, COUNT(*) FROM " + table_ + " GROUP BY REGION ORDER BY REGION"),
      (std::vector<std::string>{"EAST 2", "WEST 3"}));
  WriteJob([](ReportWriter& r) {
    // Lines: 0 page header, 1 region header, 2 to 4 the label.
    r.Column("REGION", {.id = 3, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("NAME", {.id = 1, .kind = kNeededText, .line = 2, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT", {.id = 2, .kind = kNeededNumber, .line = 3, .position = 0, .width = 6})
        .Attributes(kOwnColumn)
        .Sort(0, 3)
        .Sort(1, 1)
        .Group(0, 3)
        .Labels(2, 250, -1, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, Band::Detail, Band::Detail})
        .Text(0, 0, "Labels")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(1);
  std::vector<std::string> page = {"Labels", "EAST"};
  const auto east = LabelRow({{"Cole", "3"}, {"Dunn", "4"}});
  page.insert(page.end(), east.begin(), east.end());
  page.push_back("WEST");
  const auto west = LabelRow({{"Ames", "1"}, {"Bell", "2"}, {"Eve", "5"}});
  page.insert(page.end(), west.begin(), west.end());
  EXPECT_EQ(Output(), Pages({page}));
}

// Rows named N1, N2, ... in region `region`, with amounts 1, 2, ...
std::string NumberedRows(int count, std::string_view region) {
  std::string values;
  for (int i = 1; i <= count; ++i) {
    values += (i > 1 ? ", " : "") + std::string("('N") + std::to_string(i) + "', '" +
              std::string(region) + "', " + std::to_string(i) + ", '')";
  }
  return values;
}

// A text file cannot go back up a page, so the columns of a snaking report follow one another
// down the page: one page header and one page footer on each page, and no column cut short.
TEST_P(PageLayout, ASnakingReportExportedToTextListsItsColumnsOneUnderTheOther) {
  Insert(NumberedRows(70, "EAST"));
  ASSERT_EQ(Rows("SELECT COUNT(*) - 64"), std::vector<std::string>{"6"});
  WriteJob([](ReportWriter& r) {
    r.Column("AMOUNT", {.id = 1, .kind = kNeededNumber, .line = 1, .position = 0, .width = 4})
        .Attributes(kOwnColumn)
        .Sort(0, 1)
        .Labels(0, 250, -1, 1, 3)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail, Band::PageFooter})
        .Text(0, 0, "Sales")
        .Attributes(kOwnColumn)
        .Text(2, 0, "End of page")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(2);
  std::vector<std::string> first = {"Sales"};
  std::vector<std::string> second = {"Sales"};
  for (int i = 1; i <= 70; ++i) {
    const std::string figure = std::to_string(i);
    (i <= 64 ? first : second).push_back(std::string(4 - figure.size(), ' ') + figure);
  }
  first.push_back("End of page");
  second.resize(kPageLines - 1);
  second.push_back("End of page");
  EXPECT_EQ(Output(), Pages({first, second}));
}

TEST_P(PageLayout, ASheetOfLabelsGoesOnOnTheNextPageOnlyAfterAFullRow) {
  // Under the header of 66 lines, 21 rows of three lines: 63 labels on page 1, 7 on page 2.
  Insert(NumberedRows(70, "EAST"));
  ASSERT_EQ(Rows("SELECT COUNT(*) - 63"), std::vector<std::string>{"7"});
  WriteJob([](ReportWriter& r) { LabelSheet(r, -1, 1, 2); });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(2);
  std::vector<std::vector<std::string>> pages(2, {"Labels"});
  for (int first = 1; first <= 70; first += 3) {
    std::vector<std::pair<std::string, std::string>> labels;
    for (int i = first; i < first + 3 && i <= 70; ++i)
      labels.emplace_back("N" + std::to_string(i), std::to_string(i));
    const auto row = LabelRow(labels);
    std::vector<std::string>& page = pages[first <= 63 ? 0 : 1];
    page.insert(page.end(), row.begin(), row.end());
  }
  EXPECT_EQ(Output(), Pages(pages));
}

TEST_P(PageLayout, AGroupThatCannotStartUnderTheLastOneMovesWholeToTheNextPage) {
  // Page header, EAST's header, its 62 rows and its footer leave one line of the 66: too few for
  // WEST's header and first row.
  Insert(NumberedRows(62, "EAST"));
  Insert("('Ames', 'WEST', 120, ''), ('Bell', 'WEST', 30, '')");
  ASSERT_EQ(
      DatabaseWriter(GetParam())
          .Rows("SELECT REGION, COUNT(*) FROM " + table_ + " GROUP BY REGION ORDER BY REGION"),
      (std::vector<std::string>{"EAST 62", "WEST 2"}));
  WriteJob([](ReportWriter& r) {
    r.Column("REGION", {.id = 1, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("NAME", {.id = 2, .kind = kNeededText, .line = 2, .position = 2, .width = 10})
        .Attributes(kOwnColumn)
        .Column("AMOUNT", {.id = 3, .kind = kNeededNumber, .line = 2, .position = 12, .width = 4})
        .Attributes(kOwnColumn)
        .Sort(0, 1)
        .Sort(1, 3)
        .Group(0, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0)})
        .Text(0, 0, "Sales")
        .Attributes(kOwnColumn)
        .Text(3, 0, "--")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(2);
  const auto row = [](std::string name, int amount) {
    const std::string figure = std::to_string(amount);
    return At(At("", 2, name), 16 - figure.size(), figure);
  };
  std::vector<std::string> first = {"Sales", "EAST"};
  for (int i = 1; i <= 62; ++i) first.push_back(row("N" + std::to_string(i), i));
  first.push_back("--");
  EXPECT_EQ(Output(), Pages({first, {"Sales", "WEST", row("Bell", 30), row("Ames", 120), "--"}}));
}

TEST_P(PageLayout, AKeptGroupOpensItsOwnPageAndKeepsItsFooterAtTheBottom) {
  Insert("('Ames', 'WEST', 120, ''), ('Cole', 'EAST', 75, ''), ('Bell', 'WEST', 30, '')");
  ASSERT_EQ(
      DatabaseWriter(GetParam())
          .Rows("SELECT REGION, COUNT(*) FROM " + table_ + " GROUP BY REGION ORDER BY REGION"),
      (std::vector<std::string>{"EAST 1", "WEST 2"}));
  // The group's header prints in place of the page header, and its footer at the bottom of
  // the page.
  constexpr std::uint8_t kHeaderOnNewPageFooterAtBottom = 0x18;
  WriteJob([](ReportWriter& r) {
    r.Column("REGION", {.id = 1, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("NAME", {.id = 2, .kind = kNeededText, .line = 2, .position = 2, .width = 10})
        .Attributes(kOwnColumn)
        .Sort(0, 1)
        .Sort(1, 2)
        .Group(0, 1, kHeaderOnNewPageFooterAtBottom)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0)})
        .Text(0, 0, "Sales")
        .Attributes(kOwnColumn)
        .Text(3, 0, "-- end of region")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(2);
  std::vector<std::string> east = {"EAST", "  Cole"};
  east.resize(kPageLines - 1);
  east.push_back("-- end of region");
  std::vector<std::string> west = {"WEST", "  Ames", "  Bell"};
  west.resize(kPageLines - 1);
  west.push_back("-- end of region");
  EXPECT_EQ(Output(), Pages({east, west}));
}

TEST_P(PageLayout, AWrappedTextInALineOfSetHeightPrintsWhatFitsAndIsCut) {
  Insert("('Ames', 'WEST', 1, 'alpha beta gamma delta epsilon')");
  Insert("('Bell', 'WEST', 2, 'short')");
  constexpr int kThreeLines = 360;  // 1/720 inch
  WriteJob([&](ReportWriter& r) {
    // Line 1 the name; line 2, three text lines high, the note wrapped in nine columns; line 3
    // a rule. The note stands at the bottom of its line, so that of its wrapped lines only the
    // first lies inside the line: the rest is cut, not carried over the lines below. The text
    // file writes a line of set height as one line.
    r.Column("NAME", {.id = 1, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .Column("NOTE", {.id = 2,
                         .kind = kNeededText,
                         .format = kWrappedFormat,
                         .line = 2,
                         .position = 2,
                         .width = 10})
        .Attributes(kOwnColumn)
        .Sort(0, 1)
        .LineSpacing(2, 1, kThreeLines)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail, Band::Detail, Band::Detail})
        .Text(0, 0, "Notes")
        .Attributes(kOwnColumn)
        .Text(3, 0, "--")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectDone(1);
  EXPECT_EQ(Output(), Pages({{"Notes", "Ames", "  alpha", "--", "Bell", "  short", "--"}}));
}

TEST_P(PageLayout, PrintsOnlyThePagesOfTheRangeAskedFor) {
  // 65 rows fill a page under its header: 200 rows make four pages.
  Insert(NumberedRows(200, "EAST"));
  ASSERT_EQ(Rows("SELECT (COUNT(*) + 64) / 65"), std::vector<std::string>{"4"});
  WriteJob(
      [](ReportWriter& r) {
        r.Column("AMOUNT", {.id = 1, .kind = kNeededNumber, .line = 1, .position = 0, .width = 4})
            .Attributes(kOwnColumn)
            .Calculated("PAGE", "PAGENO()",
                        {.id = 2, .kind = 0x888C, .line = 0, .position = 5, .width = 3})
            .Attributes(kOwnColumn)
            .Sort(0, 1)
            .Record(RecordType::PrintDetails, "\x02")
            .Bands({Band::PageHeader, Band::Detail})
            .Text(0, 0, "Page")
            .Attributes(kOwnColumn);
      },
      "RI_BEGPAGE=2\r\nRI_ENDPAGE=3\r\n");
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "N") << Status();
  std::vector<std::vector<std::string>> pages;
  for (int page = 2; page <= 3; ++page) {
    std::vector<std::string>& lines = pages.emplace_back();
    lines.push_back("Page   " + std::to_string(page));
    for (int i = (page - 1) * 65 + 1; i <= page * 65; ++i) {
      const std::string figure = std::to_string(i);
      lines.push_back(std::string(4 - figure.size(), ' ') + figure);
    }
  }
  EXPECT_EQ(Output(), Pages(pages));
}

TEST_P(PageLayout, AReportFooterLineTallerThanAPageEndsTheRunWithAMessage) {
  Insert("('Ames', 'WEST', 1, '')");
  constexpr int kTwelveInches = 12 * 720;
  WriteJob([&](ReportWriter& r) {
    r.Column("NAME", {.id = 1, .kind = kNeededText, .line = 1, .position = 0, .width = 10})
        .Attributes(kOwnColumn)
        .LineSpacing(2, 1, kTwelveInches)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail, Band::ReportFooter})
        .Text(0, 0, "Names")
        .Attributes(kOwnColumn)
        .Text(2, 0, "End")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "R") << status;
  EXPECT_NE(StatusValue(status, "RO_EMSG").find("Summary"), std::string::npos) << status;
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, PageLayout, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
