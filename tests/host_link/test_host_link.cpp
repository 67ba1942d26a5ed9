// A host link for the tests, loaded by the runtime as a host program's would be. It appends each
// call it gets to the file that ZDK_TEST_HOST_LOG names, one line per call, and hands out the
// name=value lines of the file that ZDK_TEST_HOST_PARAMS names as the job's parameters.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zdk/host_link.h"

namespace {

void Log(const std::string& line) {
  if (const char* path = std::getenv("ZDK_TEST_HOST_LOG"))
    std::ofstream(path, std::ios::app) << line << '\n';
}

std::vector<std::string> ParameterLines() {
  std::vector<std::string> lines;
  if (const char* path = std::getenv("ZDK_TEST_HOST_PARAMS")) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
  }
  return lines;
}

// Copies as much as fits, always with a terminating zero, as a careful host would.
void Fill(char* buffer, int32_t size, const std::string& text) {
  const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::size_t nextParameter = 0;  // the runtime's calls carry no context but the host id

}  // namespace

ZDK_EXPORT int32_t rdDLLsendMessage(int32_t hostId, int32_t code, const char* text,
                                    int32_t hostArgument) {
  Log("send " + std::to_string(hostId) + ' ' + std::to_string(hostArgument) + ' ' +
      std::to_string(code) + (text ? " [" + std::string(text) + ']' : std::string(" null")));
  return 1;
}

ZDK_EXPORT int32_t rdGetParam(int32_t hostId, char* name, int32_t nameSize, char* value,
                              int32_t valueSize, int32_t first, int32_t hostArgument) {
  Log("get " + std::to_string(hostId) + ' ' + std::to_string(hostArgument) + ' ' +
      std::to_string(first) + ' ' + std::to_string(nameSize) + ' ' + std::to_string(valueSize));
  if (first) nextParameter = 0;
  const std::vector<std::string> lines = ParameterLines();
  if (nextParameter >= lines.size()) return 0;
  const std::string& line = lines[nextParameter++];
  const std::size_t equals = line.find('=');
  Fill(name, nameSize, line.substr(0, equals));
  Fill(value, valueSize, equals == std::string::npos ? std::string() : line.substr(equals + 1));
  return 1;
}

#ifndef ZDK_TEST_HOST_OTHER_VERSION
ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, 0, nullptr};
#else
ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {{6, 0, 0, 17}, 0, nullptr};
#endif
