// A display for the tests that show windows: a virtual X server of the process's own, started
// once, and the application on it.

#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/gui/application.h"

namespace zdk::test {

class VirtualDisplay {
 public:
  // Null when no X server can be started; the caller fails.
  static gui::Application* Get() {
    static VirtualDisplay display;
    return display.application_.get();
  }

 private:
  // Whether a server takes connections on the display's socket, in the abstract namespace (which
  // other containers on the machine may share) or as a file.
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
    for (int number = 100 + getpid() % 800, tries = 0; tries < 800; ++tries, ++number) {
      if (number >= 900) number = 100;
      const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      if (access(lock.c_str(), F_OK) != 0 && !Answers(number, true) && !Answers(number, false))
        return number;
    }
    return -1;
  }

  VirtualDisplay() {
    const int number = FreeNumber();
    if (number < 0) return;
    const std::string display = ":" + std::to_string(number);
    server_ = fork();
    if (server_ == 0) {
      // The server ends with the tests, and keeps out of their output.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    bool ready = false;
    for (int attempt = 0; attempt < 500 && !ready; ++attempt) {
      ready = Answers(number, false);
      if (!ready) usleep(10000);
    }
    if (!ready) return;
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    application_ = std::make_unique<gui::Application>(argc_, argv_);
  }
  ~VirtualDisplay() {
    application_.reset();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  int argc_ = 1;
  char name_[16] = "preview_tests";
  char* argv_[2] = {name_, nullptr};
  pid_t server_ = -1;
  std::unique_ptr<gui::Application> application_;
};

}  // namespace zdk::test
