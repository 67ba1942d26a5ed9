/*
 * Checks dates as day numbers, as text and as partial dates with wildcards. A DayNumber holds one
 * of several things: a day counted from 1 March 1600 as 0, a packed partial date, or the markers
 * kEmptyDate and kInvalidDate, so many tests compare plain numbers. Parsing goes from a picture
 * through SetupDateOrder to a DateOrder and then to a number, while formatting goes from a
 * CalendarDate and a picture to text. The tests share only a constant, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/dates.h"

namespace zdk {
namespace {

// Worked out by counting days: 300 years from March 1600 hold 72 leap days, so 1 March 1900 is day
// 109572; 1 January 1970 is 135080 and 25 December 1994 is 144204.
constexpr DayNumber kChristmas1994 = 144204;

TEST(Dates, CalendarDaysAgreeWithCountedOnes) {
  struct Case {
    CalendarDate date;
    DayNumber number;
    // Sunday is 0. The rows agree with (number + 3) % 7: 144204 + 3 makes exactly 20601 weeks, so
    // 25 December 1994 gives 0.
    int weekday;
  };
  // The rows include both ends of the calendar and both sides of a leap day. 400 years hold 146097
  // days, or 20871 whole weeks, so 1 March 2000 is a Wednesday just as day 0 is.
  for (const Case& c : {
           Case{{1600, 3, 1}, 0, 3},
           Case{{1600, 12, 31}, 305, 0},
           Case{{1900, 3, 1}, 109572, 4},
           Case{{1970, 1, 1}, 135080, 4},
           Case{{1994, 12, 25}, kChristmas1994, 0},
           Case{{2000, 2, 29}, 146096, 2},
           Case{{2000, 3, 1}, 146097, 3},
           Case{{2400, 12, 31}, kLastDay, 0},
       }) {
    EXPECT_EQ(DateToDayNumber(c.date), c.number) << c.date.year << "-" << c.date.month;
    const CalendarDate back = DayNumberToDate(c.number);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
    EXPECT_EQ(back.weekday, c.weekday) << c.number;
  }
  EXPECT_EQ(DateToDayNumber({94, 12, 25}), kChristmas1994);  // two digits are the 1900s
}

TEST(Dates, RefusesWhatLiesOutsideTheCalendar) {
  // 29 February 1600 existed, but it lies one day before day 0. 1900 is no leap year because 400
  // does not divide it. Year 100 is too large for the two-digit form and too small for the full
  // one. The INT32 rows check that extreme parts are refused as well.
  for (const CalendarDate& date : {
           CalendarDate{1600, 2, 29},
           CalendarDate{1599, 12, 31},
           CalendarDate{2401, 1, 1},
           CalendarDate{1900, 2, 29},
           CalendarDate{2001, 2, 29},
           CalendarDate{100, 1, 1},
           CalendarDate{1994, 0, 1},
           CalendarDate{1994, 13, 1},
           CalendarDate{1994, 4, 31},
           CalendarDate{1994, 1, 0},
           CalendarDate{-1, 1, 1},
           CalendarDate{INT32_MAX, 1, 1},
           CalendarDate{INT32_MIN, INT32_MIN, INT32_MIN},
           CalendarDate{1994, 1, INT32_MAX},
       }) {
    EXPECT_FALSE(DateToDayNumber(date)) << date.year << "-" << date.month << "-" << date.day;
  }
}

TEST(Dates, EveryDayOfTheCalendarFollowsTheOneBefore) {
  // Stepped forward here independently of DayNumberToDate; only the month lengths come from the
  // library.
  CalendarDate expected{1600, 3, 1, 3};
  for (DayNumber number = 0; number <= kLastDay; ++number) {
    const CalendarDate date = DayNumberToDate(number);
    // Stops at the first mismatch, since one slip would otherwise be reported again for up to
    // 292500 days.
    ASSERT_TRUE(date.year == expected.year && date.month == expected.month &&
                date.day == expected.day && date.weekday == expected.weekday)
        << number;
    ASSERT_EQ(DateToDayNumber(date), number);
    expected.weekday = (expected.weekday + 1) % 7;
    if (++expected.day > MonthLength(expected.month, expected.year)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
  // The last pass steps beyond 31 December 2400, which is kLastDay, so a full walk ends in 2401.
  EXPECT_EQ(expected.year, 2401);
}

TEST(Dates, AnyNumberGivesADateWithItsPartsInRange) {
  // DayNumberToDate returns a plain CalendarDate and no optional, so numbers outside the calendar
  // must still give parts that fit tables of months and weekdays.
  for (const DayNumber number : {INT32_MIN, kEmptyDate, -1, kLastDay + 1, kInvalidDate}) {
    const CalendarDate date = DayNumberToDate(number);
    EXPECT_TRUE(date.month >= 1 && date.month <= 12) << number;
    EXPECT_TRUE(date.day >= 1 && date.day <= MonthLength(date.month, date.year)) << number;
    EXPECT_TRUE(date.weekday >= 0 && date.weekday <= 6) << number;
  }
  const CalendarDate before = DayNumberToDate(-1);
  EXPECT_EQ(before.month * 100 + before.day, 229);  // 29 February 1600, a Tuesday
  EXPECT_EQ(before.weekday, 2);
  // With length 0 for a month that does not exist, a check of day against MonthLength refuses each
  // day from 1 up.
  EXPECT_EQ(MonthLength(0, 2000), 0);
  EXPECT_EQ(MonthLength(13, 2000), 0);
}

TEST(Dates, PartialDatesPackAsStored) {
  // Month '*' is 254 and the year is kept less 1600: 394 is 0x18A.
  const DayNumber packed = PackPartialDate({.year = 1994, .month = PartialDate::kAny, .day = 25});
  // From the top: the high bit with 0x018A for 1994, 0xFE for any month, 0x19 for day 25. The high
  // bit makes the number negative, which keeps it apart from the calendar days 0 to kLastDay.
  EXPECT_EQ(static_cast<std::uint32_t>(packed), 0x818AFE19u);
  EXPECT_EQ(PackPartialDate({.year = 94, .month = PartialDate::kAny, .day = 25}), packed);
  EXPECT_TRUE(IsPartialDate(packed));
  EXPECT_FALSE(IsPartialDate(kEmptyDate));
  EXPECT_FALSE(IsPartialDate(kInvalidDate));

  const DayNumber open =
      PackPartialDate({.year = PartialDate::kCurrent, .month = 7, .day = PartialDate::kCurrent});
  // The current year fills the upper sixteen bits and the current day the lowest eight. Unpacking
  // must turn both back into kCurrent, not into a large year and day 255.
  EXPECT_EQ(static_cast<std::uint32_t>(open), 0xFFFF07FFu);
  const PartialDate back = UnpackPartialDate(open);
  EXPECT_EQ(back.year, PartialDate::kCurrent);
  EXPECT_EQ(back.month, 7);
  EXPECT_EQ(back.day, PartialDate::kCurrent);
  EXPECT_EQ(UnpackPartialDate(packed).year, 1994);
  EXPECT_EQ(UnpackPartialDate(PackPartialDate({.year = PartialDate::kAny})).year,
            PartialDate::kAny);
}

TEST(Dates, ValidateDateLetsWildcardsThrough) {
  EXPECT_FALSE(ValidateDate({1600, 2, 15}));
  EXPECT_TRUE(ValidateDate({1600, 3, 1}));
  EXPECT_TRUE(ValidateDate({1600, PartialDate::kAny, 1}));
  // With the year open, the day is held only to 31, so 31 February passes and 32 fails. Fixed
  // parts are still checked beside a wildcard, as month 0 and the years 1599 and 2401 show.
  EXPECT_TRUE(ValidateDate({PartialDate::kAny, 2, 31}));
  EXPECT_FALSE(ValidateDate({PartialDate::kAny, 2, 32}));
  EXPECT_FALSE(ValidateDate({PartialDate::kAny, 0, 1}));
  EXPECT_FALSE(ValidateDate({1599, 5, PartialDate::kAny}));
  EXPECT_FALSE(ValidateDate({2401, 5, PartialDate::kAny}));
  EXPECT_TRUE(ValidateDate({99, PartialDate::kCurrent, PartialDate::kCurrent}));
  EXPECT_FALSE(ValidateDate({-3, 1, 1}));
}

TEST(Dates, DateOrderComesFromTheShortPicture) {
  struct Case {
    std::string_view picture;
    std::string_view order;
    char separator;
  };
  // A part that the picture lacks goes to the end, as the year does for d-M, and an empty picture
  // falls back to m/d/y. Letters without a gap leave the separator at zero. DateOrderText writes
  // slashes whatever the separator is.
  for (const Case& c :
       {Case{"M/D/Y", "m/d/y", '/'}, Case{"dd.MM.yyyy", "d/m/y", '.'},
        Case{"yyyy-MM-dd", "y/m/d", '-'}, Case{"", "m/d/y", '\0'}, Case{"MMddyy", "m/d/y", '\0'},
        Case{"d-M", "d/m/y", '-'}, Case{"yy MM.dd", "y/m/d", '.'}}) {
    const DateOrder order = SetupDateOrder(c.picture);
    EXPECT_EQ(DateOrderText(order), c.order) << c.picture;
    EXPECT_EQ(order.separator, c.separator) << c.picture;
  }
}

TEST(Dates, ParseDateByOrderReadsEachOrder) {
  // 25 December 1994 in each order, with each of the separators that the reader knows.
  for (const std::string picture : {"M/D/Y", "D/M/Y", "Y/M/D", "Y/D/M", "M/Y/D", "D/Y/M"}) {
    const DateOrder order = SetupDateOrder(picture);
    for (const char separator : {'/', '-', '.', ' '}) {
      for (const std::string_view year : {"1994", "94"}) {
        std::string text;
        // Joins the parts in the order's own sequence: D/Y/M with a point and the short year gives
        // 25.94.12.
        for (const char part : order.parts) {
          if (!text.empty()) text += separator;
          text += part == 'm' ? "12" : part == 'd' ? "25" : std::string(year);
        }
        EXPECT_EQ(ParseDateByOrder(text, order), kChristmas1994) << picture << " " << text;
      }
    }
  }
}

TEST(Dates, ParseDateByOrderCases) {
  const DateOrder mdy = SetupDateOrder("M/D/Y");
  const DateOrder dmy = SetupDateOrder("dd.MM.yyyy");
  const DateOrder colon = SetupDateOrder("dd:MM:yy");
  const DayNumber anyMonth = PackPartialDate({1994, PartialDate::kAny, 25});
  struct Case {
    std::string_view text;
    // Held by reference, so the orders declared above must outlive the table.
    const DateOrder& order;
    DayNumber expected;
  };
  // Blank text, including the byte 0xB7, gives kEmptyDate; a missing or malformed group gives
  // kInvalidDate. Other known separators work when the order's own is absent from the text, but
  // the two cannot be mixed. The literals with 0xB7 are split because a hex escape would swallow
  // the digits after it.
  for (const Case& c : {
           Case{"1/2/3", mdy, *DateToDayNumber({1903, 1, 2})},
           Case{"12/25", mdy, kInvalidDate},
           Case{"   ", mdy, kEmptyDate},
           Case{"", mdy, kEmptyDate},
           Case{"\xB7 \xB7", mdy, kEmptyDate},
           Case{"13/01/1994", mdy, kInvalidDate},
           Case{"*/25/1994", mdy, anyMonth},
           Case{"*/25/94", mdy, anyMonth},
           Case{"  12/ 25/ 1994  ", mdy, kChristmas1994},
           Case{"12 /25/1994", mdy, kInvalidDate},     // a month of three places
           Case{"12/25/1994/1", mdy, kChristmas1994},  // a year uses its first four places
           Case{"12/25/", mdy, kInvalidDate},
           Case{"/25/1994", mdy, kInvalidDate},
           Case{"12/2 5/1994", mdy, kInvalidDate},
           Case{"1x/25/1994", mdy, kInvalidDate},
           Case{"2/29/2000", mdy, 146096},
           Case{"2/29/1900", mdy, kInvalidDate},
           Case{"12/25/123", mdy, kInvalidDate},
           Case{"12/25/99999", mdy, kInvalidDate},  // the first four places are 9999
           Case{"12/25/19945", mdy, kChristmas1994},
           Case{"3/1/1600", mdy, 0},
           Case{"2/28/1600", mdy, kInvalidDate},
           Case{"12/31/2400", mdy, kLastDay},
           Case{"1/1/2401", mdy, kInvalidDate},
           Case{"*/45/1994", mdy, kInvalidDate},
           Case{"*/*/1599", mdy, kInvalidDate},
           Case{"@/@/@", mdy, PackPartialDate({-1, -1, -1})},
           Case{"12/*/94", mdy, PackPartialDate({1994, 12, PartialDate::kAny})},
           Case{"12\xB7"
                "25\xB7"
                "1994",
                mdy, kChristmas1994},
           Case{"25.12.94", dmy, kChristmas1994},
           Case{"25/12/94", dmy, kChristmas1994},
           Case{"25-12-1994", dmy, kChristmas1994},
           Case{"25:12:94", colon, kChristmas1994},
           Case{"25.12.94", colon, kChristmas1994},
           Case{"25:12.94", colon, kInvalidDate},  // the configured separator comes first
       }) {
    EXPECT_EQ(ParseDateByOrder(c.text, c.order), c.expected) << c.text;
  }
}

