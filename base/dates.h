// Dates as people type and read them. The calendar itself is in zdk/day_number.h.

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "zdk/day_number.h"

namespace zdk {

// A date with open parts, as typed in a selection: '*' is any and '@' is today's. It is packed into
// a day number with the top bit set: the high word holds the year less 1600 (0xFFFF for '@' and
// 0xFFFE for '*'), the low word the month times 256 plus the day (255 for '@' and 254 for '*').
// The empty date has this form too and is told apart by its value.
struct PartialDate {
  static constexpr int kAny = -2;
  static constexpr int kCurrent = -1;

  int year = 0;  // with its century, or 0 to 99 for 1900 to 1999
  int month = 0;
  int day = 0;
};

bool IsPartialDate(DayNumber date);
PartialDate UnpackPartialDate(DayNumber date);

// Whether the parts that are known could belong to a date of the calendar: a month from 1 to 12,
// a day from 1 to 31, a year from 1600 to 2400 or from 0 to 99, and not before March 1600.
bool ValidateDate(const PartialDate& date);

// `date` must pass ValidateDate.
DayNumber PackPartialDate(const PartialDate& date);

// The order in which dates are typed, and what separates their parts.
struct DateOrder {
  std::array<char, 3> parts = {'m', 'd', 'y'};
  char separator = '\0';  // none
};

// From a short date picture such as "dd.MM.yyyy": the order in which the letters first appear, and
// the last character that is none of them.
DateOrder SetupDateOrder(std::string_view shortDatePicture);

// Such as "m/d/y".
std::string DateOrderText(const DateOrder& order);

// A calendar day, a partial date, kEmptyDate for a blank text, or kInvalidDate. Allocates nothing.
DayNumber ParseDateByOrder(std::string_view text, const DateOrder& order);

// One part of a typed date: digits with blanks around them, or with `wildcards` a lone '*' (any) or
// '@' (current). Nothing when it is anything else.
std::optional<int> ParseDateDigits(std::string_view text, bool wildcards);

// Eight places, month, day and year as "mmddyyyy": a calendar day, kEmptyDate when all are blank,
// else kInvalidDate.
DayNumber ParseDateText(std::string_view text);
inline bool CheckDateText(std::string_view text) { return ParseDateText(text) != kInvalidDate; }

// Appends the date as the picture lays it out: d and M give the day and month as a number (one
// letter), with two digits (two), as an abbreviated name (three) or as a name (four); yy gives two
// digits of the year and any other run of y four. Text in quotes is copied. Without a date every
// part becomes asterisks.
void FormatDateByPicture(std::string& out, const std::optional<CalendarDate>& date,
                         std::string_view picture);

// A text as wide as the picture's dates: the picture in lower case without its quotes, a blank
// written as `spaceDot`. Empty when the page driver has no such character.
std::string DatePictureSample(std::string_view picture, std::optional<char> spaceDot);

struct DateSpan {
  int years = 0;
  int months = 0;
  int days = 0;
};

// Whole years, months and days from the first date to the second.
DateSpan DateDifference(DayNumber earlier, DayNumber later);

DayNumber Today();

// Empty for a number out of range.
std::string_view DayNameText(int weekday);         // 0 is Sunday
std::string_view MonthNameText(int month);         // 1 is January
std::string_view MonthNameVariantText(int month);  // the abbreviated names

}  // namespace zdk
