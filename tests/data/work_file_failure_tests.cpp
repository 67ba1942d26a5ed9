/*
 * Checks that a work file that cannot be written or created ends in a status code or in RunEnded,
 * and that what was left half done is not used. Two guards bring the failure about: FileSizeLimit
 * makes writes fail and NowhereForWorkFiles makes creation fail. Both change the whole process and
 * undo it in their destructors, so the tests set them up after the fixture has started, just ahead
 * of the steps under test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "data/sort/external_sort.h"
#include "data/sort/record_sorts.h"
#include "tests/data/record_fixture.h"

namespace zdk::test {
namespace {

// While it lives, no file of this process can grow beyond `limit` bytes: a write past that fails
// as it would on a full disk.
class FileSizeLimit {
 public:
  // SIGXFSZ ends the process by default, so it has to be ignored for the write to return an error.
  // The hard limit stays as it is, because an unprivileged process could not raise it again
  // afterwards.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{limit, before_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signalBefore_);
  }

 private:
  rlimit before_{};
  void (*signalBefore_)(int) = nullptr;
};

// The numbers of 3000 records pass this even at one byte each.
constexpr rlim_t kSmallFile = 1000;

// While it lives, work files are to be made in a directory that does not exist.
class NowhereForWorkFiles {
 public:
  NowhereForWorkFiles() {
    // Copied, because setenv may change the text that getenv points to.
    if (const char* directory = std::getenv("TMPDIR")) before_ = directory;
    setenv("TMPDIR", "/nonexistent/zdk-work", 1);
  }
  NowhereForWorkFiles(const NowhereForWorkFiles&) = delete;
  ~NowhereForWorkFiles() {
    if (before_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", before_.c_str(), 1);
    }
  }

 private:
  std::string before_;
};

struct ManyRecords : RecordFixture {
  FieldRecord& amount = Column("AMOUNT");

  ManyRecords() {
    // AMOUNT runs from 0 to 16 and starts again, so equal sort keys occur all through the data.
    for (int row = 0; row < 3000; ++row) rows.rows.push_back({double(row % 17)});
  }
};

TEST(WorkFiles, AFailedWriteOfRecordNumbersEndsThePassWithItsCode) {
  ManyRecords fixture;
  fixture.engine.state.passMode = PassMode::LookAhead;
  fixture.Start();
  Status result;
  {
    // The limit ends before the checks, so that it cannot touch files the test program writes
    // itself, such as a report of results.
    const FileSizeLimit limit(kSmallFile);
    result = fixture.RunPass();
  }
  EXPECT_EQ(result, Status::CannotWriteRecordFile);
  EXPECT_FALSE(fixture.engine.workFiles.recordNumbers) << "no half-written file is replayed";
}

TEST(WorkFiles, AFailedWriteOfTheLevelFileGivesItsCode) {
  ManyRecords fixture;
  FieldRecord& sum = fixture.Total("SUM", fixture.amount, kReportLevel);
  fixture.report.groups[0].field = fixture.amount.index;
  LookAheadLevels levels(fixture.engine);
  levels.records[1].captured = {{&sum}};
  levels.levelMap[0] = 1;
  fixture.engine.levels = &levels;
  fixture.engine.state.passMode = PassMode::LookAhead;
  fixture.Start();
  levels.MeasureEntries();
  // Created while files may still grow, so that a later failure comes from writing.
  ASSERT_EQ(levels.CreateLevelFile(), Status::Ok);
  Status written = Status::Ok;
  {
    const FileSizeLimit limit(kSmallFile);
    // Group 0 is marked as broken for each record, so that there is a level to write every time;
    // the first failed write stops the loop.
    while (fixture.engine.NextRunRecord({}) == Status::Ok && written == Status::Ok) {
      levels.groupBroke[0] = true;
      written = levels.WriteLevelRecords(false);
    }
    // Buffered output may fail only when the rest is flushed, so the last records and
    // FinishWriting count too, and the first fault is kept.
    if (written == Status::Ok) written = levels.WriteLevelRecords(true);
    if (written == Status::Ok) written = levels.FinishWriting();
  }
  EXPECT_EQ(written, Status::CannotWriteLevelFile);
  // What was not written is not read back as if it were.
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  EXPECT_EQ(levels.ReadNextLevelGroup(nullptr, first, count), Status::CannotReadLevelFile);
}

TEST(WorkFiles, ASortThatCannotWriteItsRunsEndsTheRunAndSaysWhy) {
  for (const std::size_t pool : {std::size_t{200}, std::size_t{60000}}) {
    RecordedFailures failures;
    ManyRecords fixture;
    fixture.Start();
    const RecordSortSetup setup{.keys = {{&fixture.amount, true}}, .poolSize = pool};
    {
      const FileSizeLimit limit(kSmallFile);
      EXPECT_THROW(SortSelectedRecords(fixture.engine, fixture.report.settings.collation, setup),
                   RunEnded)
          << pool;
    }
    // The failure is reported once, not again as the exception passes through.
    ASSERT_EQ(failures.texts.size(), 1u);
    EXPECT_EQ(failures.texts[0], LoadMessageText(Message::CannotWriteSortFile));
    EXPECT_FALSE(fixture.engine.workFiles.recordNumbers);
  }
}

TEST(WorkFiles, WorkFilesThatCannotBeCreatedGiveTheirCodes) {
  ManyRecords fixture;
  LookAheadLevels levels(fixture.engine);
  levels.records[0].captured = {{&fixture.amount}};
  fixture.engine.state.passMode = PassMode::LookAhead;
  fixture.Start();
  levels.MeasureEntries();
  RecordedFailures failures;
  // Holds to the end of the test. The first two calls answer with a status and record no text, so
  // the sort's text is the only one.
  const NowhereForWorkFiles nowhere;
  EXPECT_EQ(levels.CreateLevelFile(), Status::CannotCreateLevelFile);
  EXPECT_EQ(fixture.engine.NextRunRecord({}), Status::CannotCreateRecordFile);
  const RecordSortSetup setup{.keys = {{&fixture.amount, true}}, .poolSize = 200};
  EXPECT_THROW(SortSelectedRecords(fixture.engine, fixture.report.settings.collation, setup),
               RunEnded);
  ASSERT_EQ(failures.texts.size(), 1u);
  EXPECT_EQ(failures.texts[0], LoadMessageText(Message::CannotWriteSortFile));
}

}  // namespace
}  // namespace zdk::test