TEST(Dates, ParseDateTextTakesEightPlaces) {
  EXPECT_EQ(ParseDateText("12251994"), kChristmas1994);
  // Two places for the month, two for the day, four for the year. A blank may replace a leading
  // zero or fill up a two-digit year, but "1225 994" leaves three digits for the year and fails.
  EXPECT_EQ(ParseDateText("122594  "), kChristmas1994);
  EXPECT_EQ(ParseDateText(" 1 21900"), *DateToDayNumber({1900, 1, 2}));
  EXPECT_EQ(ParseDateText("        "), kEmptyDate);
  EXPECT_EQ(ParseDateText("13251994"), kInvalidDate);
  EXPECT_EQ(ParseDateText("1225 994"), kInvalidDate);
  EXPECT_EQ(ParseDateText("**251994"), kInvalidDate);  // no wildcards here
  EXPECT_EQ(ParseDateText("12"), kInvalidDate);
  EXPECT_TRUE(CheckDateText("03011600"));
  EXPECT_FALSE(CheckDateText("02291600"));
  EXPECT_EQ(ParseDateDigits(" 12 ", false), 12);
  // The second argument admits a single wildcard. Blanks around the value are dropped, but one
  // between digits makes it invalid.
  EXPECT_EQ(ParseDateDigits(" @ ", true), PartialDate::kCurrent);
  EXPECT_FALSE(ParseDateDigits(" @ ", false));
  EXPECT_FALSE(ParseDateDigits("1 2", false));
  EXPECT_FALSE(ParseDateDigits("**", true));
}

