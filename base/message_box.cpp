#include "base/message_box.h"

#include <string>
#include <vector>

#include "base/dialog_support.h"
#include "base/messages.h"
#include "platform/gui/application.h"
#include "platform/gui/dialog.h"

namespace zdk {
namespace {

// The items that every template of a box has.
constexpr int kTextItem = 200;
constexpr int kIconItem = 201;
constexpr int kFrameItem = 202;

// The buttons that a template may have, in the order of the row.
constexpr int kButtonOrder[] = {gui::kOkButton, static_cast<int>(gui::Button::Yes),
                                static_cast<int>(gui::Button::No), gui::kCancelButton,
                                gui::kHelpButton};

const char* TemplateName(gui::MessageBoxType type) {
  switch (type) {
    case gui::MessageBoxType::Exclamation:
    case gui::MessageBoxType::Stop:
      return "DEx_Mess";
    case gui::MessageBoxType::YesNoDefaultYes:
      return "DYNY_Mess";
    case gui::MessageBoxType::YesNoDefaultNo:
      return "DYNN_Mess";
    case gui::MessageBoxType::YesNoCancel:
      return "DYNC_Mess";
    case gui::MessageBoxType::Information:
      return "DInfo_Mess";
    case gui::MessageBoxType::OkCancel:
      return "DOk_Can";
    case gui::MessageBoxType::Ignore:
      return "DIgnore";
  }
  return "DEx_Mess";
}

const char* IconName(gui::MessageIcon icon) {
  switch (icon) {
    case gui::MessageIcon::Question:
      return "question";
    case gui::MessageIcon::Information:
      return "information";
    case gui::MessageIcon::Stop:
      return "stop";
    case gui::MessageIcon::Exclamation:
    case gui::MessageIcon::None:
      break;
  }
  return "exclamation";
}

// The text as a label shows it: each '&' stands for itself.
std::string LiteralLabel(std::string_view text) {
  std::string label;
  for (const char character : text) {
    label += character;
    if (character == '&') label += '&';
  }
  return label;
}

gui::BoxPart PartOf(const gui::Rect& rect) {
  return {rect.left, rect.top, rect.Width(), rect.Height()};
}

gui::Rect RectOf(const gui::BoxPart& part) { return {part.x, part.y, part.Right(), part.Bottom()}; }

// Sizes the box to its text and its row of buttons, and centres it on the screen.
void LayOutBox(gui::Dialog& dialog, std::string_view text) {
  std::vector<int> buttons;
  for (const int button : kButtonOrder) {
    if (!dialog.ControlBounds(button).IsEmpty()) buttons.push_back(button);
  }
  const gui::Rect screen = gui::ScreenBounds();
  const gui::BoxPart icon = PartOf(dialog.ControlBounds(kIconItem));
  // The buttons of a template are of one size; the last one present gives it.
  const gui::BoxPart button =
      buttons.empty() ? gui::BoxPart{} : PartOf(dialog.ControlBounds(buttons.back()));

  gui::MessageBoxMetrics metrics;
  metrics.screen = {screen.Width(), screen.Height()};
  metrics.icon = {icon.width, icon.height};
  metrics.button = {button.width, button.height};
  metrics.buttonCount = static_cast<int>(buttons.size());
  metrics.measureText = [&](int maxWidth) {
    const gui::Rect extent = dialog.TextExtent(kTextItem, text, maxWidth);
    return gui::BoxSize{extent.Width(), extent.Height()};
  };
  const gui::MessageBoxGeometry geometry = gui::LayOutMessageBox(metrics);

  dialog.PlaceControl(kFrameItem, RectOf(geometry.frame));
  dialog.PlaceControl(kIconItem, RectOf(geometry.icon));
  dialog.PlaceControl(kTextItem, RectOf(geometry.text));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    dialog.PlaceControl(buttons[i], RectOf(geometry.buttons[i]));
  }
  dialog.ResizeClient(geometry.box.width, geometry.box.height);
  CenterWindow(dialog);
}

}  // namespace

gui::Button ShowMessageBox(const gui::Window* owner, std::string_view text,
                           std::string_view caption, gui::MessageBoxType type) {
  // Nobody could answer a box: the line that stands for it is the built-in box's. Before the
  // resource library is at hand, the built-in box is the only one there is.
  if (!gui::Application::HasDisplay() || !MessageChannel::HasCurrent()) {
    return gui::ShowBuiltInMessageBox(owner, text, caption, type);
  }

  const gui::MessageBoxStyle style = gui::StyleOfMessageBox(type);
  const int defaultButton = static_cast<int>(style.defaultButton);
  const auto procedure = [&](gui::Dialog& dialog, const gui::DialogEvent& event) {
    switch (event.kind) {
      case gui::DialogEventKind::Init:
        dialog.SetTitle(caption);
        dialog.SetText(kTextItem, LiteralLabel(text));
        dialog.SetIcon(kIconItem, IconName(style.icon));
        LayOutBox(dialog, text);
        dialog.SetDefaultButton(defaultButton);
        dialog.Focus(defaultButton);
        return true;
      // The box keeps its default button while help is open: Enter still answers it.
      case gui::DialogEventKind::Help:
        ShowHelp(HelpContext::MessageBox);
        return true;
      case gui::DialogEventKind::Command:
        if (event.notification != gui::Notification::None) return false;
        if (event.control == gui::kHelpButton) {
          ShowHelp(HelpContext::MessageBox);
        } else {
          dialog.End(event.control);
        }
        return true;
      default:
        return false;
    }
  };
  const int result = RunModalDialog(owner, TemplateName(type), procedure);
  return result > 0 ? static_cast<gui::Button>(result) : gui::Button::Cancel;
}

}  // namespace zdk
