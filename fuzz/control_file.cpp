// A control file and a list of control files: the lines are read, and the parameters taken as a
// job's settings. A bad line or value ends the input with a fatal message, as it ends a run.

#include "shell/control_file.h"
#include "base/job.h"
#include "base/settings.h"
#include "fuzz/fuzz_support.h"
#include "shell/job_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zdk::fuzz::EnsureMessageChannel();
  const std::string_view text = zdk::fuzz::TextOf(data, size);
  zdk::ListFileReader list{std::string(text)};
  std::string line;
  while (list.ReadListLine(line) == zdk::ListFileReader::Line::Read) {
  }
  try {
    const zdk::ParameterRead read = zdk::ReadControlText(text);
    if (read.state != zdk::ListState::Ok) return 0;
    const zdk::Settings settings;
    zdk::Job job;
    zdk::ReadJobSettings(read.list, settings, job);
  } catch (const zdk::RunEnded&) {
  }
  return 0;
}
