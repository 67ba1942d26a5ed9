// One job: which report to run, and how. Each job gets a fresh object, so it inherits nothing.

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/parameter_list.h"

namespace zdk {

constexpr int kMaxSortKeys = 8;
constexpr int kMaxGroups = 8;
constexpr int kMaxAliases = 98;
constexpr std::int32_t kLastPossiblePage = 999'999'999;

// RI_PRINTER. The codes 2 to 8 mean the same as Printer.
enum class Destination {
  ExportDialog = -5,
  Worksheet = -4,
  Xbase = -3,
  Preview = -2,
  Text = -1,
  AsStored = 0,
  Printer = 1,  // never to a file
  Ask = 63,
};

// RI_INCLUDE.
enum class Inclusion : char {
  Stored = 'S',
  Everything = 'E',
  AskAfresh = 'I',
  Filter = 'O',
  AskFromStored = '?',
};

// RI_REPPICK.
enum class ReportPick : char { None = '\0', Once = 'R', Repeatedly = '?' };

// RI_CHKTIME.
enum class Checkpoint : char { Page = 'P', Report = 'R' };

// RI_ALIASn, n from 1 to kMaxAliases.
struct AliasOverride {
  int number = 0;
  std::string alias;
  std::string path;
};

// The RI_W settings of the preview window. A negative number leaves the choice to the runtime.
struct WindowSettings {
  int border = -1;
  int left = -1;
  int top = -1;
  int width = -1;
  int height = -1;
  bool controlMenu = true;
  bool maximizeBox = true;
  bool minimizeBox = true;
  int parent = 0;
};

// The files that a job names.
struct RunParameterBlock {
  std::string library;
  std::string master;
  std::string memo;
  std::string fontFile;
  std::string output;
};

struct Job {
  ParameterList parameters;
  int number = 0;            // in its source: 1 for one control file, the line of a list
  std::optional<int> rowId;  // RI_ID
  bool fromHost = false;

  std::string reportName;
  ReportPick reportPick = ReportPick::None;
  RunParameterBlock paths;

  std::string dataSource;
  std::string database;
  std::string replacement;
  std::vector<AliasOverride> aliases;
  Inclusion inclusion = Inclusion::Stored;
  std::string filter;  // only with Inclusion::Filter
  std::string where;
  std::array<std::string, kMaxSortKeys> sortOverrides;
  std::array<std::string, kMaxGroups> groupOverrides;

  Destination destination = Destination::AsStored;
  std::string exportType;         // RI_PRINTER when it names an export type
  std::string exportDestination;  // RI_EXPDST
  std::string printerName;
  std::string printerPort;
  int copies = 0;  // 0, here and for the pages, keeps the report's own
  std::int32_t firstPage = 0;
  std::int32_t lastPage = 0;
  bool offerTestPrint = false;
  bool appendOutput = false;

  bool displayErrors = false;
  bool showProgress = false;
  bool allowCancel = true;
  Checkpoint checkpoint = Checkpoint::Report;
  std::string windowTitle;
  WindowSettings window;
};

}  // namespace zdk