std::string Format(const std::optional<CalendarDate>& date, std::string_view picture) {
  std::string out;
  FormatDateByPicture(out, date, picture);
  return out;
}

TEST(Dates, FormatDateByPicture) {
  const CalendarDate christmas{1994, 12, 25};
  const CalendarDate early{2000, 1, 5};
  struct Case {
    std::optional<CalendarDate> date;
    std::string_view picture;
    std::string_view expected;
  };
  // The length of a run picks the form: dddd is the full name, ddd the short one, and five letters
  // give nothing. Without a date, stars take the place of each field, four for a lone y. An
  // unclosed quote runs to the end of the picture. A month of 13 still prints as a number but has
  // no name.
  for (const Case& c : {
           Case{christmas, "dddd, MMMM d, yyyy", "Sunday, December 25, 1994"},
           Case{christmas, "ddd d MMM yy", "Sun 25 Dec 94"},
           Case{christmas, "M/D/Y", "12/25/1994"},
           Case{early, "d/M/yy", "5/1/00"},
           Case{early, "dd.MM.yyyy", "05.01.2000"},
           Case{early, "ddddd|MMMMM|y", "||2000"},
           Case{early, "Dd", "55"},  // a run is one letter in one case
           Case{early, "'day' d \"of\" M", "day 5 of 1"},
           Case{early, "d 'open", "5 open"},
           Case{early, "\"\"d''", "5"},
           Case{std::nullopt, "dd.MM.yyyy", "**.**.****"},
           Case{std::nullopt, "dddd, MMM d, yy", "****, *** *, **"},
           Case{std::nullopt, "ddddd y", " ****"},
           Case{CalendarDate{1994, 2, 31}, "dddd d", " 31"},  // no weekday for a false date
           Case{CalendarDate{1994, 13, 1}, "MMMM M", " 13"},
       }) {
    EXPECT_EQ(Format(c.date, c.picture), c.expected) << c.picture;
  }
}

