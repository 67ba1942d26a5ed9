#include "platform/os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/os/code_page.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

extern char** environ;

namespace zdk::os {
namespace {

// Written by the signal handler, so it must be lock-free.
std::atomic<bool> cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnCancelSignal(int) { cancelRequested.store(true, std::memory_order_relaxed); }

bool IsProgram(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// "ZDKRUN.EXE" is also looked for as "zdkrun".
std::vector<std::string> ProgramNames(std::string_view name) {
  std::vector<std::string> names{std::string(name)};
  if (EqualNoCase(FindExtension(name), ".exe")) {
    names.push_back(AnsiLower(name.substr(0, name.size() - FindExtension(name).size())));
  }
  return names;
}

std::optional<std::int64_t> AvailableFromMeminfo() {
  const std::optional<std::string> info = ReadWholeFile("/proc/meminfo");
  constexpr std::string_view kKey = "MemAvailable:";
  const std::size_t at = info ? info->find(kKey) : std::string::npos;
  if (at == std::string::npos) return std::nullopt;
  constexpr std::int64_t kBytesPerKilobyte = 1024;
  return std::strtoll(info->c_str() + at + kKey.size(), nullptr, 10) * kBytesPerKilobyte;
}

}  // namespace

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

void WriteErrorLine(std::string_view text) {
  // One write, so that lines of processes that share the stream do not mix.
  std::string line(text);
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t count = write(STDERR_FILENO, rest.data(), rest.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    rest.remove_prefix(count);
  }
}

void CatchSignals() {
  struct sigaction cancel {};
  cancel.sa_handler = OnCancelSignal;
  cancel.sa_flags = SA_RESTART;
  sigemptyset(&cancel.sa_mask);
  sigaction(SIGINT, &cancel, nullptr);
  sigaction(SIGTERM, &cancel, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

bool CancelRequested() { return cancelRequested.load(std::memory_order_relaxed); }

int SetHandleCount(int count) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const auto wanted = static_cast<rlim_t>(count);
  if (limit.rlim_cur < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  constexpr rlim_t kMost = 1 << 30;
  return static_cast<int>(std::min(limit.rlim_cur, kMost));
}

std::int64_t FreeMemory() {
  if (const auto available = AvailableFromMeminfo()) return *available;
  return static_cast<std::int64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

std::optional<std::string> FindProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (HasDirectory(name)) {
    std::string path = FullPath(name);
    if (IsProgram(path)) return path;
    return std::nullopt;
  }
  std::vector<std::string> directories{ProgramDirectory()};
  const std::string searchPath = EnvironmentVariable("PATH").value_or("");
  for (std::size_t at = 0; at <= searchPath.size();) {
    const std::size_t end = std::min(searchPath.find(':', at), searchPath.size());
    // An empty entry would mean the current directory, which is never searched.
    if (end > at && searchPath[at] == '/') directories.push_back(searchPath.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& directory : directories) {
    for (const std::string& candidate : ProgramNames(name)) {
      std::string path = NativePath(JoinPath(directory, candidate));
      if (IsProgram(path)) return path;
    }
  }
  return std::nullopt;
}

bool StartProgram(std::string_view name, const std::vector<std::string>& arguments) {
  const std::optional<std::string> program = FindProgram(name);
  if (!program) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program->c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, program->c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  // Nobody waits for the program, so something must collect its exit.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace zdk::os
