// Both export drivers on a disk that fills up after every possible number of bytes: whatever the
// point, a driver either finishes the whole file or says that a write failed. It never closes a
// short file as a success.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "platform/os/file.h"
#include "tests/drivers/export_driver_fixture.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using namespace zdk::test;

// Files may grow to `limit` bytes while this lives; a longer write fails instead of ending the
// process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t handler_;
};

const std::vector<TestField> kFields = {{.name = "NAME", .type = 'C', .width = 12},
                                        {.name = "AMOUNT", .type = 'N', .width = 8, .decimals = 2}};

// Exports three records; true when every operation said it succeeded.
bool Export(const char* module, const std::string& path) {
  ExportDriver driver(module);
  bool succeeded = driver.Create(path, kFields) == 1;
  for (int i = 0; succeeded && i < 3; ++i) {
    succeeded = driver.StoreRecord({Text("customer"), Number(i * 10.5)});
  }
  driver.Close();
  return succeeded && driver.context.status == ExportStatus::Closed;
}

TEST(ExportWriteFaults, AFullDiskIsAlwaysAFailure) {
  for (const char* module : {ZDK_XBASE_DRIVER, ZDK_WORKSHEET_DRIVER}) {
    ScratchDirectory directory;
    const std::string whole = directory.File("whole");
    ASSERT_TRUE(Export(module, whole));
    const std::string expected = os::ReadWholeFile(whole).value();
    for (std::size_t limit = 0; limit < expected.size(); ++limit) {
      const std::string path = directory.File("short" + std::to_string(limit));
      bool succeeded = false;
      {
        const FileSizeLimit full(limit);
        succeeded = Export(module, path);
      }
      EXPECT_FALSE(succeeded) << module << " with room for " << limit << " bytes";
    }
    const FileSizeLimit roomy(expected.size());
    EXPECT_TRUE(Export(module, directory.File("fits")));
  }
}

}  // namespace
}  // namespace zdk