TEST(Dates, PictureSampleIsLowerCaseWithoutQuotes) {
  // The quote marks go, the text inside them stays, and each blank becomes the given byte. The
  // expected literal is split because d is a hex digit and would join the escape before it.
  EXPECT_EQ(DatePictureSample("'Am' MMMM d", '\xB7'),
            "am\xB7mmmm\xB7"
            "d");
  EXPECT_EQ(DatePictureSample("MMMM d", std::nullopt), "");
}

TEST(Dates, DifferenceBorrowsFromTheMonthBefore) {
  struct Case {
    CalendarDate from, to;
    DateSpan expected;
  };
  // Negative days borrow the length of the month before the end date. 15 January to 10 March is 2
  // months less 5 days: 1 month and 24 days in 2000, where February has 29, but 23 days in 1999.
  for (const Case& c : {
           Case{{2000, 1, 15}, {2000, 3, 10}, {0, 1, 24}},
           Case{{2000, 3, 10}, {2001, 1, 15}, {0, 10, 5}},
           Case{{1999, 1, 15}, {1999, 3, 10}, {0, 1, 23}},
           Case{{1994, 12, 25}, {1994, 12, 25}, {0, 0, 0}},
           Case{{1990, 6, 30}, {1994, 12, 25}, {4, 5, 25}},
           Case{{1999, 12, 31}, {2000, 1, 1}, {0, 0, 1}},
           // A day that the month before lacks counts as its last day.
           Case{{1995, 1, 31}, {1995, 3, 1}, {0, 1, 1}},
           Case{{1996, 1, 30}, {1996, 3, 1}, {0, 1, 1}},
       }) {
    // Dereferencing an empty optional is undefined, so each date in the table must be one that
    // DateToDayNumber accepts.
    const DateSpan span = DateDifference(*DateToDayNumber(c.from), *DateToDayNumber(c.to));
    EXPECT_EQ(span.years, c.expected.years);
    EXPECT_EQ(span.months, c.expected.months);
    EXPECT_EQ(span.days, c.expected.days) << c.from.month << "/" << c.from.day;
  }
}

