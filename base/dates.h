// Dates as people type and read them. The calendar itself is in zdk/day_number.h.

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "zdk/day_number.h"

namespace zdk {

// A date with open parts, as typed in a selection: '*' is any and '@' is today's. It is packed into
// a day number with the top bit set.
struct PartialDate {
  static constexpr int kAny = -2;
  static constexpr int kCurrent = -1;

  int year = 0;  // with its century
  int month = 0;
  int day = 0;
};

bool IsPartialDate(DayNumber date);
PartialDate UnpackPartialDate(DayNumber date);
DayNumber PackPartialDate(const PartialDate& date);

struct DateOrder {
  std::array<char, 3> parts = {'m', 'd', 'y'};
  char separator = '\0';  // none
};

DateOrder SetupDateOrder(std::string_view shortDatePicture);

// A calendar day, a partial date, kEmptyDate for a blank text, or kInvalidDate. Allocates nothing.
DayNumber ParseDateByOrder(std::string_view text, const DateOrder& order);

// Appends the date, or asterisks in its place when there is none.
void FormatDateByPicture(std::string& out, const std::optional<CalendarDate>& date,
                         std::string_view picture);

struct DateSpan {
  int years = 0;
  int months = 0;
  int days = 0;
};

DateSpan DateDifference(DayNumber earlier, DayNumber later);

DayNumber Today();

std::string_view DayNameText(int weekday);
std::string_view MonthNameText(int month);
std::string_view MonthNameVariantText(int month);

}  // namespace zdk
