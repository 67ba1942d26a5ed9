// Whole reports through the real zdkrun into text files: their figures are checked against what
// the database itself computes, and their layout against pages worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "base/dates.h"
#include "data/criteria/selection_condition.h"
#include "model/relation.h"
#include "tests/end_to_end/report_run_fixture.h"
#include "zdk/bytes.h"

namespace zdk::test {
namespace {

using namespace stored;

class WholeReport : public ReportRunTest {};

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The same small report in each stored form: character-cell reports below version 7, whose texts
// are in the OEM character set, those of 7.0, and the positioned layout of version 8, where
// objects are placed in design units instead of character columns.
struct VersionCase {
  const char* label;
  int version;
  int subVersion;
  std::string title;  // as stored
};

TEST_P(WholeReport, EveryReportVersionPrintsTheSamePage) {
  Table("NAME varchar(10), AMOUNT integer", "('Ames', 120), ('Bell', 7)");
  const std::vector<VersionCase> cases = {
      {"OEM", 6, 0,
       "Gr\x81\xe1"
       "e"},  // code page 437 for the umlaut and the sharp s
      {"7.0", 7, 0,
       "Gr\xfc\xdf"
       "e"},
      {"8", 8, 1,
       "Gr\xfc\xdf"
       "e"},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.label);
    const bool positioned = c.version >= 8;
    Write(c.version, c.subVersion, [&](ReportWriter& r) {
      r.CharacterPage().Master(TableName()).EachInItsOwnColumn();
      if (positioned) {
        // Design units: ten to the character column at ten characters to the inch.
        r.Grid(96, 96, 6)
            .Column("NAME", {.id = 1, .kind = kText, .line = 1, .width = 10})
            .Position(40, 100, 0)
            .Column("AMOUNT", {.id = 2, .kind = kNumber, .line = 1, .width = 6})
            .Position(140, 60, 0)
            .Text(0, 0, c.title)
            .Position(0, 60, 0)
            .Text(1, 0, "|")
            .Position(200, 10, 0);
      } else {
        r.Column("NAME", {.id = 1, .kind = kText, .line = 1, .position = 4, .width = 10})
            .Column("AMOUNT", {.id = 2, .kind = kNumber, .line = 1, .position = 14, .width = 6})
            .Text(0, 0, c.title)
            .Text(1, 20, "|");
      }
      r.Sort(0, 1).Record(RecordType::PrintDetails, "\x02").Bands({Band::PageHeader, Band::Detail});
    });
    EXPECT_EQ(RunPages(), Pages({{"Gr\xfc\xdf"
                                  "e",
                                  EndingIn("    Ames", 19, "120") + "|",
                                  EndingIn("    Bell", 19, "7") + "|"}}));
  }
}

// A report from before version 4 stores no option word: its wrapped texts are measured by their
// width, and wrap as those of a later character-cell report do.
TEST_P(WholeReport, AnOldReportsWrappedTextWrapsAtItsWidth) {
  Table("NOTE varchar(30)", "('alpha beta gamma delta')");
  for (const int version : {3, 6}) {
    SCOPED_TRACE(version);
    Write(version, 0, [&](ReportWriter& r) {
      r.CharacterPage().Master(TableName()).EachInItsOwnColumn();
      r.Column("NOTE",
               {.id = 1, .kind = kText, .format = 0x0040, .line = 1, .position = 2, .width = 12})
          .Text(0, 0, "Notes")
          .Record(RecordType::PrintDetails, "\x02")
          .Bands({Band::PageHeader, Band::Detail});
    });
    // Twelve columns hold eleven characters.
    EXPECT_EQ(RunPages(), Pages({{"Notes", "  alpha beta", "  gamma delta"}}));
  }
}

// Each case is a calculated number on a line of its own. Its digits end in the last of its
// columns, and what follows them (a closing parenthesis, a percent sign) stands beyond, so that
// the digits of a column of figures line up. The texts follow the number formats with the
// separators and currency that the report sets.
struct NumberCase {
  std::uint16_t format;
  int width;
  int decimals;
  const char* formula;
  const char* digits;
  const char* tail = "";
};

TEST_P(WholeReport, NumbersPrintInEachFormat) {
  const std::vector<NumberCase> cases = {
      {0x3005, 12, 2, "1234567.891", "1,234,567.89"},
      {0x3005, 10, 1, "-1234.56", "-1,234.6"},
      {0x3004, 8, 1, "0.256", "25.6", "%"},
      {0x3006, 12, 2, "1234", "$1,234.00"},
      {0x3006, 12, 2, "-12.5", "($12.50", ")"},
      {0x3007, 10, 2, "-12.5", "(12.50", ")"},
      {0x3001, 10, 2, "150000", "1.50E+05"},
      {0x3001, 10, 1, "-0.00025", "-2.5E-04"},
      // General numbers drop the zero before the point, and as many decimals as do not fit.
      {0x3002, 8, 0, "1 / 3", ".333333"},
      {0x3002, 8, 0, "3.25", "3.25"},
      {0x3205, 6, 0, "0", ""},  // zero is no value
      {0x0105, 6, 0, "42", "000042"},
      {0x3005, 4, 0, "123456", "****"},
      // The separators are not counted against the width, the decimals are.
      {0x3005, 8, 2, "123456", "123,456.00"},
      {0x3005, 8, 2, "1234567", "******.**"},
  };
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage().NoMaster().EachInItsOwnColumn();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const NumberCase& c = cases[i];
      r.Calculated("N" + std::to_string(i), c.formula,
                   {.id = static_cast<int>(i) + 1,
                    .kind = kCalculatedNumber,
                    .format = c.format,
                    .line = static_cast<int>(i),
                    .width = c.width,
                    .decimals = c.decimals});
    }
    r.Formats('.', ',', "$", true)
        .NationalFormats('.', ',', 0, "d MMMM yyyy", "dd/MM/yy")
        .Record(RecordType::BandCodes,
                std::string(cases.size(), static_cast<char>(Band::ReportHeader)));
  });
  const Pages pages = RunPages();
  ASSERT_EQ(pages.size(), 1u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const NumberCase& c = cases[i];
    SCOPED_TRACE(c.formula);
    const std::string expected =
        *c.digits ? EndingIn("", c.width - 1, c.digits) + c.tail : std::string();
    EXPECT_EQ(i < pages[0].size() ? pages[0][i] : "<no line>", expected);
  }
}

// A date of the table in every date form, each a copy of the column with its own format.
struct DateCase {
  std::uint16_t format;
  const char* printed;
};

