// The report-list dialog on the screen.

#include "launcher/report_list_dialog.h"
#include "platform/gui/message_box.h"

namespace zdk::launcher {
namespace {

// Lets the report-list logic work on a dialog through an interface. It holds only a reference to
// the dialog and is built anew for each event, so nothing stored here would last; what must
// persist belongs in the launcher.
class LauncherWindow : public ReportListView {
 public:
  explicit LauncherWindow(gui::Dialog& dialog) : dialog_(dialog) {}

  void AddReport(std::string_view name) override { dialog_.AddLine(kReportList, name); }

  std::optional<std::string> SelectedReport() const override {
    const int selection = dialog_.Selection(kReportList);
    // A negative index means that no line is selected, which callers see as no report.
    if (selection < 0) return std::nullopt;
    return dialog_.LineText(kReportList, selection);
  }

  void ShowStatus(const ReportStatus& status) override {
    // Both lines are set every time, even when empty, so that no text of the previous selection
    // remains.
    dialog_.SetText(kFirstStatusLine, status.lines[0]);
    dialog_.SetText(kSecondStatusLine, status.lines[1]);
    dialog_.Enable(kLaunchButton, status.canLaunch);
  }

  void ShowMessage(std::string_view text, std::string_view caption) override {
    gui::ShowBuiltInMessageBox(nullptr, text, caption, gui::MessageBoxType::Information);
  }

  void ShowAbout() override {
    gui::Dialog::RunModal(
        AboutTemplate(), nullptr, [](gui::Dialog& about, const gui::DialogEvent& event) {
          // Close and the OK button end the box alike; other events are reported as not handled.
          const bool ends =
              event.kind == gui::DialogEventKind::Close ||
              (event.kind == gui::DialogEventKind::Command && event.control == gui::kOkButton);
          if (ends) about.End(gui::kOkButton);
          return ends;
        });
  }

  void End() override { dialog_.End(kCloseButton); }

 private:
  gui::Dialog& dialog_;
};

}  // namespace

bool RunLauncherWindow(ReportLauncher& launcher) {
  const int result =
      gui::Dialog::RunModal(ReportListTemplate(), nullptr,
                            [&launcher](gui::Dialog& dialog, const gui::DialogEvent& event) {
                              LauncherWindow window(dialog);
                              return HandleReportListEvent(launcher, window, event);
                            });
  // False only when the dialog could not be shown; how the user left it makes no difference.
  return result != gui::kDialogNotShown;
}

}  // namespace zdk::launcher
