// A virtual X screen of the test's own, on which another program shows its windows: the test finds
// a window by its title, types keys and clicks into it as a user would, and reads the screen's
// pixels.

#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace zdk::test {

struct Pixel {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Pixel&) const = default;
};

class VirtualScreen {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  VirtualScreen() {
    const int number = FreeNumber();
    if (number < 0) return;
    name_ = ":" + std::to_string(number);
    server_ = fork();
    if (server_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int attempt = 0; attempt < 500 && display_ == nullptr; ++attempt) {
      if (Answers(number, false)) display_ = XOpenDisplay(name_.c_str());
      if (display_ == nullptr) usleep(10000);
    }
  }
  VirtualScreen(const VirtualScreen&) = delete;
  ~VirtualScreen() {
    if (display_) XCloseDisplay(display_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  bool Ready() const { return display_ != nullptr; }
  // For the DISPLAY variable of the program that shows its windows here.
  const std::string& Name() const { return name_; }

  // The shown top-level window whose title is `title`, waited for up to `seconds`.
  std::optional<Window> FindWindow(const std::string& title, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (const std::optional<Window> found = FindIn(DefaultRootWindow(display_), title, 0))
        return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  void Focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // Pressed and released, as the keyboard would.
  void Key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
  }

  // A key pressed while `modifier` is held down.
  void Chord(KeySym modifier, KeySym symbol) {
    const KeyCode held = XKeysymToKeycode(display_, modifier);
    XTestFakeKeyEvent(display_, held, True, CurrentTime);
    Key(symbol);
    XTestFakeKeyEvent(display_, held, False, CurrentTime);
    XSync(display_, False);
  }

  // Small letters, digits and the characters of a plain file name, one key each.
  void Type(std::string_view text) {
    for (const char c : text) {
      KeySym symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
      if (c == '.') symbol = XK_period;
      if (c == '/') symbol = XK_slash;
      Key(symbol);
    }
  }

  // The left button, at a point of the screen.
  void Click(int x, int y) {
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  Pixel At(int x, int y) {
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
            static_cast<int>(value & 0xFF)};
  }

  // Pixels darker than mid-grey in a part of the screen: how much text and lines it shows.
  int DarkPixels(int left, int top, int right, int bottom) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, top,
                              static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int dark = 0;
    for (int y = 0; y < bottom - top; ++y) {
      for (int x = 0; x < right - left; ++x) {
        const unsigned long value = XGetPixel(image, x, y);
        const int sum =
            static_cast<int>((value >> 16 & 0xFF) + (value >> 8 & 0xFF) + (value & 0xFF));
        if (sum < 3 * 96) ++dark;
      }
    }
    XDestroyImage(image);
    return dark;
  }

  // Polls until the condition holds, for up to `seconds`; whether it came to hold.
  static bool WaitFor(const std::function<bool()>& condition, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }

 private:
  static bool Answers(int number, bool abstract) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    path.copy(address.sun_path + offset, sizeof address.sun_path - 1 - offset);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               path.size() + (abstract ? 0 : 1));
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
  }

  // A display number that nobody else's server has, on this machine or beside it.
  static int FreeNumber() {
    for (int number = 100 + (getpid() * 7) % 800, tries = 0; tries < 800; ++tries, ++number) {
      if (number >= 900) number = 100;
      const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      if (access(lock.c_str(), F_OK) != 0 && !Answers(number, true) && !Answers(number, false))
        return number;
    }
    return -1;
  }

  std::optional<Window> FindIn(Window parent, const std::string& title, int depth) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &parentOfParent, &children, &count)) return {};
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      XTextProperty name;
      if (XGetWMName(display_, children[i], &name) && name.value != nullptr) {
        if (title == reinterpret_cast<const char*>(name.value)) found = children[i];
        XFree(name.value);
      }
      if (!found && depth < 2) found = FindIn(children[i], title, depth + 1);
    }
    if (children) XFree(children);
    return found;
  }

  std::string name_;
  pid_t server_ = -1;
  Display* display_ = nullptr;
};

}  // namespace zdk::test