TEST_P(WholeReport, DatesPrintInEachForm) {
  Table("D date", "('2024-03-05')");
  ASSERT_EQ(Query("SELECT D FROM @"), std::vector<std::string>{"2024-03-05"});
  const std::vector<DateCase> cases = {
      {0x1010, "03/05/2024"},
      {0x1000, "03/05/24"},
      {0x2000, "05/03/24"},
      {0x3010, "05.03.2024"},
      {0x4010, "2024-03-05"},
      {0x5000, "03/05"},
      {0x6000, "05/03"},
      {0x7000, "05.03"},
      {0x8000, "03-05"},
      {0x0001, "05-Mar-24"},
      {0x0011, "05-Mar-2024"},
      {0x0004, "05-Mar"},
      {0x0005, "Mar-24"},
      {0x0016, "March 5, 2024"},
      {0x0017, "5 March 2024"},
      {0x0018, "March 2024"},
      {0x0009, "March 5"},
      {0x000A, "5 March"},
      {0x9000, "Tuesday, 5 March 2024"},
      {0xA000, "05/03/24"},
  };
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage().Master(TableName()).EachInItsOwnColumn();
    r.Column("D", {.id = 1, .kind = kDate, .format = 0x4010, .line = 0, .width = 12});
    for (std::size_t i = 0; i < cases.size(); ++i) {
      r.Derived(1, {.id = static_cast<int>(i) + 2,
                    .kind = kDerivedDate,
                    .format = cases[i].format,
                    .line = static_cast<int>(i) + 1,
                    .width = 24});
    }
    r.NationalFormats('.', ',', 0, "dddd, d MMMM yyyy", "dd/MM/yy")
        .Record(RecordType::PrintDetails, "\x02")
        .Record(RecordType::BandCodes,
                std::string(cases.size() + 1, static_cast<char>(Band::Detail)));
  });
  const Pages pages = RunPages();
  ASSERT_EQ(pages.size(), 1u);
  const auto trimmed = [&](std::size_t i) {
    if (i >= pages[0].size()) return std::string("<no line>");
    const std::string& line = pages[0][i];
    return line.substr(std::min(line.size(), line.find_first_not_of(' ')));
  };
  EXPECT_EQ(trimmed(0), "2024-03-05");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].format);
    EXPECT_EQ(trimmed(i + 1), cases[i].printed);
  }
}

// The seven kinds of total over each group and over the report, and a sum with a condition, set
// against what the database computes for the same rows.
TEST_P(WholeReport, TheSevenTotalsAgreeWithTheDatabase) {
  Table("GRP varchar(4), X integer",
        "('A', 2), ('A', 4), ('A', 4), ('A', 4), ('B', 5), ('B', 5), ('B', 7), ('B', 9)");
  constexpr int kWidth = 9;
  constexpr int kDecimals = 2;
  const std::vector<TotalKind> kinds = {
      TotalKind::Count,   TotalKind::Sum,       TotalKind::Average, TotalKind::Minimum,
      TotalKind::Maximum, TotalKind::Deviation, TotalKind::Variance};
  constexpr int kGroup = 1;
  constexpr int kX = 2;
  Write(7, 0, [&](ReportWriter& r) {
    // Lines: 0 group header, 1 detail, 2 group footer, 3 report footer.
    r.CharacterPage().Master(TableName()).EachInItsOwnColumn();
    r.Column("GRP", {.id = kGroup, .kind = kText, .line = 0, .width = 4})
        .Column("X", {.id = kX, .kind = kNumber, .line = 1, .width = 4});
    int id = 10;
    for (const auto& [line, level] : {std::pair{2, 0}, std::pair{3, int{kReportLevel}}}) {
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        r.Total("T" + std::to_string(id), kX, kinds[k], static_cast<Level>(level),
                {.id = id,
                 .kind = kTotal,
                 .line = line,
                 .position = static_cast<int>(k) * kWidth,
                 .width = kWidth,
                 .decimals = kDecimals});
        ++id;
      }
      r.TotalCondition(0x0100, "X > 4")
          .Total("T" + std::to_string(id), kX, TotalKind::Sum, static_cast<Level>(level),
                 {.id = id,
                  .kind = kTotal,
                  .line = line,
                  .position = static_cast<int>(kinds.size()) * kWidth,
                  .width = kWidth,
                  .decimals = kDecimals});
      ++id;
    }
    r.Sort(0, kGroup)
        .Sort(1, kX)
        .Group(0, kGroup)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0), Band::ReportFooter});
  });

  // The population variance, as the report computes it.
  const std::string figures =
      "COUNT(X), SUM(X), AVG(X), MIN(X), MAX(X), AVG(X * X) - AVG(X) * AVG(X), "
      "SUM(CASE WHEN X > 4 THEN X ELSE 0 END)";
  const auto totalsLine = [&](const std::string& row) {
    std::vector<double> values;
    for (std::size_t at = 0; at < row.size();) {
      std::size_t end = row.find(' ', at);
      if (end == std::string::npos) end = row.size();
      values.push_back(std::stod(row.substr(at, end - at)));
      at = end + 1;
    }
    // count, sum, average, minimum, maximum, deviation, variance, conditional sum
    const std::vector<double> ordered = {values[0], values[1], values[2],
                                         values[3], values[4], std::sqrt(values[5]),
                                         values[5], values[6]};
    std::string line;
    for (std::size_t k = 0; k < ordered.size(); ++k)
      line = EndingIn(line, (k + 1) * kWidth - 1, Fixed(ordered[k], kDecimals));
    return line;
  };
  const std::vector<std::string> groups =
      Query("SELECT " + figures + " FROM @ GROUP BY GRP ORDER BY GRP");
  const std::vector<std::string> report = Query("SELECT " + figures + " FROM @");
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(report.size(), 1u);
  const auto detail = [](int x) { return EndingIn("", 3, std::to_string(x)); };
  EXPECT_EQ(RunPages(), Pages({{"A", detail(2), detail(4), detail(4), detail(4),
                                totalsLine(groups[0]), "B", detail(5), detail(5), detail(7),
                                detail(9), totalsLine(groups[1]), totalsLine(report[0])}}));
}

