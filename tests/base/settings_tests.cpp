/*
 * Checks how the runtime settings are put together from the INI files and the sort file of two
 * directories, and which defaults stand where a file or key is absent. Each test gets fresh
 * directories from the fixture, writes the files it needs there and then loads. The fixture
 * redirects the XDG_CONFIG_HOME variable and the program directory, which belong to the whole
 * process, so it puts both back afterwards. Files must be written before the load that is meant to
 * see them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/messages.h"
#include "base/settings.h"
#include "platform/os/path.h"

namespace zdk {
namespace {

// A settings directory ($XDG_CONFIG_HOME/zdk) and a program directory of the test's own, both
// empty at first.
class SettingsTest : public testing::Test {
 protected:
  // Sets up both directories before any test body runs. The order matters: the old variable and
  // the old program directory are saved before they are replaced.
  SettingsTest() {
    std::random_device random;
    do {
      // create_directory returns false when the name already exists, so the loop draws another
      // number until the directory is newly made. That matters because the destructor deletes the
      // whole tree.
      root_ = std::filesystem::temp_directory_path() / ("zdk-settings-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(root_));
    std::filesystem::create_directories(root_ / "config" / "zdk");
    std::filesystem::create_directories(root_ / "program");
    // The value is copied, since the pointer from getenv need not survive the setenv that follows.
    // An unset variable leaves oldConfig_ without a value, which is different from one set to an
    // empty text.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    oldProgram_ = os::ProgramDirectory();
    os::SetProgramDirectory((root_ / "program").string());
  }
  // Puts the process-wide state back before the directories go, so that later tests in the same
  // process don't look into a deleted tree.
  ~SettingsTest() override {
    os::SetProgramDirectory(oldProgram_);
    if (oldConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(root_);
  }

  // Replaces the whole file if it exists, which lets a test write the same name again with other
  // contents. Binary mode keeps bytes such as 0xE4 and the line ends as they are given.
  void WriteSetting(std::string_view name, std::string_view text) {
    std::ofstream(root_ / "config" / "zdk" / name, std::ios::binary) << text;
  }
  void WriteProgramFile(std::string_view name, std::string_view text) {
    std::ofstream(root_ / "program" / name, std::ios::binary) << text;
  }
  // Ends in a slash because the loaded settings carry their program directory that way.
  std::string ProgramDirectory() const { return (root_ / "program").string() + "/"; }

  // Turns a load that ends the run into its message. "loaded" stands for a load that came through,
  // so one comparison covers both outcomes.
  static std::string LoadFailure() {
    try {
      LoadRuntimeSettings();
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    return "loaded";
  }

 private:
  std::filesystem::path root_;
  std::optional<std::string> oldConfig_;
  std::string oldProgram_;
};

TEST_F(SettingsTest, MissingFilesGiveTheDefaults) {
  const Settings settings = LoadRuntimeSettings();
  EXPECT_EQ(settings.programDirectory, ProgramDirectory());
  EXPECT_EQ(settings.linkDirectory, ProgramDirectory());
  EXPECT_EQ(settings.startDirectory, os::CurrentDirectory());
  // The plain members stay empty when nothing was configured; the getters below put the start
  // directory in their place. Code that reads the member directly has to expect the empty text.
  EXPECT_EQ(settings.dataDirectory, "");
  EXPECT_EQ(settings.pictureDirectory, "");
  EXPECT_EQ(settings.libraryDirectory, "");
  EXPECT_EQ(settings.GetDataDirectory(), settings.startDirectory);
  EXPECT_EQ(settings.GetLibraryDirectory(), settings.startDirectory);
  EXPECT_EQ(settings.memoExtension, "");
  EXPECT_FALSE(settings.alwaysUseSameDataSource);
  EXPECT_EQ(settings.dictionary.table, "");
  EXPECT_EQ(settings.dictionary.filterHideColumn, "FILTR_HIDE");
  EXPECT_FALSE(settings.charRaw);
  EXPECT_TRUE(settings.asciiEditor);
  EXPECT_EQ(settings.sortPoolSize, 60000);
  EXPECT_FALSE(settings.previewWindowColour);
  EXPECT_EQ(settings.libraryRevision, 2);
  EXPECT_EQ(settings.measureSystem, MeasureSystem::Inch);
  EXPECT_EQ(settings.formats.decimalSeparator, '.');
  EXPECT_EQ(settings.formats.thousandSeparator, ',');
  EXPECT_EQ(settings.formats.currencyText, "$");
  EXPECT_TRUE(settings.formats.currencyBefore);
  EXPECT_EQ(settings.formats.shortDateFormat, "M/D/Y");
  EXPECT_EQ(settings.formats.longDateFormat, "MMMM d, yyyy");
  EXPECT_EQ(settings.formats.negativeFormat, 0);
  EXPECT_EQ(settings.formats.LogicalTextWidth(), 1);
  EXPECT_FALSE(settings.collation.IsLoaded());
}

TEST_F(SettingsTest, ReadsEveryFile) {
  // The name is in lower case here and in upper case in other tests, and both must be found. Some
  // values are too long on purpose: the memo extension DBTX is cut to DBT, and the 50 characters
  // for the comment column to 42.
  WriteSetting("zdk.ini",
               "[Defaults]\nDataDir=/srv/data\nLibDir=/srv/reports\nMemExt=DBTX\n"
               "ReadReportAlwaysUseSameDS=1\n"
               "[Data Dictionary]\nDataDict=/srv/dict.dbf\nTABLE_NAME=TNAME\n"
               "COMMENT=" +
                   std::string(50, 'C') +
                   "\n"
                   "[Special]\nCharRaw=1\nAsciiEditor=0\nSortPoolSize=1000\n"
                   "[Preferences]\nPrevWinClr=1\n");
  // The long date begins with a quoted blank, which must be gone from the loaded format. Currency
  // placement 3 puts the text behind the amount with a blank between, hence " DM" below.
  WriteSetting("WIN.INI",
               "[intl]\niMeasure=0\nsShortDate=dd.MM.yyyy\nsLongDate=' 'dddd, d. MMMM yyyy\n"
               "iNegCurr=5\nsDecimal=,\nsThousand=.\niCurrency=3\nsCurrency=DM\n");
  WriteSetting("ZOVAR.INI", "[ZOVAR]\nRevision=3\n");
  WriteProgramFile("ZDKLink.ini", "[ZDKLink]\nZDKLink=/srv/functions\n");
  WriteProgramFile("ZDK.SRT", "SRTCHARS=ANSI\nDBCHARS=ANSI\na = \xE4\n");

  const Settings settings = LoadRuntimeSettings();
  // The link directory gets its closing slash when loaded. The data directory is kept as written,
  // and only GetDataDirectory adds the slash.
  EXPECT_EQ(settings.linkDirectory, "/srv/functions/");
  EXPECT_EQ(settings.dataDirectory, "/srv/data");
  EXPECT_EQ(settings.pictureDirectory, "/srv/data");  // the data directory stands in
  EXPECT_EQ(settings.libraryDirectory, "/srv/reports");
  EXPECT_EQ(settings.GetDataDirectory(), "/srv/data/");
  EXPECT_EQ(settings.memoExtension, "DBT");
  EXPECT_TRUE(settings.alwaysUseSameDataSource);
  EXPECT_EQ(settings.dictionary.table, "/srv/dict.dbf");
  EXPECT_EQ(settings.dictionary.tableNameColumn, "TNAME");
  EXPECT_EQ(settings.dictionary.commentColumn, std::string(42, 'C'));
  // A key left out of a section that is present keeps its default; only the columns named in the
  // file change.
  EXPECT_EQ(settings.dictionary.fieldNameColumn, "FIELD_NAME");
  EXPECT_TRUE(settings.charRaw);
  EXPECT_FALSE(settings.asciiEditor);
  EXPECT_EQ(settings.sortPoolSize, 1000);
  EXPECT_TRUE(settings.previewWindowColour);
  EXPECT_EQ(settings.libraryRevision, 3);  // ZOVAR's own section, as ZDK has none
  EXPECT_EQ(settings.measureSystem, MeasureSystem::Metric);
  EXPECT_EQ(settings.formats.shortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(settings.formats.longDateFormat, "dddd, d. MMMM yyyy");
  EXPECT_EQ(settings.formats.negativeFormat, 5);
  EXPECT_EQ(settings.formats.decimalSeparator, ',');
  EXPECT_EQ(settings.formats.thousandSeparator, '.');
  EXPECT_EQ(settings.formats.currencyText, " DM");
  EXPECT_FALSE(settings.formats.currencyBefore);
  EXPECT_TRUE(settings.collation.IsLoaded());
  EXPECT_TRUE(settings.collation.switches.databaseIsAnsi);
}

TEST_F(SettingsTest, ProgramDirectoryFilesStandInForMissingOnes) {
  WriteProgramFile("ZDK.INI", "[Special]\nSortPoolSize=2000\n");
  // With both sections present the ZDK one wins, so the revision is 5 and not 3.
  WriteProgramFile("ZOVAR.INI", "[ZDK]\nRevision=5\n[ZOVAR]\nRevision=3\n");
  Settings settings = LoadRuntimeSettings();
  EXPECT_EQ(settings.sortPoolSize, 2000);
  EXPECT_EQ(settings.libraryRevision, 5);

  // The settings directory's file wins, and reading again sees its changes.
  WriteSetting("ZDK.INI", "[Special]\nSortPoolSize=3000\n");
  // A revision of -1 in the ZDK section counts as none given, so the search goes on to the ZOVAR
  // section and finds 4.
  WriteSetting("ZOVAR.INI", "[ZDK]\nRevision=-1\n[ZOVAR]\nRevision=4\n");
  // Reads into the settings already loaded, so the values 2000 and 5 from the first load must be
  // overwritten.
  ReadSettingsFiles(settings);
  EXPECT_EQ(settings.sortPoolSize, 3000);
  EXPECT_EQ(settings.libraryRevision, 4);
}

TEST_F(SettingsTest, CurrencyPlacement) {
  struct Case {
    int placement;
    std::string_view text;
    bool before;
  };
  // Even placements put the currency before the amount and odd ones behind it; 2 and 3 add a blank
  // on the side of the amount. The blank becomes part of the text, so whoever prints it need not
  // know the placement.
  for (const Case& c :
       {Case{0, "DM", true}, Case{1, "DM", false}, Case{2, "DM ", true}, Case{3, " DM", false}}) {
    WriteSetting("WIN.INI",
                 "[intl]\niCurrency=" + std::to_string(c.placement) + "\nsCurrency=DM\n");
    Settings settings;
    // Only the measure settings are read here, into a new object for each case, so nothing carries
    // over from the case before.
    ReadMeasureSettings(settings);
    EXPECT_EQ(settings.formats.currencyText, c.text) << c.placement;
    EXPECT_EQ(settings.formats.currencyBefore, c.before) << c.placement;
  }
}

TEST_F(SettingsTest, LongDirectoriesAreFatal) {
  // 114 characters is the longest directory accepted, and one more ends the run with a message
  // that names the key.
  const std::string longest(114, 'd');
  const std::string tooLong(115, 'd');
  struct Case {
    std::string zdkIni, expected;
  };
  for (const Case& c : {
           // The picture directory is given here, so the data directory is tested at its limit
           // without also standing in for it.
           Case{"DataDir=" + longest + "\nImgDir=/p\nLibDir=/l\n", "loaded"},
           Case{"DataDir=" + tooLong, "DataDir in ZDK.INI is longer than 114 characters."},
           Case{"ImgDir=" + tooLong, "ImgDir in ZDK.INI is longer than 114 characters."},
           Case{"LibDir=" + tooLong, "LibDir in ZDK.INI is longer than 114 characters."},
           Case{"DataDir=" + longest + "\nLibDir=/l\n",
                "loaded"},  // the picture directory takes the data directory as it is
       }) {
    WriteSetting("ZDK.INI", "[Defaults]\n" + c.zdkIni + "\n");
    EXPECT_EQ(LoadFailure(), c.expected) << c.zdkIni.substr(0, 8);
  }
}

}  // namespace
}  // namespace zdk
