/*
 * Runs two modal dialogs over one Connections object and picks between them by whether a
 * connection is open. In each dialog, Init fills the list, later commands act on the selected
 * line, and End sets the result. The connections dialog opens the source dialog from its Connect
 * button and refills its own list when that reports success. A list line is the bare source name,
 * which is also the key handed back to Connections, so its text must stay unchanged.
 */
#include "data/dialogs/data_source_dialogs.h"

#include "base/dialog_support.h"
#include "base/messages.h"
#include "platform/gui/cursor.h"
#include "platform/os/process.h"

namespace zdk {
namespace {

using gui::Dialog;
using gui::DialogEvent;
using gui::DialogEventKind;
using gui::Notification;

constexpr char kSourceListTemplate[] = "DSlist";
constexpr char kConnectionsTemplate[] = "CurConnect";
constexpr char kAdministrator[] = "ODBCADM.EXE";
constexpr int kList = 200;
constexpr int kFirstButton = 201;  // the administrator, or Connect
constexpr int kDisconnect = 202;

int FindLine(const Dialog& dialog, std::string_view text) {
  for (int line = 0; line < dialog.LineCount(kList); ++line) {
    if (dialog.LineText(kList, line) == text) return line;
  }
  return -1;
}

}  // namespace

SourceListOutcome RunDataSourceListDialog(Connections& connections, const Login& login,
                                          bool makeCurrent, const gui::Window* owner) {
  SourceListOutcome outcome;
  // Shared by OK, a double click and the automatic choice in Init. Without a selected line the
  // dialog stays open; otherwise it ends whether or not the connection succeeds, and the caller
  // tells the two apart by outcome.result.
  const auto choose = [&](Dialog& dialog) {
    const int line = dialog.Selection(kList);
    if (line < 0) return;
    outcome.chosen = dialog.LineText(kList, line);
    bool connected = false;
    {
      const gui::BusyCursor busy;
      connected = connections.ConnectDataSource(outcome.chosen, login, true, true) ==
                  ConnectResult::Connected;
    }
    if (connected) {
      if (makeCurrent) connections.SetCurrentConnection(outcome.chosen);
      outcome.result = SourceListResult::Connected;
    } else {
      outcome.chosen.clear();
      outcome.result = SourceListResult::Failed;
    }
    dialog.End(static_cast<int>(outcome.result));
  };
  RunModalDialog(owner, kSourceListTemplate, [&](Dialog& dialog, const DialogEvent& event) {
    switch (event.kind) {
      case DialogEventKind::Init: {
        CenterWindow(dialog);
        int listed = 0;
        outcome.sourceCount = 0;
        // Connected sources are counted but not listed. With 3 sources of which 2 are connected,
        // sourceCount is 3 and listed is 1, enough for the automatic choice below if makeCurrent
        // is set.
        while (const std::optional<std::string> name = connections.NextDataSourceName()) {
          ++outcome.sourceCount;
          if (connections.IsConnected(*name)) continue;
          dialog.AddLine(kList, *name);
          ++listed;
        }
        if (outcome.sourceCount == 0 &&
            connections.library().LastOutcome() == db::Outcome::Failed) {
          FatalError(Message::CannotListDataSources);
        }
        dialog.Select(kList, 0);
        dialog.Enable(kFirstButton, os::FindProgram(kAdministrator).has_value());
        dialog.Focus(kList);
        // Comes last in Init because choose reads the selection set above and can end the dialog.
        // Without makeCurrent a single source still waits for the user.
        if (listed == 1 && makeCurrent) choose(dialog);
        return true;
      }
      case DialogEventKind::Help:
        ShowDialogHelp(dialog, HelpContext::DataSources);
        return true;
      case DialogEventKind::Command:
        break;
      default:
        return false;
    }
    const bool pressed = event.notification == Notification::None;
    switch (event.control) {
      case kList:
        if (event.notification != Notification::DoubleClicked) return false;
        choose(dialog);
        return true;
      case gui::kOkButton:
        if (pressed) choose(dialog);
        return pressed;
      case gui::kCancelButton:
        if (!pressed) return false;
        outcome.chosen.clear();
        outcome.result = SourceListResult::Cancelled;
        dialog.End(static_cast<int>(outcome.result));
        return true;
      case kFirstButton:
        if (!pressed) return false;
        os::StartProgram(kAdministrator, {});
        dialog.SetDefaultButton(gui::kOkButton);
        return true;
      case gui::kHelpButton:
        if (pressed) ShowDialogHelp(dialog, HelpContext::DataSources);
        return pressed;
      default:
        return false;
    }
  });
  return outcome;
}

// Returns true only for the result 0, which OK and a double click give; Cancel ends with 2.
// Connect and Disconnect act on connections at once, so Cancel does not undo them.
bool RunCurrentConnectionsDialog(Connections& connections, const Login& login, bool makeCurrent,
                                 const gui::Window* owner) {
  int sourceCount = 0;
  const auto fill = [&](Dialog& dialog) {
    dialog.ClearList(kList);
    connections.ResetConnectionIteration();
    while (const ConnectionRecord* record = connections.NextConnection()) {
      dialog.AddLine(kList, record->sourceName);
    }
  };
  const auto currentName = [&]() -> std::string {
    const ConnectionRecord* current = connections.GetCurrentConnection();
    return current ? current->sourceName : std::string();
  };
  // Compares the lines shown with the source count taken at Init, so the list must be filled
  // first. With 2 lines and 3 sources, one source is still free to connect.
  const auto allConnected = [&](const Dialog& dialog) {
    return dialog.LineCount(kList) >= sourceCount;
  };
  const int result =
      RunModalDialog(owner, kConnectionsTemplate, [&](Dialog& dialog, const DialogEvent& event) {
        switch (event.kind) {
          case DialogEventKind::Init: {
            sourceCount = connections.CountDataSources();
            dialog.SetText(gui::kOkButton, LoadMessageText(makeCurrent ? Message::ButtonSelect
                                                                       : Message::ButtonClose));
            CenterWindow(dialog);
            fill(dialog);
            const std::string current = currentName();
            const int currentLine = current.empty() ? 0 : FindLine(dialog, current);
            dialog.Select(kList, std::max(0, currentLine));
            // A current connection has its line selected just above and is not offered for
            // disconnecting, so the button starts enabled only when none is current and the list
            // has a line.
            dialog.Enable(kDisconnect, current.empty() && dialog.LineCount(kList) > 0);
            // With makeCurrent, Connect is suggested only while there is little to choose from: 1
            // connection of 3 sources puts the focus on Connect, while 2 of 3 put it on OK, or on
            // the list if none is current.
            const bool offerConnect =
                !makeCurrent || (dialog.LineCount(kList) < 2 && !allConnected(dialog));
            const int focus = offerConnect       ? kFirstButton
                              : !current.empty() ? gui::kOkButton
                                                 : kList;
            if (focus != kList) dialog.SetDefaultButton(focus);
            dialog.Focus(focus);
            dialog.Enable(kFirstButton, !allConnected(dialog));
            return true;
          }
          case DialogEventKind::Help:
            ShowDialogHelp(dialog, HelpContext::Connections);
            return true;
          case DialogEventKind::Command:
            break;
          default:
            return false;
        }
        const bool pressed = event.notification == Notification::None;
        switch (event.control) {
          case kList: {
            const int line = dialog.Selection(kList);
            if (event.notification == Notification::SelectionChanged) {
              dialog.Enable(kDisconnect,
                            line >= 0 && dialog.LineText(kList, line) != currentName());
              return true;
            }
            if (event.notification != Notification::DoubleClicked) return false;
            [[fallthrough]];
          }
          case gui::kOkButton: {
            // A double click falls through to here with pressed false, so that flag is tested only
            // when the command came from the OK button itself.
            if (!pressed && event.control == gui::kOkButton) return false;
            const int line = dialog.Selection(kList);
            if (makeCurrent && line >= 0)
              connections.SetCurrentConnection(dialog.LineText(kList, line));
            dialog.End(0);
            return true;
          }
          case gui::kCancelButton:
            if (pressed) dialog.End(2);
            return pressed;
          case kFirstButton: {
            if (!pressed) return false;
            // Passing false keeps the nested dialog from setting the current connection and from
            // taking a single source unasked.
            const SourceListOutcome outcome =
                RunDataSourceListDialog(connections, login, false, owner);
            if (outcome.result == SourceListResult::Connected) {
              fill(dialog);
              dialog.Select(kList, FindLine(dialog, outcome.chosen));
              dialog.Enable(kDisconnect, true);
              if (makeCurrent) dialog.Enable(gui::kOkButton, true);
              dialog.Enable(kFirstButton, !allConnected(dialog));
              dialog.Focus(gui::kOkButton);
              dialog.SetDefaultButton(gui::kOkButton);
            }
            return true;
          }
          case kDisconnect: {
            if (!pressed) return false;
            const int line = dialog.Selection(kList);
            if (line < 0) return true;
            connections.DisconnectDataSource(dialog.LineText(kList, line));
            dialog.RemoveLine(kList, line);
            dialog.Select(kList, 0);
            dialog.Enable(kFirstButton, true);
            if (dialog.LineCount(kList) == 0) {
              // An empty list leaves nothing to make current, so OK is disabled until a successful
              // connect enables it again. Without makeCurrent the button only closes the dialog
              // and stays enabled.
              dialog.Enable(kDisconnect, false);
              if (makeCurrent) dialog.Enable(gui::kOkButton, false);
            }
            return true;
          }
          case gui::kHelpButton:
            if (pressed) ShowDialogHelp(dialog, HelpContext::Connections);
            return pressed;
          default:
            return false;
        }
      });
  return result == 0;
}

// A failed attempt in the source list gives false, just like a cancel. The main title is updated
// in either case, since connections may have changed even when the user cancelled.
bool ChooseDataSource(Connections& connections, const Login& login, const gui::Window* owner) {
  const bool chosen = connections.ConnectionCount() == 0
                          ? RunDataSourceListDialog(connections, login, true, owner).result ==
                                SourceListResult::Connected
                          : RunCurrentConnectionsDialog(connections, login, true, owner);
  connections.UpdateMainTitle();
  return chosen;
}

}  // namespace zdk