// Lines of the master table take their customer's name from a related table, linked by the
// customer number. A line whose customer the related table lacks is left out by an inner link
// and prints without a name by a link that lets the related row be missing. The sums per
// customer are those of the database's own join.
TEST_P(WholeReport, ARelatedTableGivesEachLineItsCustomer) {
  Table("CUSTNO integer, ITEM varchar(10), PRICE integer",
        "(2, 'Saw', 24), (1, 'Hammer', 12), (2, 'Rope', 14), (3, 'Nails', 3), (1, 'Ladder', 89)");
  const std::string customers = TableName() + "_c";
  {
    DatabaseWriter database(GetParam());
    database.Run("DROP TABLE IF EXISTS " + customers);
    database.Run("CREATE TABLE " + customers + " (CUSTNO integer, NAME varchar(20))");
    database.Run("INSERT INTO " + customers + " VALUES (1, 'Ames'), (2, 'Bell'), (4, 'Dunn')");
  }
  const std::string join = " JOIN " + customers + " C ON C.CUSTNO = T.CUSTNO";
  const std::string figures = "SELECT T.CUSTNO, COALESCE(MAX(C.NAME), '-'), SUM(T.PRICE) FROM @ T";
  const std::string grouped = " GROUP BY T.CUSTNO ORDER BY T.CUSTNO";
  ASSERT_EQ(Query(figures + join + grouped), (std::vector<std::string>{"1 Ames 101", "2 Bell 38"}));
  ASSERT_EQ(Query(figures + " LEFT" + join + grouped),
            (std::vector<std::string>{"1 Ames 101", "2 Bell 38", "3 - 3"}));

  const auto item = [](std::string_view name, std::string_view price) {
    return EndingIn("  " + std::string(name), 13, price);
  };
  const std::vector<std::string> known = {
      " 1 Ames", item("Hammer", "12"), item("Ladder", "89"), EndingIn("", 13, "101"),
      " 2 Bell", item("Rope", "14"),   item("Saw", "24"),    EndingIn("", 13, "38")};
  std::vector<std::string> all = known;
  all.insert(all.end(), {" 3", item("Nails", "3"), EndingIn("", 13, "3")});
  const std::vector<std::pair<LinkType, std::vector<std::string>>> cases = {
      {LinkType::Inner, known}, {LinkType::RelatedOptional, all}};
  for (const auto& [link, lines] : cases) {
    SCOPED_TRACE(static_cast<int>(link));
    enum : int { kCustomer = 1, kItem, kPrice, kName, kSum };
    Write(7, 0, [&](ReportWriter& r) {
      r.CharacterPage()
          .Master(TableName())
          .EachInItsOwnColumn()
          .Column("CUSTNO", {.id = kCustomer, .kind = kNumber, .line = 0, .width = 2})
          .Column("ITEM", {.id = kItem, .kind = kText, .line = 1, .position = 2, .width = 8})
          .Column("PRICE", {.id = kPrice, .kind = kNumber, .line = 1, .position = 10, .width = 4})
          .RelationKey("CUSTNO")
          .Relation(3, customers, "CUST", "CUSTNO", 0, static_cast<std::uint8_t>(link))
          .Column("NAME", {.id = kName, .kind = kText, .line = 0, .position = 3, .width = 10})
          .BackToMaster()
          .Total("CUSTOMER_SUM", kPrice, TotalKind::Sum, 0,
                 {.id = kSum, .kind = kTotal, .line = 2, .position = 10, .width = 4})
          .Sort(0, kCustomer)
          .Sort(1, kItem)
          .Group(0, kCustomer)
          .Record(RecordType::PrintDetails, "\x02")
          .Bands({GroupHeader(0), Band::Detail, GroupFooter(0)});
    });
    EXPECT_EQ(RunPages(), Pages({lines}));
  }
}

// Damaged or inconsistent reports end the run with a message that names what is wrong, and the
// status file says that the report failed.
struct BrokenReportCase {
  const char* label;
  std::function<void(ReportWriter&)> damage;
  std::string message;
};

TEST_P(WholeReport, ADamagedReportEndsTheRunWithAMessage) {
  Table("NAME varchar(10), AMOUNT integer", "('Ames', 120)");
  const std::string damagedSortKey =
      "A record of type 11 of the report REPORT is damaged: it is too short or refers to "
      "something that the report does not have.";
  const std::vector<BrokenReportCase> cases = {
      {"a short record", [](ReportWriter& r) { r.Record(RecordType::SortKey, "\x00"); },
       damagedSortKey},
      {"a sort level out of range", [](ReportWriter& r) { r.Sort(9, 1); }, damagedSortKey},
      {"a column the table lacks",
       [](ReportWriter& r) { r.Column("PRICE", {.id = 3, .kind = kNumber, .line = 1}); },
       "The numeric field PRICE is missing from the table " + TableName() + "."},
  };
  for (const BrokenReportCase& c : cases) {
    SCOPED_TRACE(c.label);
    Write(7, 0, [&](ReportWriter& r) {
      r.CharacterPage()
          .Master(TableName())
          .EachInItsOwnColumn()
          .Column("NAME", {.id = 1, .kind = kText, .line = 1, .width = 10});
      c.damage(r);
      r.Bands({Band::PageHeader, Band::Detail});
    });
    EXPECT_EQ(RunFailure(), c.message);
  }
}

// A report whose tables or own statement cannot be had ends the run with a message that says
// which, whatever the database.
struct MissingDataCase {
  const char* label;
  std::function<void(ReportWriter&)> tables;
  std::vector<std::string> jobLines;
  std::string message;
};

TEST_P(WholeReport, AReportWhoseDataCannotBeHadEndsTheRunWithAMessage) {
  Table("NAME varchar(10), AMOUNT integer", "('Ames', 120)");
  const std::string gone = TableName() + "_gone";
  const std::string own = "select NAME from " + TableName() + " where AMOUNT > <<0>>";
  const std::vector<MissingDataCase> cases = {
      {"a master table that is not there",
       [&](ReportWriter& r) { r.Master(gone); },
       {},
       "Cannot open the master table " + gone + "."},
      {"a related table that is not there",
       [&](ReportWriter& r) {
         r.Master(TableName()).RelationKey("AMOUNT").Relation(3, gone, "GONE", "AMOUNT");
       },
       {},
       "Cannot open the related table " + gone + "."},
      {"a statement of no known form",
       [](ReportWriter& r) { r.Record(RecordType::UserSql, "update t set a = 1").Master(""); },
       {},
       "The report's SQL statement must begin with SELECT, EXEC or DEFINE REPORTVIEW."},
      {"more values than the statement has markers",
       [&](ReportWriter& r) { r.Record(RecordType::UserSql, own).Master(""); },
       {"RI_REPLACE=<<5>>, <<6>>"},
       "RI_REPLACE cannot be applied: it has more values than the statement has markers."},
  };
  for (const MissingDataCase& c : cases) {
    SCOPED_TRACE(c.label);
    Write(
        7, 0,
        [&](ReportWriter& r) {
          r.CharacterPage();
          c.tables(r);
          r.EachInItsOwnColumn()
              .Column("NAME", {.id = 1, .kind = kText, .line = 0, .width = 10})
              .Record(RecordType::PrintDetails, "\x02")
              .Bands({Band::Detail});
        },
        c.jobLines);
    EXPECT_EQ(RunFailure(), c.message);
    EXPECT_FALSE(std::filesystem::exists(installation_.Work() + "/OUT.TXT"));
  }
}

