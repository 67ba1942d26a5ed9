// The file of user-defined functions, a library of its own type: read as a run reads it at start,
// every declaration parsed and every body compiled.

#include "base/settings.h"
#include "expr/udf_library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zdk::fuzz::EnsureMessageChannel();
  zdk::fuzz::WriteScratchFile("zdk.udf", zdk::fuzz::TextOf(data, size));
  zdk::Settings settings;
  settings.linkDirectory = zdk::fuzz::ScratchFolder().string() + "/";
  try {
    zdk::UdfLibrary functions;
    functions.LoadUdfLibrary(settings);
    for (const zdk::UdfRecord& record : functions.Records()) functions.FindUdfBody(record.number);
  } catch (const zdk::RunEnded&) {
  }
  return 0;
}
