#include "base/dates.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/messages.h"
#include "base/numbers.h"
#include "base/text.h"
#include "platform/os/clock.h"

namespace zdk {
namespace {

constexpr std::uint32_t kPartialBit = 0x80000000;
constexpr std::uint32_t kStoredAnyYear = 0xFFFE;
constexpr std::uint32_t kStoredCurrentYear = 0xFFFF;
constexpr int kStoredAny = 254;
constexpr int kStoredCurrent = 255;
constexpr int kTwoDigitYearOffset = 300;  // 1900 less 1600
constexpr int kLastDayOfMonth = 31;

// Where month, day and year go in the eight places of a typed date.
constexpr std::size_t kMonthPlace = 0;
constexpr std::size_t kDayPlace = 2;
constexpr std::size_t kYearPlace = 4;
constexpr std::size_t kYearPlaces = 4;
constexpr std::size_t kDatePlaces = 8;

constexpr std::size_t kPictureLettersRead = 80;

bool IsWildcard(int part) { return part == PartialDate::kAny || part == PartialDate::kCurrent; }

int StoreOpenPart(int part) {
  if (part == PartialDate::kAny) return kStoredAny;
  if (part == PartialDate::kCurrent) return kStoredCurrent;
  return part;
}

int LoadOpenPart(int stored) {
  if (stored == kStoredAny) return PartialDate::kAny;
  if (stored == kStoredCurrent) return PartialDate::kCurrent;
  return stored;
}

bool IsDateBlank(char character) { return IsBlankOrHardBlank(character); }

std::string_view SkipDateBlanks(std::string_view text) {
  while (!text.empty() && IsDateBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The separator of a typed date: the configured one when the text has it, else the first of the
// usual ones that it has, else a blank.
char FindSeparator(std::string_view text, char configured) {
  if (configured != '\0' && text.find(configured) != std::string_view::npos) return configured;
  for (const char usual : {'-', '/', '.'}) {
    if (text.find(usual) != std::string_view::npos) return usual;
  }
  return ' ';
}

// Puts one group of a typed date into its places; false when it is too long for them.
bool PlaceGroup(std::string_view group, char part, std::array<char, kDatePlaces>& places) {
  const auto copy = [&](std::size_t at, std::string_view characters) {
    for (const char character : characters) places[at++] = IsDateBlank(character) ? ' ' : character;
  };
  if (part == 'y') {
    copy(kYearPlace, group.substr(0, kYearPlaces));
    return true;
  }
  const std::size_t at = part == 'm' ? kMonthPlace : kDayPlace;
  if (group.size() > 2) return false;
  copy(group.size() == 1 ? at + 1 : at, group);
  return true;
}

void AppendName(std::string& out, std::string_view name, std::size_t length) {
  out.append(name.substr(0, length));
}

// What a letter of a date picture stands for, in either case: 'D', 'M' or 'Y', or nothing. No
// other character of ANSI has these for its capital.
char PictureLetter(char character) {
  switch (character) {
    case 'd':
    case 'D':
      return 'D';
    case 'm':
    case 'M':
      return 'M';
    case 'y':
    case 'Y':
      return 'Y';
    default:
      return '\0';
  }
}

// One run of the same letter of a date picture.
void AppendDateToken(std::string& out, char letter, std::size_t length,
                     const std::optional<CalendarDate>& date, int weekday) {
  if (!date) {
    if (letter == 'Y') {
      out.append(length == 2 ? 2 : 4, '*');
    } else if (length <= 4) {
      out.append(length, '*');
    }
    return;
  }
  if (letter == 'Y') {
    if (length == 2) {
      AppendInteger(out, date->year % 100, 2);
    } else {
      AppendInteger(out, date->year, 4);
    }
    return;
  }
  const int number = letter == 'D' ? date->day : date->month;
  switch (length) {
    case 1:
    case 2:
      AppendInteger(out, number, static_cast<int>(length));
      break;
    case 3:
    case 4:
      AppendName(out, letter == 'D' ? DayNameText(weekday) : MonthNameText(number),
                 length == 3 ? 3 : std::string_view::npos);
      break;
    default:
      break;  // a longer run stands for nothing
  }
}

// The length of the month before `month`, for borrowing days.
int LengthOfMonthBefore(int month, int year) {
  return month == 1 ? MonthLength(12, year - 1) : MonthLength(month - 1, year);
}

}  // namespace

bool IsPartialDate(DayNumber date) { return date < 0 && date != kEmptyDate; }

PartialDate UnpackPartialDate(DayNumber date) {
  const auto bits = std::bit_cast<std::uint32_t>(date);
  const std::uint32_t high = bits >> 16;
  PartialDate parts;
  if (high == kStoredAnyYear) {
    parts.year = PartialDate::kAny;
  } else if (high == kStoredCurrentYear) {
    parts.year = PartialDate::kCurrent;
  } else {
    parts.year = static_cast<int>(high & 0x7FFF) + kFirstYear;
  }
  parts.month = LoadOpenPart(static_cast<int>((bits >> 8) & 0xFF));
  parts.day = LoadOpenPart(static_cast<int>(bits & 0xFF));
  return parts;
}

bool ValidateDate(const PartialDate& date) {
  const auto partValid = [](int part, int last) {
    return IsWildcard(part) || (part >= 1 && part <= last);
  };
  if (!partValid(date.day, kLastDayOfMonth) || !partValid(date.month, 12)) return false;
  if (IsWildcard(date.year)) return true;
  if (date.year >= 0 && date.year < 100) return true;
  if (date.year < kFirstYear || date.year > kLastYear) return false;
  return !(date.year == kFirstYear && date.month >= 1 && date.month <= 2);
}

DayNumber PackPartialDate(const PartialDate& date) {
  std::uint32_t year = 0;
  if (date.year == PartialDate::kAny) {
    year = kStoredAnyYear;
  } else if (date.year == PartialDate::kCurrent) {
    year = kStoredCurrentYear;
  } else {
    const int stored = date.year < 100 ? date.year + kTwoDigitYearOffset : date.year - kFirstYear;
    year = (static_cast<std::uint32_t>(stored) & 0x7FFF) | (kPartialBit >> 16);
  }
  const auto month = static_cast<std::uint32_t>(StoreOpenPart(date.month)) & 0xFF;
  const auto day = static_cast<std::uint32_t>(StoreOpenPart(date.day)) & 0xFF;
  return std::bit_cast<DayNumber>(year << 16 | month << 8 | day);
}

DateOrder SetupDateOrder(std::string_view shortDatePicture) {
  DateOrder order;
  if (shortDatePicture.empty()) return order;
  std::size_t found = 0;
  for (const char original : shortDatePicture.substr(0, kPictureLettersRead)) {
    const char character = os::AnsiLower(original);
    if (character != 'm' && character != 'd' && character != 'y') {
      order.separator = character;
    } else if (std::find(order.parts.begin(), order.parts.begin() + found, character) ==
               order.parts.begin() + found) {
      order.parts[found++] = character;
    }
  }
  // A picture that leaves a part out gets it after those it has.
  for (const char part : {'m', 'd', 'y'}) {
    if (std::find(order.parts.begin(), order.parts.begin() + found, part) ==
        order.parts.begin() + found) {
      order.parts[found++] = part;
    }
  }
  return order;
}

std::string DateOrderText(const DateOrder& order) {
  return {order.parts[0], '/', order.parts[1], '/', order.parts[2]};
}

std::optional<int> ParseDateDigits(std::string_view text, bool wildcards) {
  text = SkipDateBlanks(text);
  while (!text.empty() && IsDateBlank(text.back())) text.remove_suffix(1);
  if (wildcards && text == "*") return PartialDate::kAny;
  if (wildcards && text == "@") return PartialDate::kCurrent;
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char character : text) {
    if (!IsDigit(character)) return std::nullopt;
    value = value * 10 + (character - '0');
  }
  return value;
}

DayNumber ParseDateByOrder(std::string_view text, const DateOrder& order) {
  const char separator = FindSeparator(text, order.separator);
  const auto isSeparator = [separator](char character) {
    return character == separator || (separator == ' ' && IsDateBlank(character));
  };
  const auto findSeparator = [&](std::string_view rest) {
    return static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), isSeparator) -
                                    rest.begin());
  };

  std::string_view rest = SkipDateBlanks(text);
  if (rest.empty()) return kEmptyDate;
  std::array<std::string_view, 3> groups;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t end = findSeparator(rest);
    if (end == rest.size()) return kInvalidDate;
    groups[i] = rest.substr(0, end);
    rest = SkipDateBlanks(rest.substr(end + 1));
  }
  while (!rest.empty() && IsDateBlank(rest.back())) rest.remove_suffix(1);
  groups[2] = rest;

  std::array<char, kDatePlaces> places;
  places.fill(' ');
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (!PlaceGroup(groups[i], order.parts[i], places)) return kInvalidDate;
  }
  const std::string_view field(places.data(), places.size());
  const auto month = ParseDateDigits(field.substr(kMonthPlace, 2), true);
  const auto day = ParseDateDigits(field.substr(kDayPlace, 2), true);
  const auto year = ParseDateDigits(field.substr(kYearPlace, kYearPlaces), true);
  if (!month || !day || !year) return kInvalidDate;

  if (IsWildcard(*month) || IsWildcard(*day) || IsWildcard(*year)) {
    const PartialDate partial{.year = *year, .month = *month, .day = *day};
    return ValidateDate(partial) ? PackPartialDate(partial) : kInvalidDate;
  }
  return DateToDayNumber({.year = *year, .month = *month, .day = *day}).value_or(kInvalidDate);
}

