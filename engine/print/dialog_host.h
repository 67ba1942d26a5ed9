// The dialogs of printing as the engine sees them: made by template name, worked on by control
// number, fed with the gui layer's typed events. The engine's procedures know nothing of windows,
// so they run the same with a dialog on the screen and with a stand-in.

#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/gui/dialog.h"

namespace zdk {

class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual void SetTitle(std::string_view ansi) = 0;
  virtual void SetText(int control, std::string_view ansi) = 0;
  virtual void Show(int control, bool shown) = 0;
  virtual void Focus(int control) = 0;
  // Delivered as a Command event at once.
  virtual void SendCommand(int control, std::intptr_t parameter) = 0;
  // A modal dialog ends with the result; a modeless one closes.
  virtual void End(int result) = 0;

  // The list box of the printer dialog.
  virtual void ClearList(int control) = 0;
  virtual int AddLine(int control, std::string_view ansi) = 0;
  virtual int Selection(int control) const = 0;
  virtual void Select(int control, int index) = 0;
  virtual std::string LineText(int control, int index) const = 0;
};

using DialogHandler = std::function<bool(DialogView&, const gui::DialogEvent&)>;

class DialogHost {
 public:
  // Null when the template is missing or nothing can be shown.
  virtual std::unique_ptr<DialogView> CreateModeless(std::string_view templateName,
                                                     DialogHandler handler,
                                                     std::intptr_t parameter) = 0;
  // What End gave, or gui::kDialogNotShown.
  virtual int RunModal(std::string_view templateName, DialogHandler handler,
                       std::intptr_t parameter) = 0;
  // Handles the events that are waiting, without waiting for more: the modeless dialogs stay
  // alive during long work, and their Cancel buttons reach the run.
  virtual void PumpEvents() = 0;

 protected:
  ~DialogHost() = default;
};

// The host that shows the resource library's templates through the gui layer.
DialogHost& TemplateDialogHost();

}  // namespace zdk
