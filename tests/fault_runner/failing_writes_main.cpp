// The runtime with one failing file write: `zdkrun_failing_writes N arguments...` runs as zdkrun
// with `arguments`, except that the Nth write to a file (creating one included) fails as on a full
// disk. It says on standard error whether the fault was reached, so that a test can count N up
// until a run completes without it.

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/os/file.h"
#include "shell/runtime.h"

namespace {

class NthWriteFails final : public zdk::os::WriteFault {
 public:
  explicit NthWriteFails(long failing) : failing_(failing) {}

  bool FailsNext() override { return ++seen_ == failing_; }
  bool Reached() const { return seen_ >= failing_; }

 private:
  long failing_;
  long seen_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  NthWriteFails fault(std::strtol(argv[1], nullptr, 10));
  std::vector<char*> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  zdk::os::ArmWriteFault(&fault);
  const int exitCode = zdk::RuntimeMain(std::span<char*>(arguments));
  zdk::os::ArmWriteFault(nullptr);
  std::fprintf(stderr, fault.Reached() ? "write fault reached\n" : "write fault not reached\n");
  return exitCode;
}
