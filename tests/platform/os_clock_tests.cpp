/*
 * Checks the conversion of seconds since 1970 to a local date, and the readings of the current
 * date, time and ticks. Fixed times are compared exactly under a chosen TZ, while the tick count
 * is only held within bounds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/os/clock.h"
#include "scratch_directory.h"

namespace zdk::os {
namespace {

using test::ScopedVariable;

TEST(OsClock, GivesTheLocalDateOfATime) {
  struct Case {
    // The offset in a TZ string counts hours west of Greenwich, so JST-9 lies east and EST5 west.
    const char* zone;
    std::int64_t time;
    // Weekdays count from Sunday as 0. Day 11016 leaves 5 when divided by 7, and Thursday plus 5
    // is Tuesday, 2.
    CalendarDate date;
  };
  // Worked out by hand: 2000-02-29 is day 11016 after 1970-01-01, which was a Thursday.
  const Case cases[] = {
      {"UTC0", 0, {1970, 1, 1, 4}},
      {"UTC0", 11016 * 86400, {2000, 2, 29, 2}},
      {"UTC0", 11016 * 86400 - 1, {2000, 2, 28, 1}},
      {"JST-9", 82800, {1970, 1, 2, 5}},  // 23:00 in Greenwich is 08:00 the next day in Tokyo
      {"EST5", 3600, {1969, 12, 31, 3}},
  };
  for (const Case& c : cases) {
    const ScopedVariable zone("TZ", c.zone);
    const CalendarDate date = LocalDate(c.time);
    EXPECT_EQ(date.year, c.date.year) << c.zone << " " << c.time;
    EXPECT_EQ(date.month, c.date.month) << c.zone << " " << c.time;
    EXPECT_EQ(date.day, c.date.day) << c.zone << " " << c.time;
    EXPECT_EQ(date.weekday, c.date.weekday) << c.zone << " " << c.time;
  }
}

TEST(OsClock, TodayIsTheSystemsToday) {
  // The expected date below is cut from the system clock in UTC, so the local zone must be UTC
  // too.
  const ScopedVariable zone("TZ", "UTC0");
  const std::chrono::year_month_day today{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const CalendarDate date = GetTodayDate();
  const TimeOfDay time = GetTimeNow();
  EXPECT_EQ(date.year, static_cast<int>(today.year()));
  EXPECT_EQ(date.month, static_cast<int>(static_cast<unsigned>(today.month())));
  EXPECT_EQ(date.day, static_cast<int>(static_cast<unsigned>(today.day())));
  EXPECT_TRUE(time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 &&
              time.second >= 0 && time.second < 60);
}

TEST(OsClock, TicksCountMilliseconds) {
  const std::int64_t start = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::int64_t elapsed = TickCount() - start;
  EXPECT_GE(elapsed, 30);
  // Microseconds would give at least 30000 here, so the bound catches a wrong unit yet allows for
  // a late wake-up.
  EXPECT_LT(elapsed, 30000);
}

}  // namespace
}  // namespace zdk::os
