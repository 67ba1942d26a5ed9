/*
 * Looks up dialog templates by name through the current message channel, runs them modally,
 * centres them and shows help. The help window goes through RunModalDialog like the rest, so a
 * missing template and a missing display are handled in one place. ShowHelp reads the help file
 * afresh on each call, lets FindHelpSection pick out one section and fills the dialog with it when
 * the dialog starts.
 */
#include "base/dialog_support.h"

#include "base/messages.h"
#include "platform/os/file.h"
#include "platform/os/module.h"
#include "platform/os/path.h"
#include "zdk/resource_library.h"

namespace zdk {
namespace {

constexpr int kGridStep = 8;
constexpr int kGridNudge = 4;
constexpr char kHelpFile[] = "ZDK.HLP";
constexpr char kHelpDialog[] = "DHelp";
constexpr int kHelpTextControl = 100;
// Null stands for a missing channel and a missing lookup function as well as for an unknown name,
// so callers treat all three as a missing template.
const DialogTemplate* FindTemplate(std::string_view name) {
  if (!MessageChannel::HasCurrent()) return nullptr;
  const auto find = MessageChannel::Current().resources.Find(kFindDialogTemplate);
  return find ? find(std::string(name).c_str()) : nullptr;
}

// A section starts at a line "[number] title".
std::optional<int> SectionNumber(std::string_view line, std::string_view& title) {
  // "[62] Printing" gives 62 and the title "Printing", while "[]", "[6a]" and a line without "]"
  // count as ordinary text. The title is a view into the line.
  if (line.size() < 3 || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos || close == 1) return std::nullopt;
  int number = 0;
  for (std::size_t at = 1; at < close; ++at) {
    if (line[at] < '0' || line[at] > '9') return std::nullopt;
    number = number * 10 + (line[at] - '0');
  }
  title = line.substr(close + 1);
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  return number;
}

}  // namespace

int RunModalDialog(const gui::Window* owner, std::string_view name, gui::DialogProcedure procedure,
                   std::intptr_t parameter) {
  const DialogTemplate* dialogTemplate = FindTemplate(name);
  if (dialogTemplate == nullptr) {
    SystemModalMessage(LoadMessageText(Message::CannotShowDialog));
    return gui::kDialogNotShown;
  }
  const int result = gui::Dialog::RunModal(*dialogTemplate, owner, std::move(procedure), parameter);
  // NobodyToAnswer does not return, so a caller that receives kDialogNotShown has met a missing
  // template.
  if (result == gui::kDialogNotShown) NobodyToAnswer(name);
  return result;
}

void NobodyToAnswer(std::string_view name) {
  const DialogTemplate* dialogTemplate = FindTemplate(name);
  const bool titled = dialogTemplate != nullptr && *dialogTemplate->title != '\0';
  FatalErrorWithValue(Message::NobodyToAsk,
                      titled ? std::string_view(dialogTemplate->title) : name);
}

gui::Point CenteredPosition(const gui::Rect& screen, int width, int height) {
  // On a screen 1024 wide a window of 301 leaves 723: half is 361, plus 4 is 365, rounded down to
  // 360. The rounding comes before screen.left is added, so the grid starts at the screen's own
  // left edge.
  const int x = ((screen.Width() - width) / 2 + kGridNudge) / kGridStep * kGridStep;
  return {screen.left + x, screen.top + (screen.Height() - height) / 2};
}

void CenterWindow(gui::Dialog& dialog) {
  const gui::Rect bounds = dialog.Bounds();
  dialog.MoveTo(CenteredPosition(gui::ScreenBounds(), bounds.Width(), bounds.Height()));
}

void ShowDialogHelp(gui::Dialog& dialog, HelpContext context) {
  dialog.Focus(gui::kOkButton);
  dialog.SetDefaultButton(gui::kOkButton);
  ShowHelp(context);
}

std::optional<HelpSection> FindHelpSection(std::string_view helpText, int context) {
  std::optional<HelpSection> section;
  bool paragraphEnded = false;
  while (!helpText.empty()) {
    const std::size_t end = helpText.find('\n');
    std::string_view line = helpText.substr(0, end);
    helpText.remove_prefix(end == std::string_view::npos ? helpText.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == ';') continue;
    std::string_view title;
    if (const std::optional<int> number = SectionNumber(line, title)) {
      // Any further heading ends the section, so of two sections with the same number the first
      // wins.
      if (section) break;
      if (*number == context) section = HelpSection{std::string(title), {}};
      continue;
    }
    if (!section) continue;
    // The lines of a paragraph flow together; the window wraps them.
    if (line.empty()) {
      // The break is held back until more text follows: blank lines at either end of a section add
      // nothing, and several in a row make one break.
      paragraphEnded = !section->text.empty();
      continue;
    }
    if (!section->text.empty()) section->text += paragraphEnded ? "\r\n\r\n" : " ";
    section->text += line;
    paragraphEnded = false;
  }
  return section;
}

void ShowHelp(HelpContext context) {
  const std::string path = os::JoinPath(os::ProgramDirectory(), kHelpFile);
  const std::optional<std::string> file = os::ReadWholeFile(path);
  const int number = static_cast<int>(context);
  const std::optional<HelpSection> section = file ? FindHelpSection(*file, number) : std::nullopt;
  if (!section) {
    ErrorBox(Message::NoHelpSection, {path, number});
    return;
  }
  // The procedure borrows `section` by reference, which holds because the modal run ends before
  // this function returns.
  RunModalDialog(MessageOwnerWindow(), kHelpDialog,
                 [&](gui::Dialog& dialog, const gui::DialogEvent& event) {
                   if (event.kind != gui::DialogEventKind::Init) return false;
                   dialog.SetTitle(section->title);
                   dialog.SetText(kHelpTextControl, section->text);
                   dialog.Focus(gui::kOkButton);
                   return true;
                 });
}

}  // namespace zdk
