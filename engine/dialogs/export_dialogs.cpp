/*
 * Runs two nested modal dialogs that fill report.exports before an export starts. The outer one
 * lists three built-in kinds followed by the registered types, and its OK button or a double click
 * opens the option dialog of a built-in kind or hands a registered type to the caller's services.
 * The option dialog writes the file name and the kind's options straight into the report, and its
 * ending code decides whether the outer dialog closes or stays open for another choice. Band names
 * and the list of bands on offer are built here too, and the option dialog uses both.
 */
#include "engine/dialogs/export_dialogs.h"

#include <optional>

#include "base/dialog_support.h"
#include "base/messages.h"
#include "platform/os/code_page.h"
#include "platform/os/path.h"
#include "platform/os/profile.h"

namespace zdk {
namespace {

using gui::Dialog;
using gui::DialogEvent;
using gui::DialogEventKind;
using gui::Notification;

constexpr char kKindTemplate[] = "DEXPDLG";
constexpr int kKinds = 1003;
constexpr int kMail = 1006;
constexpr int kExportHelp = 3;
// Rows 0 to 2 of the kind list are the built-in kinds, and a row's number doubles as its
// ExportKind value. Registered types start at row 3, so row 4 is the second of them.
constexpr int kBuiltInKinds = 3;

constexpr int kFileName = 1000;
constexpr int kAcceptAndExport = 1001;
constexpr int kOemText = 203;
constexpr int kAnsiText = 204;
constexpr int kLinesAsLaidOut = 205;
constexpr int kBandPerLine = 206;
constexpr int kBands = 210;
constexpr int kMaxFileName = 261;

// What an option dialog ends with.
constexpr int kStartExport = 0;
// The options are stored but nothing is exported yet: the kind dialog stays open, as it does after
// a cancel.
constexpr int kKeepOptions = 1;
constexpr int kOptionsCancelled = 2;
// What the kind dialog ends with.
constexpr int kProceed = 0;
constexpr int kNothingToDo = 1;

const char* OptionTemplate(ExportKind kind) {
  switch (kind) {
    case ExportKind::Xbase:
      return "IDD_XBASE_EXPORT";
    case ExportKind::Worksheet:
      return "IDD_WORKSHEET_EXPORT";
    case ExportKind::Text:
      break;
  }
  return "IDD_TEXT_EXPORT";
}

// Text gets no extension of its own, and the option dialog leaves a text file's name as typed.
const char* DefaultExtension(ExportKind kind) {
  return kind == ExportKind::Xbase ? "DBF" : kind == ExportKind::Worksheet ? "WKS" : "";
}

// MAIL of WIN.INI says whether mail can be sent.
bool MailAvailable() {
  // A missing entry reads as 0, which hides the mail button.
  return os::Profile::ReadSettings("WIN.INI").Integer("MAIL", "MAPI", 0) != 0;
}

// The full path of a name that a file can have. "CON" names the console, never a file.
std::optional<std::string> ParseFileName(std::string_view name) {
  // The comparison ignores case, so "con" is refused as well. An embedded NUL is refused because
  // it would end the name early wherever it is passed on as a C string.
  if (os::EqualNoCase(name, "CON") || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string full = os::FullPath(name);
  // A path that ends in a slash names a directory, so there is no file to write.
  if (full.empty() || full.back() == '/') return std::nullopt;
  return full;
}

// The options of one built-in kind; gives how the dialog ended.
int RunOptionDialog(Report& report, ExportKind kind, const gui::Window* owner) {
  ExportSettings& exports = report.exports;
  ExportTarget& target = exports.Target(kind);
  // The handler captures by reference and writes into the report while the dialog runs. That holds
  // because the call is modal and returns before these locals go away.
  return RunModalDialog(owner, OptionTemplate(kind), [&](Dialog& dialog, const DialogEvent& event) {
    switch (event.kind) {
      case DialogEventKind::Init:
        CenterWindow(dialog);
        dialog.SetTextLimit(kFileName, kMaxFileName);
        dialog.SetText(kFileName, target.file);
        if (kind == ExportKind::Text) {
          dialog.CheckRadio(kOemText, kAnsiText, exports.ansiText ? kAnsiText : kOemText);
          dialog.CheckRadio(kLinesAsLaidOut, kBandPerLine,
                            exports.bandPerLine ? kBandPerLine : kLinesAsLaidOut);
        } else {
          for (const Band band : ExportBandChoices()) {
            // The band's code travels with the line as its data, so the choice is read back
            // without parsing the name shown.
            const int line = dialog.AddLine(kBands, BandName(report, band), static_cast<int>(band));
            if (band == target.band) dialog.Select(kBands, line);
          }
          // The stored band may be one that is not offered, such as a page header. The first line
          // is then selected so that the list starts with a choice.
          if (dialog.Selection(kBands) < 0) dialog.Select(kBands, 0);
        }
        dialog.Focus(kFileName);
        return true;
      case DialogEventKind::Help:
        ShowDialogHelp(dialog, HelpContext::Export);
        return true;
      case DialogEventKind::Command:
        break;
      default:
        return false;
    }
    // The two radio pairs are independent, so a click updates the range it belongs to and leaves
    // the other pair alone.
    if (event.notification == Notification::Changed) {
      if (event.control == kOemText || event.control == kAnsiText) {
        dialog.CheckRadio(kOemText, kAnsiText, event.control);
      } else if (event.control == kLinesAsLaidOut || event.control == kBandPerLine) {
        dialog.CheckRadio(kLinesAsLaidOut, kBandPerLine, event.control);
      }
      return false;
    }
    if (event.notification != Notification::None) return false;
    switch (event.control) {
      case gui::kOkButton:
      case kAcceptAndExport: {
        const bool start = event.control == kAcceptAndExport;
        const std::string name = dialog.Text(kFileName);
        // OK with an empty name keeps the file stored before and still takes the other options.
        // Starting the export needs a name, so an empty one goes through the check as well.
        if (!name.empty() || start) {
          std::optional<std::string> full = ParseFileName(name);
          // This must not return: the lines below dereference the path.
          if (!full) FatalErrorWithValue(Message::CannotOpenFile, name);
          if (kind != ExportKind::Text)
            *full = os::ApplyDefaultExtension(*full, DefaultExtension(kind));
          target.file = *full;
        }
        if (kind == ExportKind::Text) {
          exports.ansiText = dialog.IsChecked(kAnsiText);
          // The radio pairs exist in the text template and the band list in the others, so the
          // kind decides which controls are read.
          exports.bandPerLine = dialog.IsChecked(kBandPerLine);
        } else if (const int line = dialog.Selection(kBands); line >= 0) {
          target.band = static_cast<Band>(dialog.LineData(kBands, line));
        }
        dialog.End(start ? kStartExport : kKeepOptions);
        return true;
      }
      case gui::kCancelButton:
        dialog.End(kOptionsCancelled);
        return true;
      case kExportHelp:
        ShowDialogHelp(dialog, HelpContext::Export);
        return true;
      default:
        return false;
    }
  });
}

}  // namespace

// Fixed bands take their name from the message texts. Group bands are numbered from 1, so level 0
// with the field CITY gives a name that starts with 1 and ends in "-CITY". A code outside the
// fixed bands and both group ranges gives an empty string.
std::string BandName(const Report& report, Band band) {
  const int code = static_cast<int>(band);
  switch (band) {
    case Band::ReportHeader:
      return std::string(LoadMessageText(Message::ReportHeaderBand));
    case Band::PageHeader:
      return std::string(LoadMessageText(Message::PageHeaderBand));
    case Band::Detail:
      return std::string(LoadMessageText(Message::DetailBand));
    case Band::ReportFooter:
      return std::string(LoadMessageText(Message::ReportFooterBand));
    case Band::PageFooter:
      return std::string(LoadMessageText(Message::PageFooterBand));
    default:
      break;
  }
  const bool header = code >= static_cast<int>(Band::FirstGroupHeader) &&
                      code < static_cast<int>(Band::FirstGroupHeader) + kMaxGroups;
  // A code that is not a group header is measured from the first group footer, and the range check
  // below then rejects what is no footer either. This must come before the level is used as an
  // index into the groups.
  const int level =
      code - static_cast<int>(header ? Band::FirstGroupHeader : Band::FirstGroupFooter);
  if (level < 0 || level >= kMaxGroups) return {};
  const FieldRecord* field =
      report.fields.FieldByIndex(report.groups[static_cast<std::size_t>(level)].field);
  // A level with no field behind it still gets a name, made of its number and the general word for
  // a group header or footer.
  if (field == nullptr) {
    return FormatText("%d-%s",
                      {level + 1, header ? Message::GroupHeaderBand : Message::GroupFooterBand});
  }
  return FormatText(
      "%d%s-%s",
      {level + 1, header ? Message::GroupHeaderMark : Message::GroupFooterMark, field->name});
}

// Built once, on the first call, and shared afterwards. It covers kMaxGroups levels whether or not
// a report uses them, with the header of a level directly before its footer. Page headers and
// footers are left out.
const std::vector<Band>& ExportBandChoices() {
  static const std::vector<Band> bands = [] {
    std::vector<Band> list = {Band::ReportHeader, Band::ReportFooter, Band::Detail};
    for (int level = 0; level < kMaxGroups; ++level) {
      list.push_back(GroupHeader(level));
      list.push_back(static_cast<Band>(static_cast<int>(Band::FirstGroupFooter) + level));
    }
    return list;
  }();
  return bands;
}

ExportDecision RunExportDialog(Report& report, const ExportDialogServices& services,
                               const gui::Window* owner) {
  // Fetched before the dialog opens, so the list stays fixed while it is shown. Without the
  // service the dialog offers the built-in kinds alone.
  const std::vector<ExportType> types =
      services.listTypes ? services.listTypes() : std::vector<ExportType>{};
  const bool mail = MailAvailable();
  int chosen = static_cast<int>(report.exports.kind);
  const int result =
      RunModalDialog(owner, kKindTemplate, [&](Dialog& dialog, const DialogEvent& event) {
        switch (event.kind) {
          case DialogEventKind::Init:
            CenterWindow(dialog);
            // The order of these three lines must match the values of ExportKind, since the row
            // number is cast to the kind.
            dialog.AddLine(kKinds, LoadMessageText(Message::TextExport));
            dialog.AddLine(kKinds, LoadMessageText(Message::XbaseExport));
            dialog.AddLine(kKinds, LoadMessageText(Message::WorksheetExport));
            for (const ExportType& type : types) {
              // Name and path share one line, separated by a tab, and are split again at the first
              // tab when the type is run.
              dialog.AddLine(kKinds, type.name + "\t" + type.path);
            }
            dialog.Select(kKinds, chosen);
            dialog.Show(kMail, mail);
            dialog.Enable(kMail, chosen < kBuiltInKinds);
            dialog.Focus(kKinds);
            return true;
          case DialogEventKind::Help:
            ShowDialogHelp(dialog, HelpContext::Export);
            return true;
          case DialogEventKind::Command:
            break;
          default:
            return false;
        }
        if (event.control == kKinds) {
          if (event.notification == Notification::SelectionChanged) {
            // With no row selected the result is negative and counts as row 0, the text kind.
            chosen = std::max(0, dialog.Selection(kKinds));
            // Choosing a registered type leaves the stored kind as it was, because ExportKind has
            // no value for such a type.
            if (chosen < kBuiltInKinds) report.exports.kind = static_cast<ExportKind>(chosen);
            dialog.Enable(kMail, chosen < kBuiltInKinds);
            return true;
          }
          // A double click goes on to the switch below, where it shares the path of the OK button.
          if (event.notification != Notification::DoubleClicked) return false;
        } else if (event.notification != Notification::None) {
          return false;
        }
        switch (event.control) {
          case kKinds:
          case gui::kOkButton:
            if (chosen < kBuiltInKinds) {
              // Any other ending of the option dialog leaves this one open, so the user can pick
              // another kind or cancel.
              if (RunOptionDialog(report, static_cast<ExportKind>(chosen), owner) == kStartExport) {
                dialog.End(kProceed);
              }
            } else {
              const std::string line = dialog.LineText(kKinds, chosen);
              const std::size_t tab = line.find('\t');
              const ExportType type{line.substr(0, tab), tab == std::string::npos
                                                             ? std::string()
                                                             : line.substr(tab + 1)};
              // A type whose library did not export leaves the dialog open. One that did ends it
              // with nothing left for the caller to do.
              if (services.runInteractiveType && services.runInteractiveType(type)) {
                dialog.End(kNothingToDo);
              }
            }
            return true;
          case gui::kCancelButton:
            dialog.End(kNothingToDo);
            return true;
          case kExportHelp:
            ShowDialogHelp(dialog, HelpContext::Export);
            return true;
          default:
            return false;
        }
      });
  return result == kProceed ? ExportDecision::Export : ExportDecision::Nothing;
}

}  // namespace zdk