DayNumber ParseDateText(std::string_view text) {
  if (TrimWhiteSpace(text).empty()) return kEmptyDate;
  const auto month = ParseDateDigits(text.substr(0, 2), false);
  const auto day = ParseDateDigits(text.substr(std::min<std::size_t>(2, text.size()), 2), false);
  const auto year = ParseDateDigits(text.substr(std::min<std::size_t>(4, text.size()), 4), false);
  if (!month || !day || !year) return kInvalidDate;
  return DateToDayNumber({.year = *year, .month = *month, .day = *day}).value_or(kInvalidDate);
}

void FormatDateByPicture(std::string& out, const std::optional<CalendarDate>& date,
                         std::string_view picture) {
  // The weekday is worked out only for a picture that names the day.
  int weekday = -1;
  bool weekdayKnown = false;
  const auto weekdayOf = [&] {
    if (!weekdayKnown && date) {
      if (const auto number = DateToDayNumber(*date)) weekday = DayNumberToDate(*number).weekday;
    }
    weekdayKnown = true;
    return weekday;
  };
  std::size_t i = 0;
  while (i < picture.size()) {
    const char character = picture[i];
    if (character == '"' || character == '\'') {
      const std::size_t close = std::min(picture.find(character, i + 1), picture.size());
      out.append(picture.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    const char letter = PictureLetter(character);
    if (letter == '\0') {
      out += character;
      ++i;
      continue;
    }
    // A run counts only the same letter in the same case.
    std::size_t length = 1;
    while (i + length < picture.size() && picture[i + length] == character) ++length;
    const bool namesDay = letter == 'D' && (length == 3 || length == 4);
    AppendDateToken(out, letter, length, date, namesDay ? weekdayOf() : weekday);
    i += length;
  }
}

std::string DatePictureSample(std::string_view picture, std::optional<char> spaceDot) {
  std::string sample;
  if (!spaceDot) return sample;
  for (const char character : picture) {
    if (character == '"' || character == '\'') continue;
    sample += character == ' ' ? *spaceDot : os::AnsiLower(character);
  }
  return sample;
}

DateSpan DateDifference(DayNumber earlier, DayNumber later) {
  const CalendarDate first = DayNumberToDate(earlier);
  const CalendarDate second = DayNumberToDate(later);
  DateSpan span{.years = second.year - first.year,
                .months = second.month - first.month,
                .days = second.day - first.day};
  if (span.days < 0) {
    // Borrow the month before; a first day beyond its end counts as its last day, so that the
    // days never come out negative.
    --span.months;
    const int length = LengthOfMonthBefore(second.month, second.year);
    span.days = length - std::min(first.day, length) + second.day;
  }
  if (span.months < 0) {
    --span.years;
    span.months += 12;
  }
  return span;
}

DayNumber Today() { return DateToDayNumber(os::GetTodayDate()).value_or(kInvalidDate); }

std::string_view DayNameText(int weekday) {
  if (weekday < 0 || weekday > 6) return {};
  return LoadMessageText(Message::Sunday + weekday);
}

std::string_view MonthNameText(int month) {
  if (month < 1 || month > 12) return {};
  return LoadMessageText(Message::January + (month - 1));
}

std::string_view MonthNameVariantText(int month) {
  if (month < 1 || month > 12) return {};
  return LoadMessageText(Message::ShortJanuary + (month - 1));
}

}  // namespace zdk
