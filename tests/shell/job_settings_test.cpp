#include "shell/job_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "tests/shell/fatal_text.h"

namespace zdk {
namespace {

using test::FatalText;

constexpr std::string_view kNamedReport = "RI_LIBRARY=/reports/sales.zl6\nRI_REPORT=Monthly\n";

Settings LibrarySettings() {
  Settings settings;
  settings.startDirectory = "/start/";
  settings.libraryDirectory = "/libraries/";
  return settings;
}

bool Read(std::string_view lines, Job& job) {
  const ParameterRead read = ReadControlText(lines);
  EXPECT_EQ(read.state, ListState::Ok) << lines;
  return ReadJobSettings(read.list, LibrarySettings(), job);
}

Job ReadNamed(std::string_view lines) {
  Job job;
  EXPECT_TRUE(Read(std::string(kNamedReport) + std::string(lines), job)) << lines;
  return job;
}

struct GoodCase {
  std::string lines;
  std::function<void(const Job&)> expect;
};

TEST(JobSettings, AcceptsEachKindOfValue) {
  const std::vector<GoodCase> cases = {
      {"",
       [](const Job& job) {
         EXPECT_EQ(job.copies, 0);
         EXPECT_EQ(job.checkpoint, Checkpoint::Report);
         EXPECT_EQ(job.inclusion, Inclusion::Stored);
         EXPECT_EQ(job.destination, Destination::AsStored);
         EXPECT_TRUE(job.allowCancel);
         EXPECT_EQ(job.window.height, -1);
         EXPECT_TRUE(job.window.maximizeBox);
         EXPECT_EQ(job.window.parent, 0);
       }},
      {"RI_COPIES=999", [](const Job& job) { EXPECT_EQ(job.copies, 999); }},
      {"RI_COPIES=", [](const Job& job) { EXPECT_EQ(job.copies, 0); }},
      {"RI_BEGPAGE=5",
       [](const Job& job) {
         EXPECT_EQ(job.firstPage, 5);
         EXPECT_EQ(job.lastPage, 0);
       }},
      {"RI_BEGPAGE=3\nRI_ENDPAGE=3", [](const Job& job) { EXPECT_EQ(job.lastPage, 3); }},
      // Only the first nine digits count.
      {"RI_ENDPAGE=1234567890", [](const Job& job) { EXPECT_EQ(job.lastPage, 123456789); }},
      {"RI_PRINTER=x", [](const Job& job) { EXPECT_EQ(job.destination, Destination::Xbase); }},
      {"RI_PRINTER=a", [](const Job& job) { EXPECT_EQ(job.destination, Destination::Text); }},
      {"RI_PRINTER=D", [](const Job& job) { EXPECT_EQ(job.destination, Destination::Preview); }},
      {"RI_PRINTER=w", [](const Job& job) { EXPECT_EQ(job.destination, Destination::Worksheet); }},
      {"RI_PRINTER=?", [](const Job& job) { EXPECT_EQ(job.destination, Destination::Ask); }},
      {"RI_PRINTER=8", [](const Job& job) { EXPECT_EQ(job.destination, Destination::Printer); }},
      {"RI_PRINTER=0", [](const Job& job) { EXPECT_EQ(job.destination, Destination::AsStored); }},
      {"RI_PRINTER=Sheets",
       [](const Job& job) {
         EXPECT_EQ(job.destination, Destination::AsStored);
         EXPECT_EQ(job.exportType, "Sheets");
       }},
      {"RI_CHKTIME=p", [](const Job& job) { EXPECT_EQ(job.checkpoint, Checkpoint::Page); }},
      {"RI_NOESC=t\nRI_WMAX=N\nRI_DISPERR=y",
       [](const Job& job) {
         EXPECT_FALSE(job.allowCancel);
         EXPECT_FALSE(job.window.maximizeBox);
         EXPECT_TRUE(job.displayErrors);
       }},
      {"RI_INCLUDE=o\nRI_FILTER=AMOUNT > 5",
       [](const Job& job) {
         EXPECT_EQ(job.inclusion, Inclusion::Filter);
         EXPECT_EQ(job.filter, "AMOUNT > 5");
       }},
      {"RI_INCLUDE=E\nRI_FILTER=AMOUNT > 5", [](const Job& job) { EXPECT_EQ(job.filter, ""); }},
      // A test print is offered only where the output can be seen first.
      {"RI_TEST=Y\nRI_OUTFILE=/out/a.prn\nRI_PRINTER=D",
       [](const Job& job) { EXPECT_TRUE(job.offerTestPrint); }},
      {"RI_TEST=Y\nRI_OUTFILE=/out/a.prn\nRI_PRINTER=P",
       [](const Job& job) { EXPECT_FALSE(job.offerTestPrint); }},
      {"RI_OUTFILE=C:\\OUT\\A.PRN",
       [](const Job& job) { EXPECT_EQ(job.paths.output, "C:\\OUT\\A.PRN"); }},
      {"RI_OUTFILE=OUT.TXT",
       [](const Job& job) {
         EXPECT_EQ(job.paths.output, os::JoinPath(os::CurrentDirectory(), "OUT.TXT"));
       }},
      {"RI_PRINTER=Sheets\nRI_EXPDST=f\nRI_OUTFILE=/out/a.xls",
       [](const Job& job) { EXPECT_EQ(job.exportDestination, "f"); }},
      {"RI_SORT1=-CUSTOMERS.NAME\nRI_SORT8=AMOUNT\nRI_GROUP2=REGION",
       [](const Job& job) {
         EXPECT_EQ(job.sortOverrides[0], "-CUSTOMERS.NAME");
         EXPECT_EQ(job.sortOverrides[7], "AMOUNT");
         EXPECT_EQ(job.groupOverrides[1], "REGION");
       }},
      {"RI_ALIAS3=CUST \t= \tC:\\DATA\\CUST.DBF\nRI_ALIAS0=A=B\nRI_ALIASX=A=B\nRI_ALIAS4=\n"
       "ri_alias98=LAST=/data/last.dbf",
       [](const Job& job) {
         ASSERT_EQ(job.aliases.size(), 2u);
         EXPECT_EQ(job.aliases[0].number, 3);
         EXPECT_EQ(job.aliases[0].alias, "CUST");
         EXPECT_EQ(job.aliases[0].path, "C:\\DATA\\CUST.DBF");
         EXPECT_EQ(job.aliases[1].number, 98);
         EXPECT_EQ(job.aliases[1].path, "/data/last.dbf");
       }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.lines);
    c.expect(ReadNamed(c.lines));
  }
}

struct RefusedCase {
  std::string lines;
  Message message;
  std::vector<std::string> values;
};

TEST(JobSettings, RefusesEachBadValueWithItsMessage) {
  const std::string tooLongName(31, 'N');
  const std::vector<RefusedCase> cases = {
      {"RI_COPIES=1000", Message::BadCopies, {"1000"}},
      {"RI_COPIES=5x", Message::BadParameter, {"RI_COPIES"}},
      {"RI_COPIES=-1", Message::BadParameter, {"RI_COPIES"}},
      {"RI_BEGPAGE=5\nRI_ENDPAGE=3", Message::BadPageRange, {"5", "3"}},
      {"RI_PRINTER=9", Message::BadDestination, {"9"}},
      {"RI_PRINTER=" + std::string(33, 'E'), Message::BadParameter, {"RI_PRINTER"}},
      {"RI_CHKTIME=x", Message::BadCheckpoint, {"X"}},
      {"RI_CHKTIME=PR", Message::BadCheckpoint, {"PR"}},
      {"RI_INCLUDE=Z", Message::BadInclude, {"Z"}},
      {"RI_INCLUDE=se", Message::BadInclude, {"se"}},
      {"RI_TEST=maybe", Message::BadParameter, {"RI_TEST"}},
      {"RI_WMIN=1", Message::BadParameter, {"RI_WMIN"}},
      {"RI_WTOP=-5", Message::BadParameter, {"RI_WTOP"}},
      {"RI_REPPICK=X", Message::BadParameter, {"RI_REPPICK"}},
      {"RI_OUTFILE=C:\\OUT\\", Message::BadOutputFile, {}},
      {"RI_OUTFILE=/out/", Message::BadOutputFile, {}},
      {"RI_OUTFILE=MY FILE.TXT", Message::BadOutputFile, {}},
      {"RI_PRINTER=Sheets\nRI_EXPDST=F", Message::ExportNeedsOutputFile, {}},
      {"RI_ALIAS3=CUST", Message::BadParameter, {"RI_ALIAS3"}},
      {"RI_ALIAS4=TOOLONGAL=x.dbf", Message::BadParameter, {"RI_ALIAS4"}},
      {"RI_ALIAS5=A=/" + std::string(260, 'p'), Message::BadParameter, {"RI_ALIAS5"}},
      {"RI_ALIAS99=A=B", Message::BadParameter, {"RI_ALIAS99"}},
      {"RI_SORT1=" + std::string(53, 's'), Message::BadParameter, {"RI_SORT1"}},
      {"RI_GROUP1=" + std::string(52, 'g'), Message::BadParameter, {"RI_GROUP1"}},
      {"RI_WTITLE=" + std::string(202, 't'), Message::BadParameter, {"RI_WTITLE"}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<MessageValue> values(c.values.begin(), c.values.end());
    const std::string expected = values.size() == 2
                                     ? FormatMessage(c.message, {values[0], values[1]})
                                 : values.size() == 1 ? FormatMessage(c.message, {values[0]})
                                                      : FormatMessage(c.message, {});
    EXPECT_EQ(FatalText([&] { ReadNamed(c.lines); }), expected);
  }
}

TEST(JobSettings, NeedsALibraryAndFindsItInTheLibraryDirectory) {
  Job job;
  EXPECT_EQ(FatalText([&] { Read("RI_REPORT=Monthly\n", job); }),
            FormatMessage(Message::NoLibraryNamed, {}));
  EXPECT_EQ(FatalText([&] { Read("RI_LIBRARY=\nRI_REPORT=Monthly\n", job); }),
            FormatMessage(Message::NoLibraryNamed, {}));

  Read("RI_LIBRARY=sales\nRI_REPORT=Monthly\n", job);
  EXPECT_EQ(job.paths.library, "/libraries/sales.ZL6");
  Read("RI_LIBRARY=C:sales.old\nRI_REPORT=Monthly\n", job);
  EXPECT_EQ(job.paths.library, "C:sales.old");
}

TEST(JobSettings, ChecksTheReportsSettingsOnlyWhenAReportIsNamed) {
  Job job;
  EXPECT_FALSE(Read("RI_LIBRARY=sales\nRI_DISPERR=Y\nRI_COPIES=1000\nRI_PRINTER=9\n", job));
  EXPECT_TRUE(job.displayErrors);
  EXPECT_EQ(job.copies, 0);

  Job picked;
  EXPECT_TRUE(Read("RI_LIBRARY=sales\nRI_REPPICK=?\n", picked));
  EXPECT_EQ(picked.reportPick, ReportPick::Repeatedly);
}

}  // namespace
}  // namespace zdk
