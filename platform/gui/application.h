// The window system of the process. With a display the runtime shows its windows there; without one
// it works offscreen, and whatever would ask a person something goes to standard error instead.

#pragma once

#include <memory>

namespace zdk::gui {

class Application {
 public:
  // Takes the display named by the environment, or works offscreen when there is none or it cannot
  // be reached. `argc` and `argv` must outlive the object.
  Application(int& argc, char** argv);
  Application(const Application&) = delete;
  ~Application();

  // False while no Application exists, and for one that works offscreen.
  static bool HasDisplay();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace zdk::gui
