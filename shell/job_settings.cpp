/*
 * Turns a list of named text values into the typed fields of a Job. Small getters find a value,
 * check its length or form and end the run with a fatal message if it is bad; the readers above
 * them give the values their meaning. ReadJobSettings runs these in a fixed order, as some
 * settings are judged by others read before them, and stops early when no report is named or to be
 * picked. A missing parameter falls back to the default that its caller passes.
 */
#include "shell/job_settings.h"

#include <algorithm>
#include <charconv>

#include "base/messages.h"
#include "base/text.h"
#include "data/source/connections.h"
#include "platform/os/path.h"

namespace zdk {
namespace {

// The longest values, in characters.
constexpr std::size_t kMaxReplacement = 1024;
constexpr std::size_t kMaxReportName = 30;
constexpr std::size_t kMaxPrinterText = 41;
constexpr std::size_t kMaxWindowTitle = 201;
constexpr std::size_t kMaxExportDestination = 8;
constexpr std::size_t kMaxSortOverride = 52;
constexpr std::size_t kMaxGroupOverride = 51;
constexpr std::size_t kMaxLetterText = 260;  // a one-letter setting given at greater length
constexpr std::size_t kMaxAliasName = 8;
// Nine digits give at most 999999999, which fits a signed 32-bit number; ten might not.
constexpr std::size_t kMaxNumberDigits = 9;

constexpr int kMaxCopies = 999;
constexpr std::string_view kLibraryExtension = "ZL6";
constexpr std::string_view kExportToFile = "F";

// Null means that the name is not in the list, which the getters can tell from an empty value. The
// pointer leads into the list and holds as long as the list is unchanged.
const std::string* FindValue(const ParameterList& list, std::string_view name) {
  const ParameterNode* node = FindParameterNode(name, list);
  return node ? &node->value : nullptr;
}

[[noreturn]] void RefuseParameter(std::string_view name) {
  FatalErrorWithValue(Message::BadParameter, name);
}

// A setting of one letter, upper-cased, or empty. The caller decides what a longer value means.
std::string GetParamLetters(const ParameterList& list, std::string_view name) {
  return os::AnsiUpper(GetParamText(list, name, kMaxLetterText));
}

// Two or more characters are the name of an export type, kept as written, and the destination
// stays as stored. A single character is a code in either case: 'p' and '3' both give Printer. The
// empty value must be caught before front() is called on it.
Destination ReadDestination(const std::string& value, Job& job) {
  if (value.size() > 1) {
    job.exportType = value;
    return Destination::AsStored;
  }
  if (value.empty()) return Destination::AsStored;
  switch (os::AnsiUpper(value.front())) {
    case '?':
      return Destination::Ask;
    case 'A':
    case 'T':
      return Destination::Text;
    case 'D':
      return Destination::Preview;
    case 'X':
      return Destination::Xbase;
    case 'W':
      return Destination::Worksheet;
    case 'P':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
      return Destination::Printer;
    case '0':
      return Destination::AsStored;
    default:
      FatalErrorWithValue(Message::BadDestination, value);
  }
}

// The name is required, and it is tested before the join, which would otherwise make a path out of
// the directory alone. A name without a directory is looked for in the library directory of the
// settings.
std::string ReadLibraryPath(const ParameterList& list, const Settings& settings) {
  std::string library = GetParamText(list, "RI_LIBRARY", kMaxPathLength);
  if (library.empty()) FatalError(Message::NoLibraryNamed);
  if (!os::HasDirectory(library)) library = os::JoinPath(settings.GetLibraryDirectory(), library);
  return os::ApplyDefaultExtension(library, kLibraryExtension);
}

// Empty means that no output file was given. A blank is refused anywhere in the value, in a
// directory name too. The current directory is joined on after that test, so its own blanks do no
// harm.
std::string ReadOutputFile(const ParameterList& list) {
  std::string output = GetParamText(list, "RI_OUTFILE", kMaxPathLength);
  if (output.empty()) return output;
  if (os::IsSeparator(output.back()) || output.find(' ') != std::string::npos) {
    FatalError(Message::BadOutputFile);
  }
  if (!os::HasDirectory(output)) output = os::JoinPath(os::CurrentDirectory(), output);
  return output;
}

// 0 stands for a page not given, and one page alone is not checked. With both given, 5 to 5 is a
// range and 7 to 5 is refused.
void ReadPageRange(const ParameterList& list, Job& job) {
  job.firstPage = GetParamNumber(list, "RI_BEGPAGE", 0);
  job.lastPage = GetParamNumber(list, "RI_ENDPAGE", 0);
  if (job.firstPage == 0 || job.lastPage == 0) return;
  const auto onPage = [](std::int32_t page) { return page >= 0 && page <= kLastPossiblePage; };
  if (job.lastPage < job.firstPage || !onPage(job.firstPage) || !onPage(job.lastPage)) {
    FatalError(Message::BadPageRange, {job.firstPage, job.lastPage});
  }
}

// GetParamNumber never reads a negative number out of a value, so -1 can only mean that the
// parameter is missing, while 0 is a value that was given.
void ReadWindowSettings(const ParameterList& list, WindowSettings& window) {
  window.border = GetParamNumber(list, "RI_WBORDER", -1);
  window.controlMenu = GetParamFlag(list, "RI_WCTRL", true);
  window.height = GetParamNumber(list, "RI_WHEIGHT", -1);
  window.left = GetParamNumber(list, "RI_WLEFT", -1);
  window.maximizeBox = GetParamFlag(list, "RI_WMAX", true);
  window.minimizeBox = GetParamFlag(list, "RI_WMIN", true);
  window.parent = GetParamNumber(list, "RI_WPARENT", 0);
  window.top = GetParamNumber(list, "RI_WTOP", -1);
  window.width = GetParamNumber(list, "RI_WWIDTH", -1);
}

// The number of an RI_ALIASn name: one or two digits. Nothing for any other name.
std::optional<int> AliasNumber(std::string_view name) {
  // RI_ALIAS7 and RI_ALIAS07 both give 7. RI_ALIAS100 gives nothing and is passed over as a name
  // of some other kind.
  if (!StartsWithNoCase(name, kAliasPrefix)) return std::nullopt;
  const std::string_view suffix = name.substr(kAliasPrefix.size());
  if (suffix.empty() || suffix.size() > 2 || !std::all_of(suffix.begin(), suffix.end(), IsDigit)) {
    return std::nullopt;
  }
  int number = 0;
  std::from_chars(suffix.data(), suffix.data() + suffix.size(), number);
  return number;
}

constexpr bool IsBlankOrTab(char character) { return character == ' ' || character == '\t'; }

// Goes through the whole list instead of looking names up, so aliases are kept in list order and
// two spellings of one number give two entries. Number 0 and empty values are skipped.
void ReadAliases(const ParameterList& list, Job& job) {
  for (const ParameterNode& node : list) {
    const std::optional<int> number = AliasNumber(node.name);
    if (!number || *number == 0 || node.value.empty()) continue;
    // An alias beyond the table would be lost, and the report would read the stored table.
    if (*number > kMaxAliases) RefuseParameter(node.name);

    // The whole value counts: a path cut short would name another file.
    const std::string_view value = node.value;
    // The first equals sign divides the value, so the path may contain more of them. Only the
    // blanks around the sign are dropped: "CUST = D:\C" gives CUST and D:\C. The lengths are
    // measured after that.
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos) RefuseParameter(node.name);
    std::string_view alias = value.substr(0, equals);
    while (!alias.empty() && IsBlankOrTab(alias.back())) alias.remove_suffix(1);
    std::string_view path = value.substr(equals + 1);
    while (!path.empty() && IsBlankOrTab(path.front())) path.remove_prefix(1);
    if (alias.size() > kMaxAliasName || path.size() > kMaxPathLength) RefuseParameter(node.name);

    job.aliases.push_back({*number, std::string(alias), std::string(path)});
  }
}

// Index 0 holds RI_SORT1. A missing override leaves an empty text, so the place of the later ones
// does not change.
void ReadOverrides(const ParameterList& list, Job& job) {
  for (int i = 0; i < kMaxSortKeys; ++i) {
    job.sortOverrides[i] = GetParamText(list, "RI_SORT" + std::to_string(i + 1), kMaxSortOverride);
  }
  for (int i = 0; i < kMaxGroups; ++i) {
    job.groupOverrides[i] =
        GetParamText(list, "RI_GROUP" + std::to_string(i + 1), kMaxGroupOverride);
  }
}

// Everything that matters only once a report is named.
void ReadReportSettings(const ParameterList& list, Job& job) {
  job.paths.output = ReadOutputFile(list);
  job.appendOutput = GetParamFlag(list, "RI_OUTAPPN", false);

  // R and a missing value leave the checkpoint that the job already has.
  const std::string checkpoint = GetParamLetters(list, "RI_CHKTIME");
  if (checkpoint == "P") {
    job.checkpoint = Checkpoint::Page;
  } else if (!checkpoint.empty() && checkpoint != "R") {
    FatalErrorWithValue(Message::BadCheckpoint, checkpoint);
  }

  job.allowCancel = !GetParamFlag(list, "RI_NOESC", false);
  // This call also sets job.exportType, which the export test further down needs.
  job.destination = ReadDestination(GetParamText(list, "RI_PRINTER", kMaxDestinationLength), job);

  const std::int32_t copies = GetParamNumber(list, "RI_COPIES", 0);
  if (copies > kMaxCopies) FatalErrorWithValue(Message::BadCopies, copies);
  job.copies = copies;
  ReadPageRange(list, job);

  job.offerTestPrint = GetParamFlag(list, "RI_TEST", false);
  // A test print is offered only for a preview or where no output file is named, so both the
  // output and the destination must be known by now.
  if (!job.paths.output.empty() && job.destination != Destination::Preview) {
    job.offerTestPrint = false;
  }

  const std::string inclusion = GetParamLetters(list, "RI_INCLUDE");
  if (!inclusion.empty()) {
    // The length has to be tested as well, because find would accept a run of letters such as
    // "SE". The cast below works only while the values of Inclusion are these same characters. The
    // message reads the parameter again to show it as it was typed, not in capitals.
    if (inclusion.size() > 1 || std::string_view("SEIO?").find(inclusion) == std::string::npos) {
      FatalErrorWithValue(Message::BadInclude, GetParamText(list, "RI_INCLUDE", kMaxLetterText));
    }
    job.inclusion = static_cast<Inclusion>(inclusion.front());
  }
  // The filter is read for its length check even when it is not used, so one that is too long is
  // refused under any inclusion. The inclusion has to be settled first.
  const std::string filter = GetParamText(list, "RI_FILTER", kMaxTextLength);
  if (job.inclusion == Inclusion::Filter) job.filter = filter;
  job.where = GetParamText(list, "RI_WHERE", kMaxTextLength);

  job.printerName = GetParamText(list, "RI_WPTR", kMaxPrinterText);
  job.printerPort = GetParamText(list, "RI_WPORT", kMaxPrinterText);
  job.windowTitle = GetParamText(list, "RI_WTITLE", kMaxWindowTitle);
  job.exportDestination = GetParamText(list, "RI_EXPDST", kMaxExportDestination);
  // An export to a file, with F in either case, has nowhere to go without an output file.
  if (!job.exportType.empty() && EqualNoCase(job.exportDestination, kExportToFile) &&
      job.paths.output.empty()) {
    FatalError(Message::ExportNeedsOutputFile);
  }
  ReadWindowSettings(list, job.window);
  ReadOverrides(list, job);
}

}  // namespace

