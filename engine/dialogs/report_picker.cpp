/*
 * Reads a report library into a sorted list of entries and lets the user pick one of them in a
 * modal dialog. Each entry is built by reading the report's records from its first chunk until its
 * data source turns up. The dialog fills its list once, when it opens, and its handlers then share
 * that list, the known data sources and a flag about the source text on show. Accepting an entry
 * first makes sure that its data source is connected, then makes it current, stores the result and
 * closes the dialog.
 */
#include "engine/dialogs/report_picker.h"

#include <algorithm>

#include "base/dialog_support.h"
#include "base/messages.h"
#include "platform/gui/cursor.h"
#include "platform/os/code_page.h"
#include "platform/os/path.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"

namespace zdk {
namespace {

using gui::Dialog;
using gui::DialogEvent;
using gui::DialogEventKind;
using gui::Notification;

constexpr char kPickerTemplate[] = "DRepRead";
constexpr int kReports = 200;
constexpr int kLibraryName = 201;
constexpr int kSource = 206;
constexpr int kCompactBottom = 207;
constexpr int kStamp = 208;
constexpr int kDescription = 209;
constexpr std::size_t kMaxSourceText = 32;
constexpr std::size_t kMaxReportName = 30;

// The version record: version and sub-version, then the stamp, then its text.
constexpr std::size_t kStampEnd = 9;
constexpr std::size_t kStampTextStart = 9;

// The fixed part takes 9 bytes: 2 skipped, 2 for the year and 5 for month to second. A shorter
// body keeps the default year of -1, which the rest of the code takes as no stamp.
ReportStamp ReadStamp(const std::string& body) {
  ReportStamp stamp;
  if (body.size() < kStampEnd) return stamp;
  ByteReader reader(body);
  reader.Skip(2);
  stamp.year = reader.I16();
  stamp.month = reader.U8();
  stamp.day = reader.U8();
  stamp.hour = reader.U8();
  stamp.minute = reader.U8();
  stamp.second = reader.U8();
  if (body.size() > kStampTextStart) {
    const std::string_view rest = std::string_view(body).substr(kStampTextStart);
    // Without a zero byte, find gives npos and the whole rest is taken.
    stamp.text = std::string(rest.substr(0, rest.find('\0')));
  }
  return stamp;
}

std::string ZeroEnded(std::string_view body) {
  return std::string(body.substr(0, body.find('\0')));
}

// The stamp and description from the first records, the data source from those up to the end.
bool ReadEntry(LibraryFile& library, PickerEntry& entry) {
  // Records are read one after another from here, so the seek must come before the first read.
  library.SeekLibraryRecord(entry.node.firstChunk);
  const std::optional<ReportRecord> first = library.ReadReportRecord();
  // A report with no records still counts as read, with an empty stamp and description, as long as
  // the library state is Ok.
  if (!first) return library.State() == LibraryState::Ok;
  if (first->header.Type() != RecordType::Version) {
    library.SetState(LibraryState::BadChunk);
    return false;
  }
  entry.stamp = ReadStamp(first->body);
  bool firstAfterVersion = true;
  while (const std::optional<ReportRecord> record = library.ReadReportRecord()) {
    const RecordType type = record->header.Type();
    // A description counts only directly after the version record; a later one is passed over.
    if (firstAfterVersion && type == RecordType::ReportDescription) {
      entry.description = ZeroEnded(record->body);
    }
    firstAfterVersion = false;
    if (type == RecordType::End) break;
    if (type == RecordType::DataSource) {
      entry.node.text = ZeroEnded(record->body);
      break;
    }
    if (type == RecordType::CountedDataSource && !record->body.empty()) {
      // The first byte is the length: a body of 5 followed by "SALESxx" gives "SALES". It is read
      // as unsigned so that lengths above 127 don't turn negative, and substr stops at the end of
      // a body that is too short.
      const std::size_t length = static_cast<unsigned char>(record->body[0]);
      entry.node.text = record->body.substr(1, length);
      break;
    }
  }
  // The loop also ends when a read fails, so the state tells a fault from a normal end.
  return library.State() == LibraryState::Ok;
}

std::string Two(int value) { return FormatText("%02d", {value}); }

}  // namespace

std::string FormatReportStamp(const ReportStamp& stamp) {
  if (stamp.year == -1) return {};
  // Year 2001, month 3, day 7 gives "03/07/2001".
  const std::string date =
      FormatText("%s/%s/%s", {Two(stamp.month), Two(stamp.day), FormatText("%04d", {stamp.year})});
  return FormatText("%s  %s:%s:%s", {date, Two(stamp.hour), Two(stamp.minute), Two(stamp.second)});
}

std::optional<std::vector<PickerEntry>> ReadPickerEntries(LibraryFile& library) {
  const gui::BusyCursor busy;
  std::optional<std::vector<LibraryDirectoryNode>> nodes = library.ReadLibraryDirectory();
  if (!nodes) return std::nullopt;
  const bool oem = library.Type() == LibraryType::OemReports;
  std::vector<PickerEntry> entries;
  for (LibraryDirectoryNode& node : *nodes) {
    PickerEntry entry{std::move(node), {}, {}};
    if (!ReadEntry(library, entry)) return std::nullopt;
    // This must come before the sort, which compares names as ANSI.
    if (oem) {
      entry.node.name = os::OemToAnsi(entry.node.name);
      entry.description = os::OemToAnsi(entry.description);
    }
    entries.push_back(std::move(entry));
  }
  // Names that differ only in case keep their directory order.
  std::stable_sort(entries.begin(), entries.end(), [](const PickerEntry& a, const PickerEntry& b) {
    return os::AnsiUpper(a.node.name) < os::AnsiUpper(b.node.name);
  });
  return entries;
}

std::optional<PickedReport> RunReportPicker(LibraryFile& library, Connections& connections,
                                            const Login& login, const PickerSettings& settings,
                                            const gui::Window* owner) {
  std::vector<PickerEntry> entries;
  std::vector<std::string> known;
  // True while the source control shows the message about an unavailable source instead of a name
  // that could be connected.
  bool storedNotAvailable = false;
  std::optional<PickedReport> picked;

  // The pointer goes into `entries`, whose order must match the lines of the list; it is null when
  // no line is selected.
  const auto selected = [&](const Dialog& dialog) -> const PickerEntry* {
    const int line = dialog.Selection(kReports);
    return line >= 0 && line < static_cast<int>(entries.size())
               ? &entries[static_cast<std::size_t>(line)]
               : nullptr;
  };
  const auto showInfo = [&](Dialog& dialog) {
    const PickerEntry* entry = selected(dialog);
    dialog.SetText(kStamp, entry ? FormatReportStamp(entry->stamp) : "");
    dialog.SetText(kDescription, entry && entry->stamp.year != -1 ? entry->description : "");
    if (settings.alwaysUseSameDataSource || entry == nullptr) return;
    dialog.SetTextLimit(kSource, kMaxSourceText + 20);
    storedNotAvailable = false;
    if (entry->node.text.empty()) {
      dialog.SetText(kSource, LoadMessageText(Message::NoDataSource));
      return;
    }
    const auto found = std::find_if(known.begin(), known.end(), [&](const std::string& name) {
      return os::EqualNoCase(name, entry->node.text);
    });
    if (found != known.end()) {
      // The position in `known` serves as the line number, because the lines were added from it in
      // the same order.
      dialog.Select(kSource, static_cast<int>(found - known.begin()));
    } else {
      dialog.SetText(kSource, FormatMessage(Message::SourceNotAvailable, {entry->node.text}));
      storedNotAvailable = true;
    }
  };
  const auto accept = [&](Dialog& dialog) {
    const PickerEntry* entry = selected(dialog);
    if (entry == nullptr) return;
    // When the control shows the message, the stored name is used, so that the message itself is
    // never taken for a data source.
    std::string source = settings.alwaysUseSameDataSource || storedNotAvailable
                             ? entry->node.text
                             : dialog.Text(kSource).substr(0, kMaxSourceText);
    // The text shown for a report without a data source turns back into an empty name.
    if (source == LoadMessageText(Message::NoDataSource)) source.clear();
    if (!connections.IsConnected(source) &&
        connections.ConnectDataSource(source, login, true, true) != ConnectResult::Connected) {
      // The dialog stays open after a failed connection, so the user can choose again.
      return;
    }
    connections.SetCurrentConnection(source);
    connections.UpdateMainTitle();
    // The entry keeps the data source stored in the report, while `source` may be another one that
    // the user chose.
    PickedReport result{entry->node, source};
    result.entry.name = result.entry.name.substr(0, kMaxReportName);
    picked = std::move(result);
    dialog.End(1);
  };

  RunModalDialog(owner, kPickerTemplate, [&](Dialog& dialog, const DialogEvent& event) {
    switch (event.kind) {
      case DialogEventKind::Init: {
        dialog.SetText(kLibraryName, os::FileNamePart(library.Name()));
        std::optional<std::vector<PickerEntry>> read = ReadPickerEntries(library);
        if (!read) {
          // The text is built from the library's state before the library is closed.
          const std::string text = LibraryErrorText(library.State());
          library.CloseLibraryFile();
          FatalError(std::string(text));
        }
        entries = std::move(*read);
        for (const PickerEntry& entry : entries) dialog.AddLine(kReports, entry.node.name);
        dialog.Enable(gui::kOkButton, !entries.empty());
        int line = 0;
        for (std::size_t at = 0; at < entries.size(); ++at) {
          if (!settings.preselect.empty() &&
              os::AnsiUpper(entries[at].node.name).starts_with(os::AnsiUpper(settings.preselect))) {
            line = static_cast<int>(at);
            break;
          }
        }
        dialog.Select(kReports, entries.empty() ? -1 : line);
        if (settings.alwaysUseSameDataSource) {
          // Cuts the dialog off at the top of this control, as the source isn't offered for
          // choice.
          dialog.ResizeClient(dialog.ClientRect().Width(),
                              dialog.ControlBounds(kCompactBottom).top);
        } else {
          known = connections.DataSourceNames();
          for (const std::string& name : known) dialog.AddLine(kSource, name);
        }
        // Needs the selection and `known` in place, or a stored source that exists would be shown
        // as not available.
        showInfo(dialog);
        CenterWindow(dialog);
        dialog.Focus(kReports);
        return true;
      }
      case DialogEventKind::Help:
        ShowDialogHelp(dialog, HelpContext::ReportPicker);
        return true;
      case DialogEventKind::Command:
        break;
      default:
        return false;
    }
    const bool pressed = event.notification == Notification::None;
    switch (event.control) {
      case kReports:
        if (event.notification == Notification::SelectionChanged) showInfo(dialog);
        if (event.notification == Notification::DoubleClicked) accept(dialog);
        return true;
      case kSource:
        // The user has now picked a real name, so accepting must take the control's text again.
        if (event.notification == Notification::SelectionChanged) storedNotAvailable = false;
        return false;
      case gui::kOkButton:
        if (pressed) accept(dialog);
        return pressed;
      case gui::kCancelButton:
        if (!pressed) return false;
        // `picked` is still empty here, which the caller sees as a cancel.
        dialog.End(0);
        return true;
      case gui::kHelpButton:
        if (pressed) ShowDialogHelp(dialog, HelpContext::ReportPicker);
        return pressed;
      default:
        return false;
    }
  });
  return picked;
}

}  // namespace zdk
