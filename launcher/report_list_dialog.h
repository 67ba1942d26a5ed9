// The launcher's window: the list of reports, the status of the chosen one, and the buttons that
// launch it, explain the window and end the program. The dialog's procedure works on a view, so
// that it can run without a display; LauncherWindow is the view on a real dialog.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "launcher/report_launcher.h"
#include "platform/gui/dialog.h"
#include "zdk/dialog_template.h"

namespace zdk::launcher {

// The controls of the report-list dialog.
constexpr int kLaunchButton = gui::kOkButton;
constexpr int kCloseButton = gui::kCancelButton;
constexpr int kAboutButton = 16;
constexpr int kReportList = 1000;
constexpr int kFirstStatusLine = 1001;
constexpr int kSecondStatusLine = 1002;
constexpr int kHelpButton = 57669;

const DialogTemplate& ReportListTemplate();
const DialogTemplate& AboutTemplate();

constexpr char kHelpCaption[] = "Custom Reports Help";
constexpr char kHelpText[] =
    "Choose a report under Templates. Below the list the window says whether the report's master "
    "table is in the export directory, and when it was last changed.\n\n"
    "OK starts the report runtime on the chosen report and leaves this window open, so that "
    "further reports can be started. Close ends the program.";

// What the dialog's procedure does to the window.
class ReportListView {
 public:
  virtual ~ReportListView() = default;
  virtual void AddReport(std::string_view name) = 0;
  virtual std::optional<std::string> SelectedReport() const = 0;
  virtual void ShowStatus(const ReportStatus& status) = 0;  // its lines, and whether OK is enabled
  virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
  virtual void ShowAbout() = 0;
  virtual void End() = 0;
};

// The procedure of the report-list dialog. True when it handled the event.
bool HandleReportListEvent(ReportLauncher& launcher, ReportListView& view,
                           const gui::DialogEvent& event);

// Runs the window until it is closed; false when it cannot be shown.
bool RunLauncherWindow(ReportLauncher& launcher);

}  // namespace zdk::launcher
