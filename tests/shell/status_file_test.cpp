/*
 * Checks the status file a run leaves behind, byte for byte. A test creates the file, announces a
 * job, reports pages and report ends, and then finishes the run or raises a failure. The recorder
 * carries its counts from call to call, so the order of the calls decides what the file says.
 */
#include "shell/status_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/scratch_directory.h"
#include "tests/shell/fatal_text.h"

namespace zdk {
namespace {

using test::ReadTextFile;
using test::ScratchDirectory;

struct StatusFileTest : testing::Test {
  // Members are built in this order, and each needs the one before: the path lies in the scratch
  // directory and the recorder takes the path.
  ScratchDirectory scratch;
  std::string path = scratch / "zdkrun.out";
  RunRecorder recorder{path, nullptr, false};

  std::string Contents() const { return ReadTextFile(path).value_or("(no file)"); }
};

TEST_F(StatusFileTest, CountsReportsAndThePagesOfTheLast) {
  recorder.CreateStatusFile();
  EXPECT_EQ(Contents(), "");

  Job first;
  recorder.BeginJob(&first);
  // These three pages must not show up in the end: `RO_PAGES` counts the last report alone, so the
  // file says 2 and not 5.
  for (int page = 0; page < 3; ++page) recorder.OnPageEnd(true);
  EXPECT_EQ(Contents(), "") << "page checkpoints were not asked for";
  recorder.RecordReportEnd();
  Job second;
  recorder.BeginJob(&second);
  recorder.OnPageEnd(true);
  recorder.OnPageEnd(true);
  recorder.RecordReportEnd();
  recorder.BeginJob(nullptr);
  recorder.FinishRunResult();

  EXPECT_EQ(Contents(),
            "[ZDK Runtime output]\r\n"
            "RO_ECODE=N\r\n"
            "RO_EMSG=\r\n"
            "RO_REPORTS=2\r\n"
            "RO_PAGES=2\r\n"
            "RO_RIRECNO=\r\n"
            "\x1a");
}

TEST_F(StatusFileTest, RewritesAtEveryPageWhenAskedAndShortensTheFile) {
  recorder.CreateStatusFile();
  Job job;
  job.checkpoint = Checkpoint::Page;
  job.rowId = 7;
  recorder.BeginJob(&job);
  recorder.OnPageEnd(false);  // no record counted yet: the page does not count as printed
  EXPECT_EQ(Contents(),
            "[ZDK Runtime output]\r\nRO_ECODE=N\r\nRO_EMSG=\r\nRO_REPORTS=0\r\nRO_PAGES=0\r\n"
            "RO_RIRECNO=7\r\n");
  // Nine calls bring the count to 10, because the first page, shown as 0 until a record was
  // counted, is now included.
  for (int page = 2; page <= 10; ++page) recorder.OnPageEnd(true);
  EXPECT_EQ(Contents(),
            "[ZDK Runtime output]\r\nRO_ECODE=N\r\nRO_EMSG=\r\nRO_REPORTS=0\r\nRO_PAGES=10\r\n"
            "RO_RIRECNO=7\r\n");
  recorder.RecordReportEnd();
  // The count starts again at 1 after a report's end. The text is then one character shorter than
  // before, so a rewrite that did not cut the file would leave an old byte at its end.
  recorder.OnPageEnd(true);
  EXPECT_EQ(Contents(),
            "[ZDK Runtime output]\r\nRO_ECODE=N\r\nRO_EMSG=\r\nRO_REPORTS=1\r\nRO_PAGES=1\r\n"
            "RO_RIRECNO=7\r\n");
}

TEST_F(StatusFileTest, RecordsAFailureOnOneLineAndFinishesTheFile) {
  recorder.CreateStatusFile();
  Job job;
  job.rowId = 42;
  recorder.BeginJob(&job);
  recorder.OnPageEnd(true);
  // The failure writes the closing `\x1a` itself, and its line break of two characters becomes one
  // blank.
  recorder.OnFailure(ResultLetter::Report, "Cannot print.\r\nCheck the printer.", Severity::Error);
  const std::string expected =
      "[ZDK Runtime output]\r\n"
      "RO_ECODE=R\r\n"
      "RO_EMSG=Cannot print. Check the printer.\r\n"
      "RO_REPORTS=0\r\n"
      "RO_PAGES=1\r\n"
      "RO_RIRECNO=42\r\n"
      "\x1a";
  EXPECT_EQ(Contents(), expected);

  // Once finished, the file stays as the failure left it.
  recorder.FinishRunResult();
  EXPECT_EQ(Contents(), expected);
}

TEST_F(StatusFileTest, SaysSoWhenTheFileCannotBeWritten) {
  // The directory `missing` does not exist, so the file cannot be created.
  RunRecorder nowhere(scratch / "missing/zdkrun.out", nullptr, false);
  const RunEnded ended = test::RunEndOf([&] { nowhere.CreateStatusFile(); });
  EXPECT_TRUE(ended.unrecorded);
  EXPECT_EQ(ended.text,
            FormatMessage(Message::CannotCreateStatusFile, {scratch / "missing/zdkrun.out"}));
  // Nor can a failure be recorded there.
  EXPECT_FALSE(nowhere.OnFailure(ResultLetter::Job, "lost", Severity::Error));
}

TEST(StatusMessage, PutsEveryLineBreakOnOneLine) {
  // A CR LF pair gives one blank, so two pairs give two. The 600 characters show that a long
  // message is not cut short.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"one\r\ntwo", "one two"},
      {"one\ntwo\rthree", "one two three"},
      {"\r\n\r\n", "  "},
      {"plain", "plain"},
      {std::string(600, 'x') + "\r\ny", std::string(600, 'x') + " y"},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(ConvertLineBreaks(text), line) << text;
}

}  // namespace
}  // namespace zdk
