// Top-level windows. Each owns the boxes and dialogs that are shown on its behalf.

#pragma once

#include <memory>
#include <string_view>

namespace zdk::gui {

class Window {
 public:
  // A window that is not shown until asked. The runtime's main window never is: it stays in the
  // background as the owner of last resort.
  explicit Window(std::string_view title);
  Window(const Window&) = delete;
  ~Window();

  void SetTitle(std::string_view title);

  struct Native;
  Native& native() const { return *native_; }

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace zdk::gui
