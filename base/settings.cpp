/*
 * Gathers the settings of the process from several INI files into one Settings, with a default at
 * hand for what a file leaves out. LoadRuntimeSettings fixes the program and start directories
 * first, because the link file is found through the former, and then reads the link file, the
 * national settings, the program's own settings and the collation. ReadSettingsFiles can run again
 * on the same object and overwrites what it read before, including directories set in between.
 */
#include "base/settings.h"

#include <algorithm>
#include <string_view>

#include "base/messages.h"
#include "platform/os/path.h"
#include "platform/os/profile.h"

namespace zdk {
namespace {

// The room that each setting had; a longer value is cut to it.
constexpr std::size_t kPathRoom = 260;
constexpr std::size_t kLongestDirectory = 114;
constexpr std::size_t kMemoExtensionRoom = 3;
constexpr std::size_t kColumnNameRoom = 42;
constexpr std::size_t kDatePictureRoom = 79;
constexpr std::size_t kCurrencyRoom = 15;

// Marks an absent revision, so a file that really says -1 is treated as if it said nothing.
constexpr int kNoRevision = -1;
constexpr int kDefaultRevision = 2;
constexpr int kDefaultSortPool = 60000;

// Where "iCurrency" puts the currency text, and whether a blank stands between.
enum class CurrencyPlacement { Before = 0, After = 1, BeforeWithBlank = 2, AfterWithBlank = 3 };

// Some long date pictures start with an empty quoted blank, which shows nothing.
constexpr std::string_view kQuotedBlank = "' '";

// Counts in chars, that is bytes, not in visible letters.
std::string Cut(std::string text, std::size_t room) {
  if (text.size() > room) text.resize(room);
  return text;
}

// An empty directory would turn into "/", the root, so callers choose their fallback before they
// call this.
std::string WithSeparator(std::string directory) {
  if (directory.empty() || !os::IsSeparator(directory.back())) directory += '/';
  return directory;
}

std::string ReadDirectory(const os::Profile& profile, std::string_view key, std::string_view absent,
                          Message tooLong) {
  // The cut to 260 leaves an overlong path still above the limit of 114, so it cannot slip
  // through: 115 and 400 characters both reach the fatal message.
  std::string directory = Cut(profile.Text("Defaults", key, absent), kPathRoom);
  if (directory.size() > kLongestDirectory) FatalWarning(tooLong);
  return directory;
}

char FirstOr(const std::string& text, char absent) { return text.empty() ? absent : text.front(); }

void ReadDataSourceSettings(const os::Profile& profile, Settings& settings) {
  settings.alwaysUseSameDataSource =
      profile.Integer("Defaults", "ReadReportAlwaysUseSameDS", 0) != 0;
}

void ReadDictionarySettings(const os::Profile& profile, DictionarySettings& dictionary) {
  constexpr std::string_view kSection = "Data Dictionary";
  dictionary.table = Cut(profile.Text(kSection, "DataDict"), kPathRoom);
  dictionary.index = Cut(profile.Text(kSection, "DataDictIndex"), kPathRoom);
  // The key is also its own default, so a column keeps its standard name unless the file gives
  // another.
  const auto column = [&](std::string_view key) {
    return Cut(profile.Text(kSection, key, key), kColumnNameRoom);
  };
  dictionary.tableNameColumn = column("TABLE_NAME");
  dictionary.fieldNameColumn = column("FIELD_NAME");
  dictionary.securityColumn = column("SECURITY");
  dictionary.commentColumn = column("COMMENT");
  dictionary.extendedColumn = column("EXTENDED");
  dictionary.formulaColumn = column("FORMULA");
  dictionary.fieldHideColumn = column("FIELD_HIDE");
  dictionary.filterHideColumn = column("FILTR_HIDE");
  dictionary.listHideColumn = column("INST_HIDE");
}

void ReadDateSettings(const os::Profile& win, FormatSettings& formats) {
  formats.shortDateFormat = Cut(win.Text("intl", "sShortDate", "M/D/Y"), kDatePictureRoom);
  std::string longDate = Cut(win.Text("intl", "sLongDate", "MMMM d, yyyy"), kDatePictureRoom);
  // Taken off after the cut, so such a picture keeps at most 76 of its 79 characters. "' 'MMMM d"
  // becomes "MMMM d".
  if (longDate.starts_with(kQuotedBlank)) longDate.erase(0, kQuotedBlank.size());
  formats.longDateFormat = std::move(longDate);
}

void ReadNumberSettings(const os::Profile& win, FormatSettings& formats) {
  formats.decimalSeparator = FirstOr(win.Text("intl", "sDecimal"), '.');
  formats.thousandSeparator = FirstOr(win.Text("intl", "sThousand"), ',');
  // A number outside 0 to 3 matches none of the tests below, which puts the currency text after
  // the amount without a blank.
  const auto placement = static_cast<CurrencyPlacement>(win.Integer("intl", "iCurrency", 0));
  std::string currency = Cut(win.Text("intl", "sCurrency", "$"), kCurrencyRoom);
  // The blank becomes part of the text, so whoever writes an amount needs only currencyBefore.
  // With "$", 3 gives " $" after the amount and 2 gives "$ " before it. It is added after the cut
  // and can make the text 16 characters long.
  if (placement == CurrencyPlacement::AfterWithBlank) currency.insert(0, 1, ' ');
  if (placement == CurrencyPlacement::BeforeWithBlank) currency += ' ';
  formats.currencyText = std::move(currency);
  formats.currencyBefore =
      placement == CurrencyPlacement::Before || placement == CurrencyPlacement::BeforeWithBlank;
}

}  // namespace

int FormatSettings::LogicalTextWidth() const {
  return static_cast<int>(std::max(trueText.size(), falseText.size()));
}

// Worked out at each call, so a data directory set later, as from the command line, counts at
// once.
std::string Settings::GetDataDirectory() const {
  return WithSeparator(dataDirectory.empty() ? startDirectory : dataDirectory);
}

std::string Settings::GetLibraryDirectory() const {
  return WithSeparator(libraryDirectory.empty() ? startDirectory : libraryDirectory);
}

void ReadMeasureSettings(Settings& settings) {
  const os::Profile win = os::Profile::ReadSettings("WIN.INI");
  // Only 0 means metric; any other number, like a missing key, means inches.
  settings.measureSystem =
      win.Integer("intl", "iMeasure", 1) == 0 ? MeasureSystem::Metric : MeasureSystem::Inch;
  ReadDateSettings(win, settings.formats);
  // Clamped before the cast, which would otherwise wrap: 256 would become 0 instead of 255.
  settings.formats.negativeFormat =
      static_cast<std::uint8_t>(std::clamp(win.Integer("intl", "iNegCurr", 0), 0, 255));
  ReadNumberSettings(win, settings.formats);
}

void ReadSettingsFiles(Settings& settings) {
  const os::Profile zdk = os::Profile::ReadSettings("ZDK.INI");
  // The directories first: the picture and library directories default to the data directory.
  settings.dataDirectory = ReadDirectory(zdk, "DataDir", "", Message::DataDirTooLong);
  // An absent key takes the data directory just read, so DataDir has to be settled before this and
  // the next call.
  settings.pictureDirectory =
      ReadDirectory(zdk, "ImgDir", settings.dataDirectory, Message::ImgDirTooLong);
  settings.libraryDirectory =
      ReadDirectory(zdk, "LibDir", settings.dataDirectory, Message::LibDirTooLong);
  settings.memoExtension = Cut(zdk.Text("Defaults", "MemExt"), kMemoExtensionRoom);
  ReadDictionarySettings(zdk, settings.dictionary);
  settings.charRaw = zdk.Integer("Special", "CharRaw", 0) != 0;
  settings.asciiEditor = zdk.Integer("Special", "AsciiEditor", 1) != 0;
  settings.sortPoolSize = zdk.Integer("Special", "SortPoolSize", kDefaultSortPool);
  settings.previewWindowColour = zdk.Integer("Preferences", "PrevWinClr", 0) != 0;

  const os::Profile zovar = os::Profile::ReadSettings("ZOVAR.INI");
  settings.libraryRevision = zovar.Integer("ZDK", "Revision", kNoRevision);
  // The section "ZDK" goes first, "ZOVAR" is asked only when that has no revision, and 2 is the
  // last resort.
  if (settings.libraryRevision == kNoRevision) {
    settings.libraryRevision = zovar.Integer("ZOVAR", "Revision", kDefaultRevision);
  }
  ReadDataSourceSettings(zdk, settings);
}

Settings LoadRuntimeSettings() {
  Settings settings;
  settings.programDirectory = os::ProgramDirectory();
  settings.startDirectory = os::CurrentDirectory();
  // The link file names the directory of the user-defined functions.
  const os::Profile link = os::Profile::Read(settings.programDirectory + "ZDKLink.ini");
  const std::string linkDirectory = Cut(link.Text("ZDKLink", "ZDKLink"), kPathRoom);
  // The fallback already ends with a separator, so only a directory from the file needs
  // WithSeparator.
  settings.linkDirectory =
      linkDirectory.empty() ? settings.programDirectory : WithSeparator(linkDirectory);
  ReadMeasureSettings(settings);
  ReadSettingsFiles(settings);
  settings.collation = LoadCollation();
  return settings;
}

}  // namespace zdk
