// Texts that a report composes as it runs: letters from text blocks that name the record's fields,
// word-wrapped in their columns, in the detail and in footers, placed twice or chosen by a formula;
// long texts of the data source, wrapped the same way; and the selection described in words.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>

#include "tests/end_to_end/report_job.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

namespace fs = std::filesystem;
using test::DatabaseWriter;
using test::ReportJob;
using test::ReportWriter;
using test::StatusValue;
using test::TextPage;

constexpr std::uint16_t kNeededText = 0x8000;
constexpr std::uint16_t kNeededNumber = 0x8004;
constexpr std::uint16_t kNeededMemo = 0xA000;
constexpr std::uint16_t kTextFormula = 0x8088;
constexpr std::uint16_t kMemoFormula = 0xA088;
constexpr std::uint16_t kDerivedMemo = 0xA002;
constexpr std::uint8_t kColumnOnly = 0x01;
constexpr std::uint16_t kWrapped = 0x0140;
constexpr std::uint16_t kPlainText = 0x0011;
// The attributes of an object that stands in its own column instead of following the one before.
const std::string kOwnColumn("\x02\x00\x00", 3);

class TextRun : public testing::TestWithParam<TestDatabase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestDatabasesMissing(), "");
    if (!fs::exists(test::kInstallation / "zdkrun")) GTEST_SKIP() << "zdkrun is not built";
    std::string table = TestTableName("zdk_tb_");
    job_.emplace(GetParam(), table);
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + job_->Table());
    database.Run("CREATE TABLE " + job_->Table() +
                 " (REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer)");
    database.Run("INSERT INTO " + job_->Table() +
                 " VALUES ('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('NORTH', 'Bell', 30)");
  }

  void ExpectOnePage() const {
    const std::string status = job_->Status();
    EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
    EXPECT_EQ(StatusValue(status, "RO_PAGES"), "1") << status;
  }

  std::optional<ReportJob> job_;
};

// The columns that the texts name, fetched but not placed.
ReportWriter& UnplacedColumns(ReportWriter& r) {
  return r.Column("REGION", {.id = 1, .kind = kNeededText, .flags = kColumnOnly, .width = 10})
      .Column("CUSTOMER", {.id = 2, .kind = kNeededText, .flags = kColumnOnly, .width = 20})
      .Column("AMOUNT", {.id = 3, .kind = kNeededNumber, .flags = kColumnOnly, .width = 6});
}

TEST_P(TextRun, EachCustomerGetsALetterWithItsOwnFiguresWrappedInTheColumn) {
  // Lines inside the braces join into paragraphs; a blank line starts a new one. A backslash
  // before a name inserts the field, and a backslash after it ends the name.
  test::WriteTextFile(job_->Work() + "/LETTERS.TXT",
                      ".LETTER\r\n"
                      "{Dear \\CUSTOMER\\,\r\n"
                      "\r\n"
                      "thank you for your order of \\AMOUNT dollars. We are glad to\r\n"
                      "serve the <B>\\REGION\\<N> region.\r\n"
                      "}\r\n");
  job_->Write([&](ReportWriter& r) {
    // Lines: 0 detail with the letter in columns 4 to 34, 1 detail with a rule under it.
    r.TextBlockFile("LETTERS.TXT", job_->Work())
        .Column("LETTER", {.id = 4,
                           .kind = kNeededMemo,
                           .format = kWrapped,
                           .line = 0,
                           .position = 4,
                           .width = 31})
        .Attributes(kOwnColumn)
        .BackToMaster();
    UnplacedColumns(r)
        .Sort(0, 2)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail, Band::Detail})
        .Text(1, 4, "--")
        .Attributes(kOwnColumn);
  });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  // Thirty characters to a line: a line breaks at the last blank that fits, or at a word that
  // ends exactly at the edge. The empty line between the paragraphs keeps its height with a hard
  // blank, and the rule waits under the letter until its last line.
  const std::string gap = "     ";
  const std::vector<std::string> lines = {
      "    Dear Ames,",
      gap,
      "    thank you for your order of",
      "    120 dollars. We are glad to",
      "    serve the WEST region.",
      "    --",
      "    Dear Bell,",
      gap,
      "    thank you for your order of 30",
      "    dollars. We are glad to serve",
      "    the NORTH region.",
      "    --",
      "    Dear Cole,",
      gap,
      "    thank you for your order of 75",
      "    dollars. We are glad to serve",
      "    the EAST region.",
      "    --",
  };
  EXPECT_EQ(job_->Output(), TextPage(lines));
}

