/*
 * Feeds argument lists to ParseCommandLine and checks the fields, job source, row ids and logins
 * that come out. Parse supplies the program name and expects success, while a refused switch
 * leaves it as a RunEnded exception, which RunEndOf or FatalText catches so that its text can be
 * compared. The last test leaves parsing aside and sets statusPath directly, to check how
 * StatusFilePath combines it with the start directory.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/platform/scratch_directory.h"
#include "tests/shell/fatal_text.h"

namespace zdk {
namespace {

using test::FatalText;

CommandLine Parse(std::vector<std::string_view> arguments) {
  arguments.insert(arguments.begin(), "zdkrun");
  CommandLine line;
  EXPECT_TRUE(ParseCommandLine(arguments, line));
  return line;
}

TEST(CommandLine, TakesEverySwitchOnce) {
  // Switch letters count in either case. A directory gains a closing slash only where it lacks
  // one: "/rlib" gives "lib/", while "/Ddata/" stays "data/". The word "stray" is passed over
  // without a refusal.
  const CommandLine line =
      Parse({"/TTjob.ini", "/rlib", "/Ddata/", "/Ipics", "/Oout.txt", "/Uann", "/Psecret",
             "/csWarehouse", "/CUbob", "/cPpw", "/CDstock", "/h", "stray"});
  EXPECT_EQ(line.source, JobSource::ControlFile);
  EXPECT_EQ(line.sourcePath, "job.ini");
  EXPECT_EQ(line.libraryDirectory, "lib/");
  EXPECT_EQ(line.dataDirectory, "data/");
  EXPECT_EQ(line.pictureDirectory, "pics/");
  EXPECT_EQ(line.statusPath, "out.txt");
  EXPECT_EQ(line.reportLogin.user, "ann");
  EXPECT_EQ(line.reportLogin.password, "secret");
  EXPECT_EQ(line.tableDataSource, "Warehouse");
  EXPECT_EQ(line.tableLogin.user, "bob");
  EXPECT_EQ(line.tableLogin.password, "pw");
  EXPECT_EQ(line.tableDatabase, "stock");
  EXPECT_TRUE(line.silentWithoutRecords);
  // A bare /h sets silentWithoutRecords and does not start host mode, though the host switches
  // begin with the same letter.
  EXPECT_FALSE(line.host);
}

TEST(CommandLine, GivesTheControlTableItsOwnLoginWhereItHasOne) {
  const CommandLine both = Parse({"/Uann", "/Preport", "/CUbob", "/CPtable", "/CDstock"});
  EXPECT_EQ(ReportLogin(both).user, "ann");
  EXPECT_EQ(ReportLogin(both).password, "report");
  EXPECT_EQ(ReportLogin(both).database, "");
  EXPECT_EQ(TableLogin(both).user, "bob");
  EXPECT_EQ(TableLogin(both).password, "table");
  EXPECT_EQ(TableLogin(both).database, "stock");

  // With no /CU or /CP on the line, the control table falls back on the login given for the
  // reports.
  const CommandLine shared = Parse({"/Uann", "/Preport"});
  EXPECT_EQ(TableLogin(shared).user, "ann");
  EXPECT_EQ(TableLogin(shared).password, "report");
  // An empty /CP is a password of its own: no password at all.
  EXPECT_EQ(TableLogin(Parse({"/Preport", "/CP"})).password, "");
}

TEST(CommandLine, NamesOneJobSource) {
  EXPECT_EQ(Parse({"@jobs.lst"}).source, JobSource::ListFile);
  EXPECT_EQ(Parse({"@jobs.lst"}).sourcePath, "jobs.lst");
  // The letter after /T is not part of the name: each of these forms gives the table "orders".
  for (const char* table : {"/TBorders", "/tdorders", "/TNorders", "/TOorders", "/TSorders"}) {
    const CommandLine line = Parse({table});
    EXPECT_EQ(line.source, JobSource::ControlTable) << table;
    EXPECT_EQ(line.sourcePath, "orders") << table;
  }
  // Of the 40 characters given, 32 are kept: a longer data source name is cut, not refused.
  EXPECT_EQ(Parse({"/CS" + std::string(40, 'd')}).tableDataSource, std::string(32, 'd'));
}

TEST(CommandLine, TakesRowIdsOnlyForAControlTable) {
  // The 5 stands before the switch that makes ids meaningful and is still kept, so the order of
  // ids and source does not matter. The ids keep the order of the command line.
  EXPECT_EQ(Parse({"5", "/TDjobs", "7", "12"}).rowIds, (std::vector<int>{5, 7, 12}));
  EXPECT_TRUE(Parse({"/TTjob.ini", "5"}).rowIds.empty());
  EXPECT_TRUE(Parse({"@jobs.lst", "5"}).rowIds.empty());
}

TEST(CommandLine, StartsHostModeWithItsArgument) {
  const CommandLine line = Parse({"/HI3", "/hs99", "/HO"});
  ASSERT_TRUE(line.host);
  EXPECT_EQ(line.host->hostId, 3);
  EXPECT_EQ(line.host->hostArgument, 99);
  EXPECT_TRUE(line.host->writesStatusFile);
  EXPECT_EQ(line.host->linkModule, kHostLinkName);

  // Host mode without /HS is answered by a false return and not by a fatal message, so Parse,
  // which expects true, cannot be used here.
  const std::vector<std::string_view> withoutArgument = {"zdkrun", "/HI3"};
  CommandLine unstarted;
  EXPECT_FALSE(ParseCommandLine(withoutArgument, unstarted));
  EXPECT_FALSE(unstarted.host);
}

struct Refusal {
  std::vector<std::string_view> arguments;
  Message message;
  // Fills the place that the message leaves for a noun; empty for a message that takes none.
  std::optional<Message> what;
};

TEST(CommandLine, RefusesEachBadOrRepeatedSwitch) {
  // Where two job sources clash, the noun follows the second one: "@a" then "/TTb" names
  // TheJobSource, but "/TDa" then "@b" names TheJobList. "/CPa" with "/cpb" shows that a repeat is
  // noticed across upper and lower case.
  const std::vector<Refusal> refusals = {
      {{"/CDa", "/CDb"}, Message::GivenTwice, Message::TheDatabase},
      {{"/CPa", "/cpb"}, Message::GivenTwice, Message::ThePassword},
      {{"/CSa", "/CSb"}, Message::GivenTwice, Message::TheDataSource},
      {{"/CS"}, Message::NoDataSourceName, {}},
      {{"/CUa", "/CUb"}, Message::GivenTwice, Message::TheUser},
      {{"/CX"}, Message::BadSwitch, {}},
      {{"/C"}, Message::BadSwitch, {}},
      {{"/Da", "/Db"}, Message::GivenTwice, Message::TheDataDirectory},
      {{"/H", "/H"}, Message::BadSwitch, {}},
      {{"/HI1", "/HI2"}, Message::BadSwitch, {}},
      {{"/HIone"}, Message::BadSwitch, {}},
      {{"/HO", "/HO"}, Message::BadSwitch, {}},
      {{"/HOx"}, Message::BadSwitch, {}},
      {{"/HS1", "/HS2"}, Message::BadSwitch, {}},
      {{"/HX"}, Message::BadSwitch, {}},
      {{"/Ia", "/Ib"}, Message::PictureDirectoryTwice, {}},
      {{"/Oa", "/Ob"}, Message::StatusFileTwice, {}},
      {{"/Pa", "/pb"}, Message::GivenTwice, Message::ThePassword},
      {{"/Ra", "/Rb"}, Message::LibraryDirectoryTwice, {}},
      {{"/S"}, Message::ServerSwitchRefused, {}},
      {{"/sdb"}, Message::ServerSwitchRefused, {}},
      {{"/TTa", "/TTb"}, Message::GivenTwice, Message::TheJobSource},
      {{"@a", "/TTb"}, Message::GivenTwice, Message::TheJobSource},
      {{"/TDa", "@b"}, Message::GivenTwice, Message::TheJobList},
      {{"/TXa"}, Message::GivenTwice, Message::TheJobSource},
      {{"/T"}, Message::GivenTwice, Message::TheJobSource},
      {{"/TD"}, Message::NoControlTableName, {}},
      {{"/Ua", "/Ub"}, Message::GivenTwice, Message::TheUser},
      {{"/Z"}, Message::BadSwitch, {}},
      {{"/"}, Message::BadSwitch, {}},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(testing::PrintToString(refusal.arguments));
    const std::string expected = refusal.what ? FormatMessage(refusal.message, {*refusal.what})
                                              : FormatMessage(refusal.message, {});
    const RunEnded ended = test::RunEndOf([&] { Parse(refusal.arguments); });
    EXPECT_EQ(ended.text, expected);
    EXPECT_TRUE(ended.unrecorded) << "a refusal comes before the status file";
  }
}

TEST(CommandLine, NeverShowsAPassword) {
  // Both values share the word "secret", so one search shows that neither the first nor the second
  // password is quoted in the refusal.
  const std::string text = FatalText([] { Parse({"/Psecret1", "/Psecret2"}); });
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(FatalText([] {
              Parse({"/CPsecret1", "/CPsecret2"});
            }).find("secret"),
            std::string::npos);
}

TEST(CommandLine, PutsTheStatusFileWhereOAsks) {
  const test::ScratchDirectory scratch;
  const std::string start = scratch.Path() + "/";
  CommandLine line;
  EXPECT_EQ(StatusFilePath(line, start), start + "zdkrun.out");
  // An existing directory gets the default file name with or without a closing slash. Passing
  // "/elsewhere/" shows that the start directory plays no part once the path is absolute.
  line.statusPath = scratch.Path();
  EXPECT_EQ(StatusFilePath(line, "/elsewhere/"), start + "zdkrun.out");
  line.statusPath = scratch.Path() + "/";
  EXPECT_EQ(StatusFilePath(line, "/elsewhere/"), start + "zdkrun.out");
  line.statusPath = "result.txt";
  EXPECT_EQ(StatusFilePath(line, start), start + "result.txt");
  line.statusPath = "/results/run1.txt";
  EXPECT_EQ(StatusFilePath(line, start), "/results/run1.txt");
}

}  // namespace
}  // namespace zdk