// Of two jobs in a list, the first prints and the second fails: the status file says that the
// second failed, not that all went well, and counts the one report that did print.
TEST_P(WholeReport, AFailedJobAfterAGoodOneIsWhatTheStatusSays) {
  Table("NAME varchar(10)", "('Ames')");
  LibraryWriter library(LibraryType::Reports, 32);
  const auto report = [&](std::string name, bool damaged) {
    ReportWriter r(library.Object(std::move(name)), 7, 0);
    r.CharacterPage()
        .Master(TableName())
        .EachInItsOwnColumn()
        .Column("NAME", {.id = 1, .kind = kText, .line = 0, .width = 10});
    if (damaged) r.Record(RecordType::LineCondition, "\x00");
    r.Record(RecordType::PrintDetails, "\x02").Bands({Band::Detail}).End();
  };
  report("GOOD", false);
  report("BAD", true);
  const std::string work = installation_.Work();
  library.Write(work + "/reports.zl6");
  for (const char* name : {"GOOD", "BAD"}) {
    WriteTextFile(work + "/" + name + ".ini",
                  "RI_LIBRARY=" + work + "/reports.zl6\r\nRI_REPORT=" + name +
                      "\r\nRI_DSOURCE=" + std::string(GetParam().source) +
                      "\r\nRI_PRINTER=T\r\nRI_OUTFILE=" + work + "/" + name + "\r\n");
  }
  WriteTextFile(work + "/jobs.lst", "GOOD.ini\r\nBAD.ini\r\n");
  const ProgramResult result = installation_.Run(
      {"@jobs.lst", "/U" + std::string(kTestUser), "/P" + std::string(kTestPassword)},
      {"ODBCSYSINI=" + std::string(std::getenv("ODBCSYSINI")),
       "ODBCINI=" + std::string(std::getenv("ODBCINI"))},
      60);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "R") << status;
  EXPECT_EQ(StatusValue(status, "RO_REPORTS"), "1") << status;
  EXPECT_EQ(PagesOf(ReadTextFile(work + "/GOOD.TXT").value_or(""), 66), Pages({{"Ames"}}));
}

// A stored text ends at its first zero byte, wherever its record ends.
TEST_P(WholeReport, AStoredTextEndsAtItsFirstZeroByte) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .NoMaster()
        .EachInItsOwnColumn()
        .Text(0, 0, std::string("Sales\0old", 9))
        .Text(1, 0, "Costs")
        .Record(RecordType::BandCodes, std::string(2, static_cast<char>(Band::ReportHeader)));
  });
  EXPECT_EQ(RunPages(), Pages({{"Sales", "Costs"}}));
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, WholeReport, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk::test

namespace zdk::test {
namespace {

using namespace stored;

class ReportLayout : public ReportRunTest {
 protected:
  static constexpr int kRegion = 1;
  static constexpr int kCustomer = 2;
  static constexpr int kAmount = 3;
  static constexpr int kPage = 4;

  void SetUp() override {
    ReportRunTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Table("REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer",
          "('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('WEST', 'Bell', 30), "
          "('EAST', 'Dunn', 200), ('WEST', 'Ames', 10)");
  }

  // The region, the customer and the amount, and the page number, on the lines given.
  ReportWriter& Columns(ReportWriter& r, int regionLine, int detailLine, int pageLine = 0) {
    return r.Master(TableName())
        .EachInItsOwnColumn()
        .Column("REGION", {.id = kRegion, .kind = kText, .line = regionLine, .width = 10})
        .Column("CUSTOMER",
                {.id = kCustomer, .kind = kText, .line = detailLine, .position = 2, .width = 10})
        .Column("AMOUNT",
                {.id = kAmount, .kind = kNumber, .line = detailLine, .position = 12, .width = 5})
        .Calculated("PAGE", "PAGENO()",
                    {.id = kPage,
                     .kind = kPageNumberFormula,
                     .line = pageLine,
                     .position = 20,
                     .width = 3});
  }
};

// Every kind of band in its place over two pages of twelve lines: the report header once before
// the first page header, the headers of both group levels, the footers with their sums, the
// report footer after the last group and the page footer at the foot of each page. The second
// region does not fit under the first with its headers and first detail, so it starts page 2.
TEST_P(ReportLayout, EveryBandPrintsInItsPlace) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage(12);
    Columns(r, 2, 4, 1)
        .Total("CUSTOMER_SUM", kAmount, TotalKind::Sum, 1,
               {.id = 5, .kind = kTotal, .line = 5, .position = 12, .width = 5})
        .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
               {.id = 6, .kind = kTotal, .line = 6, .position = 12, .width = 5})
        .Sort(0, kRegion)
        .Sort(1, kCustomer)
        .Sort(2, kAmount)
        .Group(0, kRegion)
        .Group(1, kCustomer)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::ReportHeader, Band::PageHeader, GroupHeader(0), GroupHeader(1), Band::Detail,
                GroupFooter(1), GroupFooter(0), Band::ReportFooter, Band::PageFooter})
        .Text(0, 0, "Report header")
        .Text(1, 0, "Page header")
        .Text(3, 2, "Customer")
        .Text(5, 2, "Sum")
        .Text(6, 0, "Region sum")
        .Text(7, 0, "Report footer")
        .Text(8, 0, "Page footer");
  });
  const auto amount = [](std::string_view text, std::string_view figure) {
    return EndingIn(std::string(text), 16, figure);
  };
  EXPECT_EQ(
      RunPages(12),
      Pages(
          {{"Report header", EndingIn("Page header", 22, "1"), "EAST", "  Customer",
            amount("  Cole", "75"), amount("  Sum", "75"), "  Customer", amount("  Dunn", "200"),
            amount("  Sum", "200"), amount("Region sum", "275"), "", "Page footer"},
           {EndingIn("Page header", 22, "2"), "WEST", "  Customer", amount("  Ames", "10"),
            amount("  Ames", "120"), amount("  Sum", "130"), "  Customer", amount("  Bell", "30"),
            amount("  Sum", "30"), amount("Region sum", "160"), "Report footer", "Page footer"}}));
}

// The group options on pages of six lines, one line of which the page footer keeps. The second
// region does not fit on page 1; its sum does not fit on page 2.
struct GroupOptionCase {
  const char* label;
  std::uint8_t flags;
  Pages pages;
};