TEST_P(TextRun, AGroupFooterBlockNamesTheGroupThatEnded) {
  test::WriteTextFile(job_->Work() + "/LETTERS.TXT", ".CLOSING\r\n{That was \\REGION\\.}\r\n");
  job_->Write([&](ReportWriter& r) {
    // Lines: 0 detail with the customer, 1 the region's footer with the block.
    r.TextBlockFile("LETTERS.TXT", job_->Work())
        .Column("CLOSING",
                {.id = 4, .kind = kNeededMemo, .format = kWrapped, .line = 1, .width = 31})
        .Attributes(kOwnColumn)
        .BackToMaster()
        .Column("REGION", {.id = 1, .kind = kNeededText, .flags = kColumnOnly, .width = 10})
        .Column("CUSTOMER", {.id = 2, .kind = kNeededText, .line = 0, .position = 2, .width = 10})
        .Attributes(kOwnColumn)
        .Sort(0, 1)
        .Group(0, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail, GroupFooter(0)});
  });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  // The footer prints once the next region has been read, and still names the one before.
  EXPECT_EQ(job_->Output(), TextPage({"  Cole", "That was EAST.", "  Bell", "That was NORTH.",
                                      "  Ames", "That was WEST."}));
}

TEST_P(TextRun, ABlockThatIsNotWrappedShowsTheStartOfItsTextInItsWidth) {
  test::WriteTextFile(job_->Work() + "/LETTERS.TXT",
                      ".GREETING\r\n{Hello \\CUSTOMER\\,\r\nsee you.}\r\n");
  job_->Write([&](ReportWriter& r) {
    r.TextBlockFile("LETTERS.TXT", job_->Work())
        .Column("GREETING", {.id = 4, .kind = kNeededMemo, .format = kPlainText, .width = 15})
        .Attributes(kOwnColumn)
        .BackToMaster();
    UnplacedColumns(r).Sort(0, 2).Record(RecordType::PrintDetails, "\x02").Bands({Band::Detail});
  });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  // The line break reads as a blank; fifteen characters of the text are shown.
  EXPECT_EQ(job_->Output(), TextPage({"Hello Ames, see", "Hello Bell, see", "Hello Cole, see"}));
}

TEST_P(TextRun, ABlockPlacedTwiceWrapsInEachPlaceOnItsOwn) {
  test::WriteTextFile(job_->Work() + "/LETTERS.TXT", ".HI\r\n{Hi \\CUSTOMER\\, how are you?}\r\n");
  job_->Write([&](ReportWriter& r) {
    // Side by side on the detail's one line: ten characters to a line, and twenty.
    r.TextBlockFile("LETTERS.TXT", job_->Work())
        .Column("HI", {.id = 4, .kind = kNeededMemo, .format = kWrapped, .width = 11})
        .Attributes(kOwnColumn)
        .BackToMaster()
        .Derived(4,
                 {.id = 5, .kind = kDerivedMemo, .format = kWrapped, .position = 20, .width = 21})
        .Attributes(kOwnColumn);
    UnplacedColumns(r).Sort(0, 2).Record(RecordType::PrintDetails, "\x02").Bands({Band::Detail});
  });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  std::vector<std::string> lines;
  for (const std::string customer : {"Ames", "Bell", "Cole"}) {
    lines.push_back("Hi " + customer + ",            Hi " + customer + ", how are");
    lines.push_back("how are             you?");
    lines.push_back("you?");
  }
  EXPECT_EQ(job_->Output(), TextPage(lines));
}

TEST_P(TextRun, AFormulaChoosesWhichBlockPrints) {
  test::WriteTextFile(job_->Work() + "/LETTERS.TXT",
                      ".THANKS\r\n{Thank you, \\CUSTOMER\\.}\r\n"
                      ".REMINDER\r\n{\\CUSTOMER\\, we miss you.}\r\n");
  job_->Write([&](ReportWriter& r) {
    // The blocks themselves are not placed; the formula that picks one is.
    r.TextBlockFile("LETTERS.TXT", job_->Work())
        .Column("THANKS", {.id = 4, .kind = kNeededMemo, .flags = kColumnOnly})
        .Column("REMINDER", {.id = 5, .kind = kNeededMemo, .flags = kColumnOnly})
        .BackToMaster();
    UnplacedColumns(r)
        .Calculated("NOTE", "IIF(AMOUNT > 50, THANKS, REMINDER)",
                    {.id = 6, .kind = kMemoFormula, .format = kWrapped, .width = 31})
        .Attributes(kOwnColumn)
        .Sort(0, 2)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
  });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  EXPECT_EQ(job_->Output(),
            TextPage({"Thank you, Ames.", "Bell, we miss you.", "Thank you, Cole."}));
}

