/*
 * Forks, points the child's standard error at a pipe and execs the program there, while the parent
 * drains that pipe, reaps the child with wait4 and fills the result from its status and usage.
 * Both pointer arrays are built before the fork, so the child has nothing left to allocate.
 */
#include "bench/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace zdk::bench {
namespace {

constexpr double kKilobytesPerMegabyte = 1024;

// The pointers reach into the strings of `texts`, which must outlive the result unchanged. The
// closing null marks the end for execve.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& directory, const std::vector<std::string>& environment) {
  std::vector<std::string> argumentTexts{program};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentTexts = environment;
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);

  int errorPipe[2];
  ChildRun run;
  if (pipe(errorPipe) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(errorPipe[1], STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    close(errorPipe[0]);
    close(errorPipe[1]);
    // A failed chdir or execve reaches the parent as exit code 127.
    if (chdir(directory.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // While the parent holds a write end itself, read would never report the end of the pipe.
  close(errorPipe[1]);
  char buffer[4096];
  // Draining comes before waiting: a child that fills the pipe would block and never exit.
  for (ssize_t count; (count = read(errorPipe[0], buffer, sizeof buffer)) > 0;) {
    run.standardError.append(buffer, static_cast<std::size_t>(count));
  }
  close(errorPipe[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // ru_maxrss is in kilobytes on Linux.
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / kKilobytesPerMegabyte;
  // A child ended by a signal keeps exitCode at -1, so `ended` stays false.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.ended = run.exitCode == 0;
  return run;
}

}  // namespace zdk::bench
