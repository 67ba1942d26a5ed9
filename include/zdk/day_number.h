// Dates as day numbers: day 0 is 1 March 1600, and the calendar ends with the year 2400.

#pragma once

#include <cstdint>
#include <optional>

namespace zdk {

using DayNumber = std::int32_t;

constexpr DayNumber kLastDay = 292499;
constexpr DayNumber kEmptyDate = INT32_MIN + 1;
constexpr DayNumber kInvalidDate = INT32_MAX;

constexpr int kFirstYear = 1600;
constexpr int kLastYear = 2400;

struct CalendarDate {
  int year = 0;
  int month = 0;    // 1 to 12
  int day = 0;      // 1 to 31
  int weekday = 0;  // 0 is Sunday; set by DayNumberToDate
};

constexpr bool IsCalendarDay(DayNumber day) { return day >= 0 && day <= kLastDay; }

constexpr bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// 0 for a month that does not exist.
constexpr int MonthLength(int month, int year) {
  constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Nothing for a date outside the calendar. The years 0 to 99 mean 1900 to 1999.
constexpr std::optional<DayNumber> DateToDayNumber(CalendarDate date) {
  if (date.year >= 0 && date.year < 100) date.year += 1900;
  if (date.year < kFirstYear || date.year > kLastYear || date.month < 1 || date.month > 12 ||
      date.day < 1 || date.day > MonthLength(date.month, date.year)) {
    return std::nullopt;
  }
  // Years are counted from March, which puts the leap day last.
  const int year = date.year - kFirstYear - (date.month <= 2);
  if (year < 0) return std::nullopt;
  const int month = (date.month + 9) % 12;
  return year * 365 + year / 4 - year / 100 + year / 400 + (153 * month + 2) / 5 + date.day - 1;
}

// Meant for calendar days, and defined for every number: one outside the calendar gives a date of
// the same calendar run on, with every member in its range.
constexpr CalendarDate DayNumberToDate(DayNumber number) {
  constexpr std::int64_t kDaysIn400Years = 146097;
  const std::int64_t day = number;
  const std::int64_t era = (day >= 0 ? day : day - (kDaysIn400Years - 1)) / kDaysIn400Years;
  const int dayOfEra = static_cast<int>(day - era * kDaysIn400Years);
  const int year = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (year * 365 + year / 4 - year / 100);
  const int month = (5 * dayOfYear + 2) / 153;                  // 0 is March
  const int weekday = static_cast<int>((day % 7 + 7 + 3) % 7);  // day 0 was a Wednesday
  return {.year = static_cast<int>(kFirstYear + era * 400 + year + (month >= 10)),
          .month = (month + 2) % 12 + 1,
          .day = dayOfYear - (153 * month + 2) / 5 + 1,
          .weekday = weekday};
}

}  // namespace zdk