TEST_P(ReportLayout, GroupOptionsEndPagesAndRepeatHeaders) {
  const auto amount = [](std::string_view text, std::string_view figure) {
    return EndingIn(std::string(text), 16, figure);
  };
  const auto page = [](std::string_view number) { return EndingIn("Page", 22, number); };
  const std::vector<std::string> east = {"EAST", amount("  Cole", "75"), amount("  Dunn", "200"),
                                         amount("Sum", "275")};
  const std::vector<std::string> west = {"WEST", amount("  Ames", "10"), amount("  Ames", "120"),
                                         amount("  Bell", "30")};
  const auto with = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  const auto headed = [&](std::string_view number, const std::vector<std::string>& lines) {
    return with({page(number)}, lines);
  };
  const std::vector<GroupOptionCase> cases = {
      {"none",
       0,
       {with(headed("1", east), {"Foot"}),
        with(headed("2", west), {"Foot"}),
        {page("3"), amount("Sum", "160"), "", "", "", "Foot"}}},
      {"restart page numbers",
       0x02,
       {with(headed("1", east), {"Foot"}),
        with(headed("1", west), {"Foot"}),
        {page("2"), amount("Sum", "160"), "", "", "", "Foot"}}},
      {"header on a new page",
       0x10,
       {with(east, {"", "Foot"}), with(west, {amount("Sum", "160"), "Foot"})}},
      {"repeat the header",
       0x20,
       {with(headed("1", east), {"Foot"}),
        with(headed("2", west), {"Foot"}),
        {page("3"), "WEST", amount("Sum", "160"), "", "", "Foot"}}},
  };
  for (const GroupOptionCase& c : cases) {
    SCOPED_TRACE(c.label);
    Write(7, 0, [&](ReportWriter& r) {
      r.CharacterPage(6);
      Columns(r, 1, 2, 0)
          .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
                 {.id = 6, .kind = kTotal, .line = 3, .position = 12, .width = 5})
          .Sort(0, kRegion)
          .Sort(1, kCustomer)
          .Sort(2, kAmount)
          .Group(0, kRegion, c.flags)
          .Record(RecordType::PrintDetails, "\x02")
          .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, GroupFooter(0), Band::PageFooter})
          .Text(0, 0, "Page")
          .Text(3, 0, "Sum")
          .Text(4, 0, "Foot");
    });
    EXPECT_EQ(RunPages(6), c.pages);
  }
}

// A line with a condition prints only for the records where its logical field holds, or, with
// the line flag that inverts it, where it does not. The condition field itself is hidden.
TEST_P(ReportLayout, LineConditionsChooseTheLinesThatPrint) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage();
    Columns(r, 0, 1, 0)
        .Calculated("BIG", "AMOUNT > 50", {.id = 7, .kind = kCalculatedLogical, .line = 2})
        .Attributes(std::string("\x04\x00\x00", 3))
        .Sort(0, kRegion)
        .Sort(1, kCustomer)
        .Sort(2, kAmount)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail, Band::Detail, Band::Detail})
        .LineFlags({0, 0, static_cast<std::uint8_t>(LineFlag::InvertCondition)})
        .LineCondition(1, 7)
        .LineCondition(2, 7)
        .Text(1, 20, "big")
        .Text(2, 20, "small");
  });
  const auto region = [](std::string_view name) { return EndingIn(std::string(name), 22, "1"); };
  const auto big = [](std::string_view customer, std::string_view amount) {
    return EndingIn("  " + std::string(customer), 16, amount) + "   big";
  };
  const std::string small = std::string(20, ' ') + "small";
  EXPECT_EQ(RunPages(), Pages({{region("EAST"), big("Cole", "75"), region("EAST"),
                                big("Dunn", "200"), region("WEST"), small, region("WEST"),
                                big("Ames", "120"), region("WEST"), small}}));
}

// A page-break line in the group footer ends the page after each region; the report footer then
// starts a page of its own.
TEST_P(ReportLayout, APageBreakLineEndsThePage) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage();
    Columns(r, 0, 1, 0)
        .Sort(0, kRegion)
        .Sort(1, kCustomer)
        .Sort(2, kAmount)
        .Group(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0), GroupFooter(0), Band::ReportFooter})
        .LineFlags({0, 0, 0, static_cast<std::uint8_t>(LineFlag::PageBreak), 0})
        .Text(2, 0, "end")
        .Text(4, 0, "all done");
  });
  const auto amount = [](std::string_view customer, std::string_view figure) {
    return EndingIn("  " + std::string(customer), 16, figure);
  };
  EXPECT_EQ(RunPages(),
            Pages({{EndingIn("EAST", 22, "1"), amount("Cole", "75"), amount("Dunn", "200"), "end"},
                   {EndingIn("WEST", 22, "2"), amount("Ames", "10"), amount("Ames", "120"),
                    amount("Bell", "30"), "end"},
                   {"all done"}}));
}

// A long note wraps at its blanks and after the hyphen inside a word, within its twelve columns
// (one of which stays free); the amount under it moves down below its last line, and the text
// beside it does not.
TEST_P(ReportLayout, WrappedTextPushesTheObjectsBelowItDown) {
  Table("CUSTOMER varchar(10), NOTE varchar(60), AMOUNT integer",
        "('Ames', 'Pays on time, orders tools and well-made ladders', 120), ('Bell', 'New', 30)");
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .Master(TableName())
        .EachInItsOwnColumn()
        .Column("CUSTOMER", {.id = kCustomer, .kind = kText, .line = 0, .width = 10})
        .Column("NOTE", {.id = 8,
                         .kind = kText,
                         .format = DisplayFormat::kWrappedText,
                         .line = 0,
                         .position = 12,
                         .width = 12})
        .Column("AMOUNT", {.id = kAmount, .kind = kNumber, .line = 1, .position = 12, .width = 5})
        .Sort(0, kCustomer)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail, Band::Detail})
        .Text(1, 0, "amount");
  });
  const std::string under(12, ' ');
  EXPECT_EQ(RunPages(),
            Pages({{"Ames        Pays on", "amount      time,", under + "orders",
                    under + "tools and", under + "well-made", under + "ladders",
                    EndingIn("", 16, "120"), "Bell        New", EndingIn("amount", 16, "30")}}));
}

