// The sample reports of the examples, made in an installation's start directory for runs on a
// screen of the test's own: the database, the library and the picture, with ODBC settings for
// them.

#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/end_to_end/installation.h"

namespace zdk::test {

struct ExampleOnScreen {
  std::vector<std::string> environment;  // for Installation::Run
  std::string failure;                   // empty when the sample was made
};

inline ExampleOnScreen MakeExampleOnScreen(const Installation& installation,
                                           const std::string& display) {
  const std::string work = installation.Work();
  const std::string odbcSystem = std::getenv("ODBCSYSINI");
  std::ofstream(work + "/odbc.ini") << "[ZdkExample]\nDriver=SQLite3\nDatabase=" << work
                                    << "/sample.db\nStepAPI=1\nTimeout=10000\n";
  // The display's system libraries keep a few blocks until the process ends.
  std::ofstream(work + "/leaks.supp") << "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libxcb\n";
  ExampleOnScreen example;
  example.environment = {"ODBCSYSINI=" + odbcSystem, "ODBCINI=" + work + "/odbc.ini",
                         "LSAN_OPTIONS=suppressions=" + work + "/leaks.supp", "DISPLAY=" + display};
  const ProgramResult made = RunProgram(
      ZDK_MAKE_EXAMPLE, {work, "DSN=ZdkExample"}, work,
      {"PATH=/usr/bin:/bin", "ODBCSYSINI=" + odbcSystem, "ODBCINI=" + work + "/odbc.ini"}, 60);
  if (made.exitCode != 0) {
    example.failure = made.standardError;
    return example;
  }
  std::filesystem::copy_file(ZDK_EXAMPLE_PICTURE, work + "/logo.xpm");
  return example;
}

}  // namespace zdk::test
