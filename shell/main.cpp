// The runtime program.

#include <span>

#include "shell/runtime.h"

// The arguments include the program's own name, and the result becomes the exit code.
int main(int argc, char** argv) {
  return zdk::RuntimeMain(std::span<char*>(argv, static_cast<std::size_t>(argc)));
}