// The job's filter keeps the amounts over 20, its sort key puts the largest first, and its group
// field starts a group at each change of customer.
TEST_P(ReportLayout, TheJobFiltersSortsAndGroupsInPlaceOfTheReport) {
  Write(7, 0,
        [&](ReportWriter& r) {
          r.CharacterPage();
          Columns(r, 0, 1, 0)
              .Sort(0, kRegion)
              .Sort(1, kCustomer)
              .Group(0, kRegion)
              .Record(RecordType::PrintDetails, "\x02")
              .Bands({GroupHeader(0), Band::Detail});
        },
        {"RI_INCLUDE=O", "RI_FILTER=AMOUNT > 20", "RI_SORT1=-AMOUNT", "RI_GROUP1=CUSTOMER"});
  ASSERT_EQ(Query("SELECT CUSTOMER, AMOUNT FROM @ WHERE AMOUNT > 20 ORDER BY AMOUNT DESC"),
            (std::vector<std::string>{"Dunn 200", "Ames 120", "Cole 75", "Bell 30"}));
  const auto group = [](std::string_view region, std::string_view customer,
                        std::string_view amount) {
    return std::vector<std::string>{EndingIn(std::string(region), 22, "1"),
                                    EndingIn("  " + std::string(customer), 16, amount)};
  };
  std::vector<std::string> lines;
  for (const auto& g : {group("EAST", "Dunn", "200"), group("WEST", "Ames", "120"),
                        group("EAST", "Cole", "75"), group("WEST", "Bell", "30")}) {
    lines.insert(lines.end(), g.begin(), g.end());
  }
  EXPECT_EQ(RunPages(), Pages({lines}));
}

// When the filter leaves no record, the report header and footer still print on one page.
TEST_P(ReportLayout, AReportWithoutRecordsPrintsItsHeaderAndFooter) {
  Write(7, 0,
        [&](ReportWriter& r) {
          r.CharacterPage();
          Columns(r, 3, 1, 0)
              .Sort(0, kRegion)
              .Record(RecordType::PrintDetails, "\x02")
              .Bands({Band::ReportHeader, Band::Detail, Band::ReportFooter, Band::PageFooter})
              .Text(0, 0, "head")
              .Text(2, 0, "foot");
        },
        {"RI_INCLUDE=O", "RI_FILTER=AMOUNT > 2000"});
  ASSERT_EQ(Query("SELECT COUNT(*) FROM @ WHERE AMOUNT > 2000"), std::vector<std::string>{"0"});
  EXPECT_EQ(RunPages(), Pages({{EndingIn("head", 22, "1"), "foot"}}));
}

// Pages of three lines whose header and footer leave no room for a detail: every record still
// gets a page of its own and the run ends.
TEST_P(ReportLayout, ADetailThatNeverFitsStillEndsTheRun) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage(3);
    Columns(r, 0, 2, 0)
        .Sort(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::PageHeader, Band::Detail, Band::PageFooter})
        .Text(1, 0, "header")
        .Text(3, 0, "footer");
  });
  const ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::string status = Status();
  EXPECT_EQ(StatusValue(status, "RO_ECODE"), "N") << status;
  EXPECT_EQ(StatusValue(status, "RO_PAGES"), "5") << status;
}

// A total computed ahead: the group header shows the sum of the region it opens, and each detail
// its share of that sum, before the region's records have all been read.
TEST_P(ReportLayout, AHeaderShowsTheTotalOfTheGroupItOpens) {
  Table("REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer",
        "('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('WEST', 'Bell', 30), "
        "('EAST', 'Dunn', 200), ('WEST', 'Ames', 20)");
  constexpr std::uint8_t kComputedAhead = 0x10;
  constexpr std::uint16_t kAfterTotalsNumber = 0x80CC;
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage();
    Columns(r, 0, 1, 3)
        .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
               {.id = 6,
                .kind = kTotal,
                .flags = kComputedAhead,
                .line = 2,
                .position = 12,
                .width = 5})
        .Derived(6, {.id = 9, .kind = kDerivedNumber, .line = 0, .position = 12, .width = 5})
        .Calculated("SHARE", "AMOUNT * 100 / REGION_SUM",
                    {.id = 10,
                     .kind = kAfterTotalsNumber,
                     .line = 1,
                     .position = 20,
                     .width = 5,
                     .decimals = 1})
        .Sort(0, kRegion)
        .Sort(1, kCustomer)
        .Sort(2, kAmount)
        .Group(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0)});
  });
  std::vector<std::string> expected;
  for (const std::string& group :
       Query("SELECT REGION, SUM(AMOUNT) FROM @ GROUP BY REGION ORDER BY REGION")) {
    const std::string region = group.substr(0, group.find(' '));
    const std::string sum = group.substr(group.find(' ') + 1);
    expected.push_back(EndingIn(region, 16, sum));
    for (const std::string& row : Query("SELECT CUSTOMER, AMOUNT FROM @ WHERE REGION = '" + region +
                                        "' ORDER BY CUSTOMER, AMOUNT")) {
      const std::string amount = row.substr(row.find(' ') + 1);
      const std::string share = Fixed(std::stod(amount) * 100 / std::stod(sum), 1);
      expected.push_back(
          EndingIn(EndingIn("  " + row.substr(0, row.find(' ')), 16, amount), 24, share));
    }
    expected.push_back(EndingIn("", 16, sum));
  }
  EXPECT_EQ(RunPages(), Pages({expected}));
}

// A selection on a total computed ahead, stored with the report or given as the job's filter:
// only the regions whose sum passes it print, each whole, since the sum is known before the
// region's first record is selected.
TEST_P(ReportLayout, TheSelectionTakesTheGroupsWhoseTotalComputedAheadPasses) {
  Table("REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer",
        "('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('WEST', 'Bell', 30), "
        "('EAST', 'Dunn', 200), ('WEST', 'Ames', 20), ('NORTH', 'Eck', 250)");
  std::vector<std::string> expected;
  for (const std::string& group : Query("SELECT REGION, SUM(AMOUNT) FROM @ GROUP BY REGION "
                                        "HAVING SUM(AMOUNT) > 200 ORDER BY REGION")) {
    const std::string region = group.substr(0, group.find(' '));
    const std::string sum = group.substr(group.find(' ') + 1);
    expected.push_back(region);
    for (const std::string& row : Query("SELECT CUSTOMER, AMOUNT FROM @ WHERE REGION = '" + region +
                                        "' ORDER BY CUSTOMER")) {
      expected.push_back(
          EndingIn("  " + row.substr(0, row.find(' ')), 16, row.substr(row.find(' ') + 1)));
    }
    expected.push_back(EndingIn("", 16, sum));
  }
  ASSERT_EQ(expected.size(), 7u);  // EAST with two customers, NORTH with one

  constexpr std::uint8_t kComputedAhead = 0x10;
  constexpr int kRegionSum = 6;
  constexpr double kAtLeast = 200;
  std::string criteria;  // REGION_SUM > 200
  zdk::ByteWriter(criteria).U8(32).U16(kRegionSum).U8(3).U8(35).F64(kAtLeast).U8(42).U8(0);
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored criteria" : "the job's filter");
    const std::vector<std::string> job = {"RI_INCLUDE=O", "RI_FILTER=REGION_SUM > 200"};
    Write(
        7, 0,
        [&](ReportWriter& r) {
          r.CharacterPage();
          Columns(r, 0, 1, 3)
              .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
                     {.id = kRegionSum,
                      .kind = kTotal,
                      .flags = kComputedAhead,
                      .line = 2,
                      .position = 12,
                      .width = 5})
              .Sort(0, kRegion)
              .Sort(1, kCustomer)
              .Group(0, kRegion);
          if (stored) r.Record(RecordType::Selection, criteria);
          r.Record(RecordType::PrintDetails, "\x02")
              .Bands({GroupHeader(0), Band::Detail, GroupFooter(0)});
        },
        stored ? std::vector<std::string>{} : job);
    EXPECT_EQ(RunPages(), Pages({expected}));
  }
}

