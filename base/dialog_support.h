// How the runtime runs its dialogs: each template comes from the resource library by name, help
// opens the shipped help text at a context's section, and dialogs sit on a grid of the screen.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/dialog.h"

namespace zdk {

// The sections of the help text that the dialogs open.
enum class HelpContext : int {
  RecordSelection = 27,
  ReportPicker = 31,
  ConditionEditor = 45,
  FieldChooser = 50,
  MessageBox = 62,
  Export = 65,
  Connections = 74,
  DataSources = 83,
};

// Runs the template `name` of the resource library as a modal dialog and gives its result. A
// template that the library lacks shows "Cannot display dialog box." in a box that stays in front,
// and gives gui::kDialogNotShown. Without a display nobody could answer: the run ends with a
// recorded error that says so.
int RunModalDialog(const gui::Window* owner, std::string_view name, gui::DialogProcedure procedure,
                   std::intptr_t parameter = 0);

// Ends the run with a recorded error that names the dialog, for a dialog that the job shows where
// there is no display on which anybody could answer it.
[[noreturn]] void NobodyToAnswer(std::string_view name);

// Where a window of that size goes on the screen: across, half the space that is left plus 4,
// rounded down to a multiple of 8 pixels; down, half the space.
gui::Point CenteredPosition(const gui::Rect& screen, int width, int height);
void CenterWindow(gui::Dialog& dialog);

// Help for a dialog: OK becomes its default button and gets the focus, and the help text opens
// at the context's section.
void ShowDialogHelp(gui::Dialog& dialog, HelpContext context);

struct HelpSection {
  std::string title;
  std::string text;
};
// The section of the help text (the contents of the help file) for a context number.
std::optional<HelpSection> FindHelpSection(std::string_view helpText, int context);
// Opens the shipped help at the section, in a dialog of its own.
void ShowHelp(HelpContext context);

}  // namespace zdk
