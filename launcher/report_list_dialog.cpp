/*
 * Lays out the report window and its about box as constant templates, and turns dialog events into
 * calls on the launcher and the view. Control runs from the event's kind to its control number:
 * Init fills the list, a new selection refreshes the status, and the buttons launch, close, or
 * show text. The handler keeps no state of its own. The chosen report is read from the view and
 * handed to the launcher, which must hold it before a launch.
 */
#include "launcher/report_list_dialog.h"

#include <array>
#include <iterator>

namespace zdk::launcher {
namespace {

// Serves as the window's title, the about box's first line and the caption of status warnings.
// Launch failures carry kErrorCaption instead.
constexpr char kTitle[] = "Korvelplan Plus Custom Reports";

// In dialog units. The status panel runs across the foot of the window.
constexpr std::array kReportListControls = {
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Label,
                    .text = "&Templates:",
                    .x = 7,
                    .y = 7,
                    .width = 120,
                    .height = 8,
                    .style = 0},
    ControlTemplate{.id = kReportList,
                    .kind = ControlKind::ListBox,
                    .x = 7,
                    .y = 17,
                    .width = 128,
                    .height = 104,
                    .style = kTabStop | kSorted},
    ControlTemplate{.id = kLaunchButton,
                    .kind = ControlKind::DefaultButton,
                    .text = "OK",
                    .x = 142,
                    .y = 17,
                    .width = 50,
                    .height = 14},
    ControlTemplate{.id = kCloseButton,
                    .kind = ControlKind::PushButton,
                    .text = "&Close",
                    .x = 142,
                    .y = 35,
                    .width = 50,
                    .height = 14},
    ControlTemplate{.id = kHelpButton,
                    .kind = ControlKind::PushButton,
                    .text = "&Help",
                    .x = 142,
                    .y = 53,
                    .width = 50,
                    .height = 14},
    ControlTemplate{.id = kAboutButton,
                    .kind = ControlKind::PushButton,
                    .text = "&About...",
                    .x = 142,
                    .y = 107,
                    .width = 50,
                    .height = 14},
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Frame,
                    .x = 4,
                    .y = 127,
                    .width = 188,
                    .height = 25,
                    .style = 0},
    ControlTemplate{.id = kFirstStatusLine,
                    .kind = ControlKind::Label,
                    .x = 8,
                    .y = 131,
                    .width = 180,
                    .height = 8,
                    .style = 0},
    ControlTemplate{.id = kSecondStatusLine,
                    .kind = ControlKind::Label,
                    .x = 8,
                    .y = 141,
                    .width = 180,
                    .height = 8,
                    .style = 0},
};

// The two labels share id 0 because nothing addresses them after creation. Only the button needs a
// number of its own.
constexpr std::array kAboutControls = {
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Label,
                    .text = kTitle,
                    .x = 10,
                    .y = 10,
                    .width = 150,
                    .height = 8,
                    .style = 0},
    ControlTemplate{.id = 0,
                    .kind = ControlKind::Label,
                    .text = "Version 2.0",
                    .x = 10,
                    .y = 22,
                    .width = 150,
                    .height = 8,
                    .style = 0},
    ControlTemplate{.id = gui::kOkButton,
                    .kind = ControlKind::DefaultButton,
                    .text = "OK",
                    .x = 60,
                    .y = 38,
                    .width = 50,
                    .height = 14},
};

// The size must enclose the controls above: the frame and the button column both end at 192 (4 +
// 188 and 142 + 50), and the frame's foot is at 127 + 25 = 152. The template points into the
// array, which therefore has to outlive it, and the count follows the array when a control is
// added.
constexpr DialogTemplate kReportListTemplate{.name = "REPORTLIST",
                                             .title = kTitle,
                                             .width = 196,
                                             .height = 158,
                                             .controls = kReportListControls.data(),
                                             .controlCount = std::ssize(kReportListControls)};

// The button is centred: 60 units before it, 50 of button and 60 after it make 170.
constexpr DialogTemplate kAboutTemplate{.name = "ABOUT",
                                        .title = "About Custom Reports",
                                        .width = 170,
                                        .height = 60,
                                        .controls = kAboutControls.data(),
                                        .controlCount = std::ssize(kAboutControls)};

// Passes the view's selection on, even when there is none, so that the launcher's choice and the
// status shown cannot drift apart. Both Init and a selection change come through here.
void ShowSelectedStatus(ReportLauncher& launcher, ReportListView& view) {
  const ReportStatus& status = launcher.Select(view.SelectedReport());
  // The panel is updated before any message, so the text behind the message already belongs to the
  // new selection.
  view.ShowStatus(status);
  if (status.warning) view.ShowMessage(*status.warning, kTitle);
}

}  // namespace

const DialogTemplate& ReportListTemplate() { return kReportListTemplate; }
const DialogTemplate& AboutTemplate() { return kAboutTemplate; }

// Returns false for events it leaves alone, so the caller can tell them from handled ones. A
// failed launch still counts as handled, since its message has been shown.
bool HandleReportListEvent(ReportLauncher& launcher, ReportListView& view,
                           const gui::DialogEvent& event) {
  using Kind = gui::DialogEventKind;
  switch (event.kind) {
    case Kind::Init:
      // The list box sorts what it is given, so a row's position need not match the directory
      // order. Reports are therefore identified by name, not by index.
      for (const std::string& name : launcher.ListReports()) view.AddReport(name);
      ShowSelectedStatus(launcher, view);
      return true;
    case Kind::Help:
      view.ShowMessage(kHelpText, kHelpCaption);
      return true;
    case Kind::Close:
      view.End();
      return true;
    // A command says only that some control acted; which one is decided by the second switch.
    case Kind::Command:
      break;
    default:
      return false;
  }
  switch (event.control) {
    case kReportList:
      // The list box can send other notifications too; these must not select the report again,
      // which could repeat its warning.
      if (event.notification != gui::Notification::SelectionChanged) return false;
      ShowSelectedStatus(launcher, view);
      return true;
    case kLaunchButton:
      // A value here means failure and holds the text to show. After a success nothing is shown
      // and the window stays open.
      if (const std::optional<std::string> failure = launcher.Launch()) {
        view.ShowMessage(*failure, kErrorCaption);
      }
      return true;
    case kCloseButton:
      view.End();
      return true;
    case kHelpButton:
      view.ShowMessage(kHelpText, kHelpCaption);
      return true;
    case kAboutButton:
      view.ShowAbout();
      return true;
    default:
      return false;
  }
}

}  // namespace zdk::launcher