TEST_P(TextRun, ALongTextColumnWrapsInItsColumn) {
  DatabaseWriter database(GetParam());
  database.Run("ALTER TABLE " + job_->Table() + " ADD COLUMN NOTES text");
  database.Run("UPDATE " + job_->Table() +
               " SET NOTES = 'Call before delivery, the gate is locked after six.'");
  job_->Write([&](ReportWriter& r) {
    r.Column("CUSTOMER", {.id = 7, .kind = kNeededText, .width = 6})
        .Attributes(kOwnColumn)
        .Column("NOTES",
                {.id = 8, .kind = kNeededText, .format = kWrapped, .position = 6, .width = 21})
        .Attributes(kOwnColumn)
        .Sort(0, 7)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail});
  });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  // Twenty characters to a line; "delivery," does not fit after "Call before".
  std::vector<std::string> lines;
  for (const std::string customer : {"Ames", "Bell", "Cole"}) {
    lines.push_back(customer + "  Call before");
    lines.push_back("      delivery, the gate");
    lines.push_back("      is locked after six.");
  }
  EXPECT_EQ(job_->Output(), TextPage(lines));
}

// The selection's description: a formula of QUERY alone, word-wrapped in the report header (a page
// header prints no more lines than it has), over the amounts selected.
ReportWriter& DescribedSelection(ReportWriter& r) {
  return r.Column("AMOUNT", {.id = 3, .kind = kNeededNumber, .line = 1, .position = 0, .width = 4})
      .Attributes(kOwnColumn)
      .Calculated("CRITERIA", "QUERY()",
                  {.id = 5, .kind = kTextFormula, .format = kWrapped, .line = 0, .width = 41})
      .Attributes(kOwnColumn)
      .Sort(0, 3)
      .Record(RecordType::PrintDetails, "\x02")
      .Bands({Band::ReportHeader, Band::Detail});
}

TEST_P(TextRun, TheJobsFilterIsDescribedAsItStands) {
  job_->Write(DescribedSelection, {"RI_INCLUDE=O", "RI_FILTER=AMOUNT > 50"});
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  EXPECT_EQ(job_->Output(), TextPage({"Include all records where AMOUNT > 50", "  75", " 120"}));
}

TEST_P(TextRun, TheStoredCriteriaAreDescribedInWords) {
  // AMOUNT (stored as field 3) is greater than 50.
  std::string criteria;
  ByteWriter(criteria).U8(32).U16(3).U8(3).U8(35).F64(50).U8(42).U8(0);
  job_->Write(
      [&](ReportWriter& r) { DescribedSelection(r).Record(RecordType::Selection, criteria); });
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  // Forty characters to a line.
  EXPECT_EQ(job_->Output(),
            TextPage({"Include all records where AMOUNT is", "greater than 50", "  75", " 120"}));
}

// A condition on a text block reads the block as each record fills it in: a pattern finds the
// records whose inserted fields make it match.
TEST_P(TextRun, APatternOnATextBlockSelectsByWhatItsFieldsInsert) {
  test::WriteTextFile(job_->Work() + "/LETTERS.TXT",
                      ".LETTER\r\n{Dear \\CUSTOMER\\ of the \\REGION\\ region.}\r\n");
  constexpr std::uint8_t kMatches = 11;
  constexpr std::uint8_t kNotMatches = 12;
  constexpr std::uint8_t kMemoText = 38;
  struct Case {
    std::uint8_t op;
    const char* pattern;
    std::vector<std::string> printed;
  };
  const Case cases[] = {
      {kMatches, "*WEST*", {"Dear Ames of the WEST region."}},
      {kNotMatches, "*WEST*", {"Dear Bell of the NORTH region.", "Dear Cole of the EAST region."}},
      {kMatches, "Dear ?o*", {"Dear Cole of the EAST region."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string criteria;
    ByteWriter(criteria).U8(32).U16(4).U8(c.op).U8(kMemoText).Text(c.pattern).U8(42).U8(0);
    job_->Write([&](ReportWriter& r) {
      r.TextBlockFile("LETTERS.TXT", job_->Work())
          .Column("LETTER", {.id = 4, .kind = kNeededMemo, .format = kWrapped, .width = 40})
          .Attributes(kOwnColumn)
          .BackToMaster();
      UnplacedColumns(r)
          .Sort(0, 2)
          .Record(RecordType::Selection, criteria)
          .Record(RecordType::PrintDetails, "\x02")
          .Bands({Band::Detail});
    });
    const test::ProgramResult result = job_->Run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    ExpectOnePage();
    EXPECT_EQ(job_->Output(), TextPage(c.printed));
  }
}

TEST_P(TextRun, WithoutASelectionEveryRecordIsIncluded) {
  job_->Write(DescribedSelection);
  const test::ProgramResult result = job_->Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  ExpectOnePage();
  EXPECT_EQ(job_->Output(), TextPage({"Include all records", "  30", "  75", " 120"}));
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, TextRun, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk
