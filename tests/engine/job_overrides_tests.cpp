/*
 * Applies the sort keys, groups and window settings that a job hands over, and compares what lands
 * in the report, or the message that ends the run. The fixture builds a report with two tables and
 * one total; the tests fill its job, which the override functions reach through the report. The
 * window checks stand apart from it and take just the settings, the screen's measures and a test
 * for window handles.
 */
#include "engine/job_overrides.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "tests/support/report_builder.h"
#include "tests/support/run_end.h"

namespace zdk::test {
namespace {

class JobOverridesTest : public testing::Test {
 protected:
  JobOverridesTest() {
    // The order of these calls fixes the field indexes that the tests expect: CUSTOMERS.NAME is 0,
    // CITY is 1 and ORDERS.NAME is 2.
    builder.Column("NAME", kMasterSlot, ValueType::Text);
    builder.Column("CITY", kMasterSlot, ValueType::Text);
    builder.Column("NAME", 1, ValueType::Text);
    builder.report.tables[kMasterSlot]->alias = "CUSTOMERS";
    builder.report.tables[1]->alias = "ORDERS";
    const FieldRecord& amount = builder.Column("AMOUNT", 1);
    builder.Total("SUM", amount, kReportLevel);
  }

  ReportBuilder builder;
  Report& report = builder.report;
  Job& job = builder.job;
};

TEST_F(JobOverridesTest, SortKeysComeFromTheJobInOrder) {
  struct Case {
    std::vector<std::string> sorts;
    std::vector<SortKey> keys;
    const char* message;
  };
  // A bare NAME fits both tables and gets the same message as an unknown name, while CITY is found
  // without its table.
  const Case cases[] = {
      {{"-CUSTOMERS.NAME"}, {{0, false}}, ""},
      {{"+CITY", "ORDERS.NAME"}, {{1, true}, {2, true}}, ""},
      {{"NAME"}, {}, "The report has no field NAME that it can be sorted by."},
      {{"NOPE"}, {}, "The report has no field NOPE that it can be sorted by."},
      {{"SUM"}, {}, "The report has no field SUM that it can be sorted by."},
      {{"CITY", "-CITY"}, {}, "The same field is used twice as a sort key."},
      {{"", "CITY"}, {}, ""},  // the first empty entry ends them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sorts.front());
    // Both sides are cleared because a case copies just its own entries; a longer list before it
    // would otherwise leave keys behind.
    report.sortKeys = SortKeyTable{};
    job.sortOverrides = {};
    std::ranges::copy(c.sorts, job.sortOverrides.begin());
    EXPECT_EQ(RunEndText([&] { ApplySortOverrides(report); }), c.message);
    if (*c.message != '\0') continue;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(report.sortKeys[i].field, c.keys[i].field);
      EXPECT_EQ(report.sortKeys[i].ascending, c.keys[i].ascending);
    }
    EXPECT_EQ(report.sortKeys[c.keys.size()].field, kNoField);
  }
}

TEST_F(JobOverridesTest, GroupsComeFromTheJob) {
  job.groupOverrides[0] = "ORDERS.NAME";
  job.groupOverrides[1] = "CITY";
  ApplyGroupOverrides(report);
  EXPECT_EQ(report.groups[0].field, 2);
  EXPECT_EQ(report.groups[1].field, 1);

  // The first two overrides are still valid, so the message must come from the third.
  job.groupOverrides[2] = "SUM";
  EXPECT_EQ(RunEndText([&] { ApplyGroupOverrides(report); }),
            "The report has no field SUM that it can be grouped by.");
}

TEST(WindowParams, MustFitTheScreen) {
  struct Case {
    WindowSettings window;
    const char* message;
  };
  const ScreenMetrics screen{.dpiY = 96, .fullWidth = 1024, .fullHeight = 768, .dialogFrame = 3};
  // The last corner accepted is 1018, 762: the screen of 1024 by 768 less twice the frame of 3.
  const Case cases[] = {
      {{.border = 3, .width = 1024, .height = 138}, ""},
      {{.border = 4}, "RI_WBORDER must be from 0 to 3."},
      {{.height = 10}, "RI_WHEIGHT is too small, or too large for the screen."},
      {{.height = 137}, "RI_WHEIGHT is too small, or too large for the screen."},
      {{.height = 769}, "RI_WHEIGHT is too small, or too large for the screen."},
      {{.width = 1025}, "RI_WWIDTH is too large for the screen."},
      {{.left = 1018, .top = 762}, ""},
      {{.left = 1019}, "RI_WLEFT or RI_WTOP lies outside the screen."},
      {{.top = 763}, "RI_WLEFT or RI_WTOP lies outside the screen."},
      {{.parent = 7}, "RI_WPARENT is not a window."},
      {{.parent = 8}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunEndText([&] {
                CheckWindowParams(c.window, screen, [](int handle) { return handle == 8; });
              }),
              c.message);
  }
}

}  // namespace
}  // namespace zdk::test