// Stored criteria of each kind, which the data source applies where it can and the runtime
// applies again: the records printed are those that SQL's own condition gives.
TEST_P(ReportLayout, StoredCriteriaSelectWhatTheirConditionSays) {
  Table("REGION varchar(10), CUSTOMER varchar(20), AMOUNT integer",
        "('WEST', 'Ames', 120), ('EAST', 'Cole', 75), ('WEST', 'Bell', 30), "
        "('EAST', 'Dunn', 200), ('WEST', 'Ames', 20), ('NORTH', 'O''Hara', 250), "
        "('EAST', 'Berg', 20)");
  // The stored code of one condition: the field, the operator and its values.
  struct Value {
    std::string text;
    double number = 0;
    bool isText = true;
  };
  const auto text = [](std::string value) { return Value{.text = std::move(value)}; };
  const auto number = [](double value) { return Value{.number = value, .isText = false}; };
  const auto condition = [](int field, SelectionOperator op, const std::vector<Value>& values) {
    std::string code;
    ByteWriter writer(code);
    writer.U8(32).U16(field).U8(static_cast<std::uint8_t>(op));
    for (const Value& value : values) {
      if (value.isText) {
        writer.U8(34).Text(value.text);
      } else {
        writer.U8(35).F64(value.number);
      }
    }
    writer.U8(42);
    return code;
  };
  using enum SelectionOperator;
  constexpr char kOr = 25;
  struct Case {
    std::string criteria;
    const char* where;
  };
  const Case cases[] = {
      {condition(kCustomer, Matches, {text("B*")}), "CUSTOMER LIKE 'B%'"},
      {condition(kCustomer, NotMatches, {text("*e*")}), "CUSTOMER NOT LIKE '%e%'"},
      {condition(kAmount, Between, {number(20), number(120)}), "AMOUNT BETWEEN 20 AND 120"},
      {condition(kAmount, NotBetween, {number(20), number(120)}), "AMOUNT NOT BETWEEN 20 AND 120"},
      {condition(kCustomer, InList, {text("Ames"), text("Dunn")}), "CUSTOMER IN ('Ames', 'Dunn')"},
      {condition(kCustomer, Equal, {text("O'Hara")}), "CUSTOMER = 'O''Hara'"},
      {condition(kRegion, Equal, {text("EAST")}) + kOr + condition(kAmount, Greater, {number(100)}),
       "REGION = 'EAST' OR AMOUNT > 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Write(7, 0, [&](ReportWriter& r) {
      r.CharacterPage();
      Columns(r, 3, 0, 3)
          .Sort(0, kCustomer)
          .Sort(1, kAmount)
          .Record(RecordType::Selection, c.criteria + '\0')
          .Record(RecordType::PrintDetails, "\x02")
          .Bands({Band::Detail});
    });
    std::vector<std::string> expected;
    for (const std::string& row : Query(std::string("SELECT CUSTOMER, AMOUNT FROM @ WHERE ") +
                                        c.where + " ORDER BY CUSTOMER, AMOUNT")) {
      expected.push_back(
          EndingIn("  " + row.substr(0, row.find(' ')), 16, row.substr(row.find(' ') + 1)));
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(RunPages(), Pages({expected}));
  }
}

// A date condition with parts left open, which only the runtime can apply: the 25th of every
// month of 1994, and, on or after the 25th of the month, any day of 1994.
TEST_P(ReportLayout, ADateWithOpenPartsSelectsEveryDateThatHasTheOthers) {
  Table("D date", "('1994-01-25'), ('1994-02-25'), ('1994-02-26'), ('1995-03-25'), ('1993-12-25')");
  struct Case {
    SelectionOperator op;
    PartialDate date;
    std::vector<std::string> printed;
  };
  const Case cases[] = {
      {SelectionOperator::Equal,
       {.year = 1994, .month = PartialDate::kAny, .day = 25},
       {"1994-01-25", "1994-02-25"}},
      {SelectionOperator::GreaterOrEqual,
       {.year = PartialDate::kAny, .month = PartialDate::kAny, .day = 26},
       {"1994-02-26"}},
      {SelectionOperator::NotEqual,
       {.year = 1994, .month = PartialDate::kAny, .day = PartialDate::kAny},
       {"1993-12-25", "1995-03-25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    std::string criteria;
    ByteWriter(criteria)
        .U8(32)
        .U16(1)
        .U8(static_cast<std::uint8_t>(c.op))
        .U8(36)
        .U32(static_cast<std::uint32_t>(PackPartialDate(c.date)))
        .U8(42)
        .U8(0);
    Write(7, 0, [&](ReportWriter& r) {
      r.CharacterPage().Master(TableName()).EachInItsOwnColumn();
      r.Column("D", {.id = 1, .kind = kDate, .format = 0x4010, .line = 0, .width = 12})
          .Sort(0, 1)
          .Record(RecordType::Selection, criteria)
          .Record(RecordType::PrintDetails, "\x02")
          .Bands({Band::Detail});
    });
    EXPECT_EQ(RunPages(), Pages({c.printed}));
  }
}

// The job's first and last page choose what is written; the pages before are laid out but left
// out of the file, and the run stops after the last.
TEST_P(ReportLayout, TheJobPrintsOnlyThePagesItAsksFor) {
  Write(7, 0,
        [&](ReportWriter& r) {
          r.CharacterPage(6);
          Columns(r, 1, 2, 0)
              .Sort(0, kRegion)
              .Sort(1, kCustomer)
              .Sort(2, kAmount)
              .Group(0, kRegion)
              .Record(RecordType::PrintDetails, "\x02")
              .Bands({Band::PageHeader, GroupHeader(0), Band::Detail, Band::PageFooter})
              .Text(0, 0, "Page")
              .Text(3, 0, "Foot");
        },
        {"RI_BEGPAGE=2", "RI_ENDPAGE=2"});
  const auto amount = [](std::string_view customer, std::string_view figure) {
    return EndingIn("  " + std::string(customer), 16, figure);
  };
  const ProgramResult result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(StatusValue(Status(), "RO_ECODE"), "N") << Status();
  EXPECT_EQ(PagesOf(Output(), 6), Pages({{EndingIn("Page", 22, "2"), "WEST", amount("Ames", "10"),
                                          amount("Ames", "120"), amount("Bell", "30"), "Foot"}}));
}

// A group field whose group prints its value once shows it on the group's first detail only, and
// again at the top of the next page.
TEST_P(ReportLayout, AGroupValuePrintsOnceInItsGroupAndPage) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage(6)
        .Master(TableName())
        .EachInItsOwnColumn()
        .Column("REGION", {.id = kRegion, .kind = kText, .line = 1, .width = 6})
        .Column("CUSTOMER", {.id = kCustomer, .kind = kText, .line = 1, .position = 6, .width = 6})
        .Column("AMOUNT", {.id = kAmount, .kind = kNumber, .line = 1, .position = 12, .width = 5})
        .Sort(0, kRegion)
        .Sort(1, kCustomer)
        .Sort(2, kAmount)
        .Group(0, kRegion, static_cast<std::uint8_t>(GroupFlag::PrintValueOnce))
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::PageHeader, Band::Detail, Band::PageFooter})
        .Text(0, 0, "Page")
        .Text(2, 0, "Foot");
  });
  const auto detail = [](std::string_view region, std::string_view customer,
                         std::string_view amount) {
    std::string line(region);
    line.resize(6, ' ');
    return EndingIn(line + std::string(customer), 16, amount);
  };
  EXPECT_EQ(RunPages(6), Pages({{"Page", detail("EAST", "Cole", "75"), detail("", "Dunn", "200"),
                                 detail("WEST", "Ames", "10"), detail("", "Ames", "120"), "Foot"},
                                {"Page", detail("WEST", "Bell", "30"), "", "", "", "Foot"}}));
}

