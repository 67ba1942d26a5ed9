// Runs a program as a child process, the way a scheduler or another program starts the runtime,
// and gives back its exit code and what it wrote to standard error.

#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zdk::test {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not end by itself
  std::string standardError;
};

// A program started and not yet waited for.
struct StartedProgram {
  pid_t process = -1;
  int standardError = -1;  // the reading end of its standard error
};

// `environment` replaces the whole environment, so nothing of the caller's display leaks in. A
// program that is still running after `timeoutSeconds` (when given) is killed.
inline StartedProgram StartProgram(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& directory,
                                   const std::vector<std::string>& environment,
                                   unsigned timeoutSeconds = 0) {
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
      envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    dup2(errorPipe[1], STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    close(errorPipe[0]);
    if (chdir(directory.c_str()) != 0) _exit(127);
    if (timeoutSeconds > 0) alarm(timeoutSeconds);  // stays set across the exec
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(errorPipe[1]);
  return {child, errorPipe[0]};
}

// Reads what the program writes to standard error until it ends, and waits for it.
inline ProgramResult WaitForProgram(const StartedProgram& started) {
  ProgramResult result;
  char buffer[4096];
  for (ssize_t count; (count = read(started.standardError, buffer, sizeof buffer)) > 0;) {
    result.standardError.append(buffer, static_cast<std::size_t>(count));
  }
  close(started.standardError);
  int status = 0;
  waitpid(started.process, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

inline ProgramResult RunProgram(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& directory,
                                const std::vector<std::string>& environment,
                                unsigned timeoutSeconds = 0) {
  return WaitForProgram(StartProgram(program, arguments, directory, environment, timeoutSeconds));
}

}  // namespace zdk::test
