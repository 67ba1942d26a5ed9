// What holds for the whole process: directories, the settings files, and the collation.

#pragma once

#include <cstdint>
#include <string>

#include "base/collation.h"

namespace zdk {

enum class MeasureSystem : std::uint8_t { Metric = 0, Inch = 1 };

// How values are written. They start as the national settings; a report may bring its own.
struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  std::string currencyText = "$";
  bool currencyBefore = true;
  std::string trueText = "T";
  std::string falseText = "F";
  std::string longDateFormat = "MMMM d, yyyy";
  std::string shortDateFormat = "M/D/Y";
  std::uint8_t negativeFormat = 0;  // as "iNegCurr"
  std::uint8_t formatByte3 = 0;     // the date order of a character-cell report

  // The longer of the two texts for logical values.
  int LogicalTextWidth() const;
};

// Where the data dictionary is, and what its columns are called.
struct DictionarySettings {
  std::string table;
  std::string index;
  std::string tableNameColumn = "TABLE_NAME";
  std::string fieldNameColumn = "FIELD_NAME";
  std::string securityColumn = "SECURITY";
  std::string commentColumn = "COMMENT";
  std::string extendedColumn = "EXTENDED";
  std::string formulaColumn = "FORMULA";
  std::string fieldHideColumn = "FIELD_HIDE";
  std::string filterHideColumn = "FILTR_HIDE";
  std::string listHideColumn = "INST_HIDE";
};

struct Settings {
  // These three end with a separator.
  std::string programDirectory;
  std::string linkDirectory;  // holds the user-defined functions
  std::string startDirectory;

  // Empty when neither ZDK.INI nor the command line names them.
  std::string dataDirectory;
  std::string pictureDirectory;
  std::string libraryDirectory;

  std::string memoExtension;
  bool alwaysUseSameDataSource = false;
  DictionarySettings dictionary;
  bool charRaw = false;
  bool asciiEditor = true;
  int sortPoolSize = 60000;
  bool previewWindowColour = false;
  int libraryRevision = 2;  // of the database library's settings, from ZOVAR.INI

  MeasureSystem measureSystem = MeasureSystem::Inch;
  FormatSettings formats;
  Collation collation;

  // The directory, or the start directory in its place, ending with a separator.
  std::string GetDataDirectory() const;
  std::string GetLibraryDirectory() const;
};

// Reads the link file, WIN.INI, ZDK.INI, ZOVAR.INI and ZDK.SRT. A directory in ZDK.INI that is
// longer than 114 characters is fatal.
Settings LoadRuntimeSettings();

// ZDK.INI and ZOVAR.INI again, as once the command line has been read; the directories that it
// names replace these afterwards.
void ReadSettingsFiles(Settings& settings);

// The measure system and the formats of WIN.INI section "intl".
void ReadMeasureSettings(Settings& settings);

}  // namespace zdk