TEST(Dates, NamesComeFromTheMessageTexts) {
  EXPECT_EQ(DayNameText(0), "Sunday");
  EXPECT_EQ(DayNameText(6), "Saturday");
  EXPECT_EQ(MonthNameText(12), "December");
  EXPECT_EQ(MonthNameVariantText(1), "Jan");
  for (const int outside : {-1, 7, INT32_MIN}) EXPECT_EQ(DayNameText(outside), "");
  for (const int outside : {0, 13, INT32_MAX}) EXPECT_EQ(MonthNameText(outside), "");
}

// Under the sanitizers, these prove that no argument reads or computes out of bounds.
TEST(Dates, WildArgumentsStayDefined) {
  const CalendarDate wild{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  EXPECT_EQ(Format(wild, "d M"), "2147483647 2147483647");
  // The names come out empty, leaving two blanks and three characters for the year, the length of
  // -48, which is INT32_MIN % 100.
  EXPECT_EQ(Format(CalendarDate{INT32_MIN, INT32_MIN, INT32_MIN}, "MMMM dddd yy").size(), 5u);
  // The distance between these two numbers does not fit in 32 bits, so a plain subtraction would
  // overflow.
  const DateSpan span = DateDifference(INT32_MIN, INT32_MAX);
  EXPECT_GT(span.years, 0);
  EXPECT_TRUE(span.days >= 0 && span.months >= 0);
  const DateOrder odd{.parts = {'x', 'x', 'x'}, .separator = '\xFF'};
  EXPECT_EQ(ParseDateByOrder("1/2/3", odd), kInvalidDate);  // every group lands on the day
  EXPECT_EQ(ParseDateByOrder(std::string(10000, '/'), SetupDateOrder("M/D/Y")), kInvalidDate);
  EXPECT_EQ(ParseDateByOrder("99999999999/1/1", SetupDateOrder("Y/M/D")), kInvalidDate);
  for (const DayNumber number : {INT32_MIN, -1, 0, INT32_MAX}) {
    const PartialDate parts = UnpackPartialDate(number);
    // The month is one byte; 254 and 255 are the wildcards and come back negative, which leaves
    // 253 as the largest plain value.
    EXPECT_TRUE(parts.month >= -2 && parts.month <= 253);
  }
  EXPECT_FALSE(ValidateDate({INT32_MIN, INT32_MIN, INT32_MIN}));
}

// Depends on the clock, so only the range can be checked, not a particular day.
TEST(Dates, TodayIsACalendarDay) { EXPECT_TRUE(IsCalendarDay(Today())); }

}  // namespace
}  // namespace zdk
