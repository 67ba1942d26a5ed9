// A report library run as a job runs it: the whole runtime, from the control file to the status
// file, printing the library's first report to a text file over a small SQLite database of the
// sample tables. Whatever the library holds, the run must end by itself and leave a status file
// that says how it ended.
//
// Seed it with the sample library of `./dev example` (build/example/samples.zl6), whose reports
// name the tables made here.

#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/library_file.h"
#include "examples/sample_reports.h"
#include "fuzz/fuzz_support.h"
#include "platform/os/module.h"
#include "platform/os/path.h"
#include "shell/runtime.h"

namespace {

using namespace zdk;

constexpr char kSource[] = "ZdkFuzz";

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scratch folder holds the ODBC and runtime settings of the runs, the sample tables in a
// database, and whatever the sample reports read besides. It is named to each run as its report,
// data and picture directory; the current directory stays where the fuzzer keeps its corpus.
void PrepareOnce() {
  static const bool ready = [] {
    const std::filesystem::path& folder = fuzz::ScratchFolder();
    const std::string odbcDirectory = "/usr/lib/x86_64-linux-gnu/odbc";
    WriteText(folder / "odbcinst.ini",
              "[SQLite3]\nDriver=" + odbcDirectory + "/libsqlite3odbc.so\n");
    WriteText(folder / "odbc.ini", std::string("[") + kSource + "]\nDriver=SQLite3\nDatabase=" +
                                       (folder / "sample.db").string() + "\nStepAPI=1\n");
    std::filesystem::create_directories(folder / "config" / "zdk");
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    os::SetProgramDirectory(ZDK_BIN_DIR);
    // The runtime loads and unloads its modules in every run; held here, they stay mapped, as the
    // fuzzer's coverage counters inside them must.
    static const std::vector<os::Module> held = [] {
      std::vector<os::Module> modules;
      for (const char* name : {"zdkreng.so", "zdkpd.so", "zdkexp.so", "vqdbfx.so", "vqwksx.so"})
        modules.push_back(os::Module::Load(std::string(ZDK_BIN_DIR) + "/" + name));
      return modules;
    }();
    if (!MakeSampleTables(std::string("DSN=") + kSource)) std::abort();
    // The letter's text block and the invoices' picture, for a library that still names them.
    WriteSampleFiles(folder);
    WriteText(folder / "logo.xpm",
              "/* XPM */\nstatic char* logo[] = {\"2 2 1 1\", \". c #204020\", \"..\", \"..\"};\n");
    return true;
  }();
  (void)ready;
}

// The name of the library's first object, or nothing when the library cannot be read at all.
std::optional<std::string> FirstReport(const std::string& path) {
  LibraryFile library = LibraryFile::OpenLibraryFile(path);
  if (!library) return std::nullopt;
  const auto entries = library.ReadLibraryDirectory();
  if (!entries || entries->empty()) return std::nullopt;
  return entries->front().name;
}

}  // namespace

// Every module the runtime loads exports its descriptor under the one name ZDK_MODULE, each found
// through its own handle. The sanitizer would take two of them for one global defined twice; a
// true violation, two definitions of different sizes, is still reported.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer looks for this very name.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PrepareOnce();
  const std::string library = fuzz::WriteScratchFile("FUZZ.ZL6", fuzz::TextOf(data, size));
  const std::optional<std::string> report = FirstReport(library);
  if (!report || report->find_first_of("\r\n") != std::string::npos) return 0;
  const std::filesystem::path& folder = fuzz::ScratchFolder();
  std::filesystem::remove(folder / "run.out");
  WriteText(folder / "job.ini",
            "[REPORTS]\nRI_LIBRARY=FUZZ.ZL6\nRI_REPORT=" + *report + "\nRI_DSOURCE=" + kSource +
                "\nRI_PRINTER=T\nRI_OUTFILE=" + (folder / "report.txt").string() + "\n");

  const std::string directory = folder.string() + "/";
  std::vector<std::string> words = {"zdkrun",
                                    "/TT" + directory + "job.ini",
                                    "/O" + directory + "run.out",
                                    "/R" + directory,
                                    "/D" + directory,
                                    "/I" + directory};
  std::vector<char*> arguments;
  arguments.reserve(words.size());
  for (std::string& word : words) arguments.push_back(word.data());
  RuntimeMain(std::span<char*>(arguments));

  // However the run ended, its status file says so.
  const std::string outcome = ReadText(folder / "run.out");
  if (outcome.find("RO_ECODE=") == std::string::npos) std::abort();
  return 0;
}
