// A library file as it lies on disk: the header read, the directory listed, and every object's
// chain followed, as report records and as plain bytes.

#include "base/library_file.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kMaxRecordsPerObject = 256;
constexpr std::size_t kBytesPerRead = 700;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = zdk::fuzz::WriteScratchFile("FUZZ.ZL6", zdk::fuzz::TextOf(data, size));
  zdk::LibraryFile library = zdk::LibraryFile::OpenLibraryFile(path);
  if (!library) return 0;
  const auto entries = library.ReadLibraryDirectory();
  if (!entries) return 0;
  for (const zdk::LibraryDirectoryNode& entry : *entries) {
    library.SeekLibraryRecord(entry.firstChunk);
    for (int record = 0; record < kMaxRecordsPerObject && library.ReadReportRecord(); ++record) {
    }
    library.SeekLibraryRecord(entry.firstChunk);
    while (library.ReadLibraryBytes(kBytesPerRead)) {
    }
  }
  (void)library.CloseLibraryFile();
  return 0;
}