// A missing parameter and an empty one both give an empty text. A value longer than the maximum is
// refused, never cut; one of exactly that length passes.
std::string GetParamText(const ParameterList& list, std::string_view name, std::size_t maximum) {
  const std::string* value = FindValue(list, name);
  if (!value) return {};
  if (value->size() > maximum) RefuseParameter(name);
  return *value;
}

// Accepts digits only, so a sign or a blank is refused. An empty value that is present passes the
// test and gives 0, not `absent`. Leading zeros count among the nine digits that are read.
std::int32_t GetParamNumber(const ParameterList& list, std::string_view name, std::int32_t absent) {
  const std::string* value = FindValue(list, name);
  if (!value) return absent;
  if (!std::all_of(value->begin(), value->end(), IsDigit)) RefuseParameter(name);
  const std::string_view digits = std::string_view(*value).substr(0, kMaxNumberDigits);
  std::int32_t number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
}

// An empty value counts as missing here, unlike in GetParamNumber.
bool GetParamFlag(const ParameterList& list, std::string_view name, bool absent) {
  const std::string* value = FindValue(list, name);
  if (!value || value->empty()) return absent;
  if (value->size() == 1) {
    switch (os::AnsiUpper(value->front())) {
      case 'Y':
      case 'T':
        return true;
      case 'N':
      case 'F':
        return false;
    }
  }
  // Reached by longer values and by a single letter that the switch does not name. The call never
  // returns, so no result is needed after it.
  RefuseParameter(name);
}

