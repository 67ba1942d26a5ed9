/*
 * Checks message texts from formatting to the end of a run. The format tests compare finished
 * strings, while the fatal tests raise a failure through `EndOf`, which catches the `RunEnded`
 * exception and collects standard error. Each such test then compares what the exception says,
 * what was printed and, where a listener is set, what it was told. The current `MessageChannel` is
 * the state they share, so its settings are made before the failure is raised.
 */
#include "base/messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/shell/failure_recorder.h"

namespace zdk {
namespace {

using test::FailureRecorder;
using testing::ElementsAre;

TEST(MessageFormat, FillsPlaceholdersInOrderAndNeverReadsValuesAsFormats) {
  // Values go in as they are: a `%s` or `%%` inside one stays untouched. A placeholder with no
  // value left becomes empty and surplus values are dropped. The width counts the sign, so -7
  // under `%03d` gives `-07`. In `100% sure` the percent sign stands before a blank, which printf
  // would take as a flag of `% s`; here it must stay plain text.
  const std::pair<std::string, std::string_view> cases[] = {
      {FormatText("Cannot open %s.", {"C:\\100%s\\%d%%.dbf"}), "Cannot open C:\\100%s\\%d%%.dbf."},
      {FormatText("%s of %s", {"%s", "%"}), "%s of %"},
      {FormatText("%d%% done", {50}), "50% done"},
      {FormatText("[%5d|%-4s|%03d|%03d]", {42, "ab", 7, -7}), "[   42|ab  |007|-07]"},
      {FormatText("%ld and %u and %c", {1L, 2U, 'x'}), "1 and 2 and x"},
      {FormatText("two %s, one given: %s.", {"only"}), "two only, one given: ."},
      {FormatText("100% sure", {"unused"}), "100% sure"},
      {FormatText("ends in %", {}), "ends in %"},
      {FormatText("no placeholders", {"ignored"}), "no placeholders"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(MessageFormat, TakesTheTextFromTheResourceLibrary) {
  EXPECT_EQ(LoadMessageText(Message::ProgramCaption), "Tovalin Runtime");
  EXPECT_EQ(FormatMessage(Message::CannotOpenFile, {"/data/50%.dbf"}),
            "Cannot create or open the file /data/50%.dbf.");
  EXPECT_EQ(FormatMessage(Message::BadPageRange, {5, 3}),
            "The page range from 5 to 3 is not valid.");
  // A message number can itself be a value, as in "given twice" messages.
  EXPECT_EQ(FormatMessage(Message::GivenTwice, {Message::ThePassword}),
            "The command line must give the password once, and in a known form.");
}

TEST(MessageFormat, KeywordsAndNameLengthsAreStoredAsFormulasNeedThem) {
  const std::string_view keywords[] = {".AND.", ".OR.",  ".NOT.", ".T.", ".F.", "TRUE", "YES",
                                       "ON",    "FALSE", "NO",    "OFF", "AND", "OR",   "NOT"};
  // The keywords are reached by adding to the first one's number, so the fourteen messages must
  // stay consecutive and in this order. Inserting a message among them shifts each later keyword.
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(LoadMessageText(Message::DelimitedAnd + i), keywords[i]) << i;
  }
  // "Wednesday" and "September" are the longest names: 9 characters each.
  EXPECT_EQ(LoadMessageText(Message::LongestDayName), std::string(1, '\x09'));
  EXPECT_EQ(LoadMessageText(Message::LongestMonthName), std::string(1, '\x09'));
}

// Runs `fail`, which must end the run, and gives what it ended with and the standard error.
template <typename Failure>
std::pair<RunEnded, std::string> EndOf(Failure fail) {
  testing::internal::CaptureStderr();
  try {
    fail();
  } catch (const RunEnded& ended) {
    return {ended, testing::internal::GetCapturedStderr()};
  }
  testing::internal::GetCapturedStderr();
  ADD_FAILURE() << "the run did not end";
  return {};
}

TEST(FatalMessages, AreOneLineOnStandardErrorAndRecordedWithTheResultLetter) {
  FailureRecorder recorder;
  MessageChannel::Current().resultLetter = ResultLetter::Report;

  // The value holds a line break and a `%s`. The exception and the record keep both, while the
  // printed line has a blank for the break, so one failure stays one line.
  const auto [ended, error] = EndOf([] { FatalError(Message::CannotOpenLibrary, {"a\nb%s.zl6"}); });

  EXPECT_EQ(ended.text, "Cannot open the report library a\nb%s.zl6.");
  EXPECT_FALSE(ended.unrecorded);
  EXPECT_EQ(error, "Cannot open the report library a b%s.zl6.\n");
  ASSERT_EQ(recorder.records.size(), 1u);
  EXPECT_EQ(recorder.records[0].letter, ResultLetter::Report);
  EXPECT_EQ(recorder.records[0].text, ended.text);
  EXPECT_EQ(recorder.records[0].severity, Severity::Error);
}

TEST(FatalMessages, AskingForABoxWithoutADisplayStillGivesOneLine) {
  FailureRecorder recorder;
  MessageChannel::Current().displayErrors = true;
  const auto [ended, error] = EndOf([] { FatalWarning(Message::NoPrinter); });
  EXPECT_EQ(error, "No printer is installed.\n");
  // `at(0)` throws if nothing was recorded, where `[0]` would read past the end.
  EXPECT_EQ(recorder.records.at(0).severity, Severity::Warning);
}

TEST(FatalMessages, ThatCannotBeRecordedMakeTheExitCodeOne) {
  {
    const auto [ended, error] = EndOf([] { FatalError(Message::OutOfMemory); });
    EXPECT_TRUE(ended.unrecorded) << "with nobody listening";
  }
  {
    FailureRecorder refusing(false);
    const auto [ended, error] = EndOf([] { FatalError(Message::OutOfMemory); });
    EXPECT_TRUE(ended.unrecorded) << "with a status file that cannot be written";
  }
  {
    // This recorder would accept a record, so the flag comes from the function called and not from
    // the listener, whose list stays empty.
    FailureRecorder recorder;
    const auto [ended, error] =
        EndOf([] { FatalErrorUnrecorded(Message::CannotCreateStatusFile, {"/ro/zdkrun.out"}); });
    EXPECT_TRUE(ended.unrecorded);
    EXPECT_EQ(error, "Cannot write the status file /ro/zdkrun.out.\n");
    EXPECT_TRUE(recorder.records.empty());
  }
}

// A status file that fails while it records raises a failure of its own.
class FailingRecorder final : public FailureListener {
 public:
  // Leaves only by the exception from `FatalError`, so there is no value to return. The text is
  // stored first, or the test could not see which failure had arrived.
  bool OnFailure(ResultLetter, std::string_view text, Severity) override {
    seen.emplace_back(text);
    FatalError(Message::CannotCreateStatusFile, {"out"});
  }
  std::vector<std::string> seen;
};

TEST(FatalMessages, AFailureWhileRecordingEndsTheRunWithoutAskingTheListenerAgain) {
  FailingRecorder listener;
  MessageChannel::Current().listener = &listener;
  // The first failure prints its line and asks the listener, which raises the second. That one is
  // printed too but not offered to the listener, so `seen` holds one text and the second failure
  // is the one that ends the run.
  const auto [ended, error] = EndOf([] { FatalError(Message::NoRecords); });
  // The listener is a local of this test, so the channel must let go of it before it is destroyed.
  MessageChannel::Current().listener = nullptr;

  EXPECT_THAT(listener.seen, ElementsAre("There are no records."));
  EXPECT_EQ(ended.text, "Cannot write the status file out.");
  EXPECT_TRUE(ended.unrecorded);
  EXPECT_EQ(error, "There are no records.\nCannot write the status file out.\n");
}

TEST(FatalMessages, SetTheirOwnResultLetters) {
  FailureRecorder recorder;
  // The channel's letter is set to one that neither call should use, which shows that `JobFailure`
  // and `CancelRun` replace it.
  MessageChannel::Current().resultLetter = ResultLetter::Report;
  EndOf([] { JobFailure(Message::BadCopies, {1000}); });
  EndOf([] { CancelRun(); });
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].letter, ResultLetter::Job);
  EXPECT_EQ(recorder.records[0].text, "RI_COPIES must be from 0 to 999, not 1000.");
  EXPECT_EQ(recorder.records[1].letter, ResultLetter::Cancelled);
  EXPECT_EQ(recorder.records[1].text, "The report was cancelled.");
}

TEST(FatalMessages, InternalErrorsGiveTheirCodes) {
  FailureRecorder recorder;
  EXPECT_EQ(EndOf([] { InternalError(-12); }).first.text, "Internal error (-12)");
  EXPECT_EQ(EndOf([] { InternalErrorHex(0x1A, 0xBEEF); }).first.text, "Internal error 001a (beef)");
  // Only the low 16 bits are shown, as four lower-case hex digits: -1 gives `ffff` and 0x12345
  // loses its leading 1.
  EXPECT_EQ(EndOf([] { InternalErrorHex(-1, 0x12345); }).first.text, "Internal error ffff (2345)");
}

TEST(MessageBoxes, WithoutADisplayAreOneLineNamingTheCaption) {
  // One capture spans both boxes, so the comparison also fixes their order. The tab in the
  // question becomes a blank, and `ErrorBox`, given no caption, uses the program's own.
  testing::internal::CaptureStderr();
  const gui::Button answer =
      ShowMessageBox(nullptr, "Replace\tthe file?", "Export", gui::MessageBoxType::YesNoDefaultNo);
  ErrorBox(Message::TooManyTables);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Export: Replace the file?\nTovalin Runtime: A report can use at most 100 tables.\n");
  EXPECT_EQ(answer, gui::Button::No) << "the default button answers";
}

}  // namespace
}  // namespace zdk
