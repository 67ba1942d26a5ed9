/*
 * Starts the program with fork and execvp, reads its standard output to the end through a pipe and
 * only then collects the exit status. Text from a program that failed is dropped, so an empty
 * string means success without output.
 */
#include "tests/support/program_output.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zdk::test {

std::optional<std::string> ProgramOutput(const std::string& program,
                                         const std::vector<std::string>& arguments) {
  int outputPipe[2];
  if (pipe(outputPipe) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    dup2(outputPipe[1], STDOUT_FILENO);
    // Input ends at once for a program that reads it, and its error messages stay out of the
    // test's output.
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDERR_FILENO);
    close(outputPipe[0]);
    execvp(program.c_str(), argv.data());
    _exit(127);
  }
  close(outputPipe[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t count; (count = read(outputPipe[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(outputPipe[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace zdk::test