// Returns false when there is no report to run; what was read up to there, the library included,
// is then already in the job. The library is required even in that case.
bool ReadJobSettings(const ParameterList& list, const Settings& settings, Job& job) {
  job.displayErrors = GetParamFlag(list, "RI_DISPERR", false);
  job.showProgress = GetParamFlag(list, "RI_STATUS", false);
  job.paths.master = GetParamText(list, "RI_MASTER", kMaxPathLength);
  job.dataSource = GetParamText(list, "RI_DSOURCE", kMaxSourceName);
  job.database = GetParamText(list, "RI_DB", kMaxPathLength);
  job.paths.memo = GetParamText(list, "RI_MEMO", kMaxPathLength);
  job.paths.fontFile = GetParamText(list, "RI_FONTFIL", kMaxPathLength);
  job.replacement = GetParamText(list, "RI_REPLACE", kMaxReplacement);
  job.paths.library = ReadLibraryPath(list, settings);
  job.reportName = GetParamText(list, "RI_REPORT", kMaxReportName);

  const std::string pick = GetParamLetters(list, "RI_REPPICK");
  if (pick == "R") {
    job.reportPick = ReportPick::Once;
  } else if (pick == "?") {
    job.reportPick = ReportPick::Repeatedly;
  } else if (!pick.empty()) {
    RefuseParameter("RI_REPPICK");
  }
  // The settings below matter only for a report, so mistakes in them go unnoticed when none is
  // named or to be picked.
  if (job.reportName.empty() && job.reportPick == ReportPick::None) return false;

  ReadReportSettings(list, job);
  ReadAliases(list, job);
  return true;
}

}  // namespace zdk
