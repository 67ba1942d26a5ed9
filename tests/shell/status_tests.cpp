/*
 * Checks the texts for status codes, which codes count as reportable and what raising one does.
 * Most codes are written as plain numbers and cast to `Status`, so the tests fix the numeric
 * values as well as the texts.
 */
#include "base/status.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "tests/shell/failure_recorder.h"

namespace zdk {
namespace {

TEST(StatusTexts, NameWhatWentWrong) {
  // Several codes may share one text. A failure without a text of its own, such as 3150 or 3171,
  // gets the general sentence with its number.
  const std::pair<int, std::string_view> cases[] = {
      {1, "The records cannot be read."},
      {3073, "A file cannot be read."},
      {3091, "The table cannot be opened."},
      {3094,
       "Too few files can be opened at once: the system allows fewer than 4 (see ZDKHANDLES)."},
      {3115, "A report can use at most 100 tables."},
      {3121, "There is not enough memory."},
      {3172, "A work file cannot be read."},
      {3174, "A work file cannot be read."},
      {3195, "The selection uses a running total in a report whose totals are computed ahead."},
      {3198, "A running total cannot be used to sort or group."},
      {3199, "A running total cannot be used to sort or group."},
      {3219, "The relation has no link field."},
      {3233, "The report view needs a list of columns in parentheses."},
      {3241, "The name of a procedure must follow EXEC."},
      {3150, "The report's data cannot be processed. (status 3150)"},
      {3171, "The report's data cannot be processed. (status 3171)"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(StatusCodeText(static_cast<Status>(code)), text) << code;
  }
}

TEST(StatusTexts, FillInWhatTheCallerNames) {
  EXPECT_EQ(StatusCodeText(Status::FieldsLost, "3"), "3 fields would be lost.");
  // The `%s` belongs to the value and must come out unchanged.
  EXPECT_EQ(StatusCodeText(Status::FieldLinksTable, "ORD%s"),
            "The field links the table ORD%s and cannot be removed.");
}

TEST(StatusTexts, AreEmptyForCodesThatAreNoFailure) {
  for (const int code : {0, 3074, 3075, 3097, 3112, 3188}) {
    EXPECT_EQ(StatusCodeText(static_cast<Status>(code)), "") << code;
  }
}

TEST(StatusTexts, OnlyThreeFailuresLetASearchGoOn) {
  for (const int code : {3091, 3106, 3170}) {
    EXPECT_FALSE(IsReportableStatus(static_cast<Status>(code))) << code;
  }
  // 3107, 3169 and 3171 lie right beside two of the excepted codes, so a test for a range instead
  // of single codes would be noticed.
  for (const int code : {1, 3094, 3107, 3169, 3171}) {
    EXPECT_TRUE(IsReportableStatus(static_cast<Status>(code))) << code;
  }
}

TEST(StatusTexts, RaisedEndTheRunWithTheirText) {
  test::FailureRecorder recorder;
  testing::internal::CaptureStderr();
  EXPECT_THROW(RaiseStatusCode(Status::TableLocked), RunEnded);
  // A quiet code raised all the same still says which it was.
  EXPECT_THROW(RaiseStatusCode(Status::Stopped), RunEnded);
  testing::internal::GetCapturedStderr();
  // Both failures must have arrived before the records are indexed.
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[0].text, "The table is in use.");
  EXPECT_EQ(recorder.records[1].text, "The report's data cannot be processed. (status 3074)");
}

}  // namespace
}  // namespace zdk