// Totals of the figures of each group: a count taken once per group counts the groups, whether
// it counts the group field or the group's sum, and a sum of the group sums taken when each group
// is complete adds up to the grand total.
TEST_P(ReportLayout, TotalsOfGroupFiguresCountAndAddTheGroups) {
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .Master(TableName())
        .EachInItsOwnColumn()
        .Column("REGION", {.id = kRegion, .kind = kText, .line = 0, .width = 6})
        .Column("AMOUNT", {.id = kAmount, .kind = kNumber, .line = 1, .position = 6, .width = 5})
        .Total("REGION_SUM", kAmount, TotalKind::Sum, 0,
               {.id = 6, .kind = kTotal, .line = 2, .position = 6, .width = 5})
        .Total("REGIONS", kRegion, TotalKind::Count, kReportLevel,
               {.id = 7, .kind = kTotal, .line = 3, .width = 3}, 0)
        .Total("SUMS", 6, TotalKind::Count, kReportLevel,
               {.id = 8, .kind = kTotal, .line = 3, .position = 4, .width = 3}, 0)
        .Total("SUM_OF_SUMS", 6, TotalKind::Sum, kReportLevel,
               {.id = 9, .kind = kTotal, .line = 3, .position = 8, .width = 5}, 0)
        .Sort(0, kRegion)
        .Sort(1, kAmount)
        .Group(0, kRegion)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0), Band::ReportFooter});
  });
  ASSERT_EQ(Query("SELECT COUNT(DISTINCT REGION), SUM(AMOUNT) FROM @"),
            std::vector<std::string>{"2 435"});
  const auto amount = [](std::string_view figure) { return EndingIn("", 10, figure); };
  EXPECT_EQ(RunPages(), Pages({{"EAST", amount("75"), amount("200"), amount("275"), "WEST",
                                amount("10"), amount("30"), amount("120"), amount("160"),
                                EndingIn(EndingIn(EndingIn("", 2, "2"), 6, "2"), 12, "435")}}));
}

// A logical group field breaks where its value turns: sorted by amount, the orders of 50 or less
// form one group and the larger ones the next, each footer counting its own.
TEST_P(ReportLayout, ALogicalGroupFieldBreaksWhereItsValueTurns) {
  constexpr int kLarge = 5;
  constexpr std::uint16_t kLogicalFormula = 0x8188;
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .Master(TableName())
        .EachInItsOwnColumn()
        .Calculated("LARGE", "AMOUNT > 50", {.id = kLarge, .kind = kLogicalFormula, .width = 3})
        .Column("AMOUNT", {.id = kAmount, .kind = kNumber, .line = 1, .position = 6, .width = 5})
        .Total("ORDERS", kAmount, TotalKind::Count, 0,
               {.id = 6, .kind = kTotal, .line = 2, .position = 6, .width = 5})
        .Sort(0, kAmount)
        .Group(0, kLarge)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({GroupHeader(0), Band::Detail, GroupFooter(0)})
        .Logicals("Yes", "No");
  });
  ASSERT_EQ(Query("SELECT SUM(CASE WHEN AMOUNT > 50 THEN 0 ELSE 1 END), "
                  "SUM(CASE WHEN AMOUNT > 50 THEN 1 ELSE 0 END) FROM @"),
            std::vector<std::string>{"2 3"});
  const auto amount = [](std::string_view figure) { return EndingIn("", 10, figure); };
  EXPECT_EQ(RunPages(), Pages({{"No", amount("10"), amount("30"), amount("2"), "Yes", amount("75"),
                                amount("120"), amount("200"), amount("3")}}));
}

// A line whose only field is empty or has no value prints nothing and takes no room.
TEST_P(ReportLayout, ALineThatPrintsNothingIsLeftOut) {
  Table("CUSTOMER varchar(20), NOTE varchar(10)", "('Ames', 'x'), ('Bell', ''), ('Cole', NULL)");
  Write(7, 0, [&](ReportWriter& r) {
    r.CharacterPage()
        .Master(TableName())
        .EachInItsOwnColumn()
        .Column("CUSTOMER", {.id = 1, .kind = kText, .line = 0, .width = 10})
        .Column("NOTE", {.id = 2, .kind = kText, .line = 1, .position = 2, .width = 5})
        .Sort(0, 1)
        .Record(RecordType::PrintDetails, "\x02")
        .Bands({Band::Detail, Band::Detail, Band::Detail})
        .Text(2, 0, "--");
  });
  EXPECT_EQ(RunPages(), Pages({{"Ames", "  x", "--", "Bell", "--", "Cole", "--"}}));
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, ReportLayout, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zdk::test
