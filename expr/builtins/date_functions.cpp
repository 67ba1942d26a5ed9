// The functions of dates: today, the parts of a date, dates as text, moving dates and the spans
// between them, quarters and weekdays, and how a date lies from today.

#include <cstdio>

#include "base/dates.h"
#include "base/messages.h"
#include "expr/builtins/executor_support.h"

namespace zdk {
namespace {

constexpr int kDaysInWeek = 7;
constexpr int kMonthsInYear = 12;
// The largest year MovedDate accepts; anything above it, or below zero, becomes the invalid date.
constexpr int kLargestYear = 32767;

// Tested before a day number is split into year, month and day, so that the empty date is never
// taken apart as a calendar date.
bool IsEmpty(DayNumber day) { return day == kEmptyDate; }

int PushToday(Evaluation& evaluation) {
  // A call without arguments still carries one omitted-argument marker, which has to leave the
  // stack before the result goes on.
  evaluation.stack.PopOmittedArgument();
  const std::optional<DayNumber> today = TodayNumber();
  // Without a current date the call ends with its own code and pushes no result.
  if (!today) return kNoToday;
  evaluation.stack.PushDate(*today);
  return kExecuted;
}

int Time(Evaluation& evaluation) {
  evaluation.stack.PopOmittedArgument();
  // The clock is read once, so that hour, minute and second belong to the same moment.
  const os::TimeOfDay now = os::GetTimeNow();
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100,
                                   now.minute % 100, now.second % 100);
  evaluation.stack.PushText({text, static_cast<std::size_t>(length)});
  return kExecuted;
}

// A part of a date as a number; 0 for the empty date.
template <int (*Part)(const CalendarDate&)>
int NumberOfDate(Evaluation& evaluation) {
  const DayNumber day = evaluation.stack.PopCheckedDate();
  evaluation.stack.PushNumber(IsEmpty(day) ? 0 : Part(DayNumberToDate(day)));
  return kExecuted;
}

int DayOf(const CalendarDate& date) { return date.day; }
// The calendar's weekday counts from 0 for Sunday, the function's from 1, the same numbering that
// NearestWeekday takes.
int WeekdayOf(const CalendarDate& date) { return date.weekday + 1; }
int MonthOf(const CalendarDate& date) { return date.month; }
int YearOf(const CalendarDate& date) { return date.year; }
// Whole division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
int QuarterOf(const CalendarDate& date) { return (date.month - 1) / 3 + 1; }
int HalfOf(const CalendarDate& date) { return (date.month - 1) / 6 + 1; }
int MonthLengthOf(const CalendarDate& date) { return MonthLength(date.month, date.year); }

// Weeks begin on Sunday.
int WeekOf(const CalendarDate& date) {
  // The weekday of the first of the month, found by stepping back day - 1 days. Adding a week
  // before the last remainder keeps it from going negative: for Monday the 20th, (1 - 19 % 7 + 7)
  // % 7 = 3, so the month began on a Wednesday.
  const int firstWeekday =
      (date.weekday - (date.day - 1) % kDaysInWeek + kDaysInWeek) % kDaysInWeek;
  // The week within the month, 1 to 6. Days before the first count as part of week 1: Monday the
  // 20th in a month that began on a Wednesday gives (3 + 20 - 1) / 7 + 1 = 4.
  return (firstWeekday + date.day - 1) / kDaysInWeek + 1;
}

int DayName(Evaluation& evaluation) {
  const DayNumber day = evaluation.stack.PopCheckedDate();
  // The day names are looked up by offset from Sunday's message, so the seven messages must stay
  // consecutive and in weekday order. The empty date gives an empty text.
  evaluation.stack.PushText(IsEmpty(day)
                                ? std::string_view()
                                : LoadMessageText(Message::Sunday + DayNumberToDate(day).weekday));
  return kExecuted;
}

int MonthName(Evaluation& evaluation) {
  const DayNumber day = evaluation.stack.PopCheckedDate();
  // Months count from 1, hence the offset less one from January's message; the twelve messages
  // must stay in order.
  evaluation.stack.PushText(
      IsEmpty(day) ? std::string_view()
                   : LoadMessageText(Message::January + (DayNumberToDate(day).month - 1)));
  return kExecuted;
}

int TextToDate(Evaluation& evaluation) {
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  const DayNumber day = ParseDateByOrder(text, evaluation.dateOrder);
  // A text that can't be read marks an error, yet a date is still pushed, so the call leaves one
  // result either way.
  if (day == kInvalidDate) evaluation.stack.SetError();
  evaluation.stack.PushDate(day);
  return kExecuted;
}

int DateToText(Evaluation& evaluation) {
  // The optional second argument lies on top. PopNumber runs only when no omitted marker was
  // there, since otherwise it would take the date's entry. Only exactly 1 asks for digits.
  const bool digitsOnly =
      !evaluation.stack.PopOmittedArgument() && evaluation.stack.PopNumber() == 1.0;
  const DayNumber day = evaluation.stack.PopCheckedDate();
  if (digitsOnly) {
    // The empty date shows as eight blanks, as wide as the digits of a date with a four-digit
    // year.
    char text[16] = "        ";
    int length = 8;
    if (!IsEmpty(day)) {
      const CalendarDate date = DayNumberToDate(day);
      length = std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    }
    evaluation.stack.PushText({text, static_cast<std::size_t>(length)});
  } else if (IsEmpty(day)) {
    evaluation.stack.PushText("  /  /  ");
  } else {
    // The evaluation's result buffer is shared with other functions, so what an earlier call left
    // is cleared first.
    std::string& text = evaluation.result.Text();
    text.clear();
    FormatDateByPicture(text, DayNumberToDate(day), evaluation.report.formats.shortDateFormat);
    evaluation.stack.PushText(text);
  }
  return kExecuted;
}

// The days, weeks, months or years that a call adds; negated for the SUB functions.
template <bool subtract>
std::int64_t PopCount(ValueStack& stack) {
  // Held in 64 bits before the sign changes, so that negating even the smallest 32-bit number
  // can't overflow.
  const std::int64_t count = TruncateToWhole(stack.PopNumber());
  return subtract ? -count : count;
}

template <int daysPerUnit, bool subtract>
int AddDays(Evaluation& evaluation) {
  const std::int64_t count = PopCount<subtract>(evaluation.stack);
  const DayNumber day = evaluation.stack.PopCheckedDate();
  // Weeks become days here: SUBWKS with 2 moves by -2 * 7 = -14 days. An empty date can't be moved
  // and gives the invalid date.
  evaluation.stack.PushDate(IsEmpty(day) ? kInvalidDate : AddToDay(day, count * daysPerUnit));
  return kExecuted;
}

// The day of a moved month is cut to the length of that month.
DayNumber MovedDate(std::int64_t year, std::int64_t month, int day) {
  // Checked while the year is still 64 bits wide, because a huge count would be changed by the
  // cast below. The month must already be 1 to 12.
  if (year < 0 || year > kLargestYear) return kInvalidDate;
  const int wholeYear = static_cast<int>(year);
  const int wholeMonth = static_cast<int>(month);
  const CalendarDate date{.year = wholeYear,
                          .month = wholeMonth,
                          .day = std::min(day, MonthLength(wholeMonth, wholeYear))};
  return DateToDayNumber(date).value_or(kInvalidDate);
}

template <bool subtract>
int AddMonths(Evaluation& evaluation) {
  const std::int64_t count = PopCount<subtract>(evaluation.stack);
  const DayNumber day = evaluation.stack.PopCheckedDate();
  if (IsEmpty(day)) {
    evaluation.stack.PushDate(kInvalidDate);
    return kExecuted;
  }
  const CalendarDate date = DayNumberToDate(day);
  // Months counted from January of the date's own year, which is 0; negative once the move goes
  // back past that January.
  const std::int64_t index = date.month - 1 + count;
  // Whole years move toward earlier years for a negative index.
  const std::int64_t years =
      index >= 0 ? index / kMonthsInYear : -((-index - 1) / kMonthsInYear) - 1;
  // Always 1 to 12. March less 5 months has index 2 - 5 = -3, so years is -1 and the month is -3 +
  // 12 + 1 = 10, October of the year before.
  const std::int64_t month = index - years * kMonthsInYear + 1;
  evaluation.stack.PushDate(MovedDate(date.year + years, month, date.day));
  return kExecuted;
}

template <bool subtract>
int AddYears(Evaluation& evaluation) {
  const std::int64_t count = PopCount<subtract>(evaluation.stack);
  const DayNumber day = evaluation.stack.PopCheckedDate();
  if (IsEmpty(day)) {
    evaluation.stack.PushDate(kInvalidDate);
    return kExecuted;
  }
  const CalendarDate date = DayNumberToDate(day);
  // February 29 moved to a common year becomes February 28, through the cut in MovedDate.
  evaluation.stack.PushDate(MovedDate(date.year + count, date.month, date.day));
  return kExecuted;
}

enum class Span { Days, Weeks, Months, Years };

template <Span span>
int Between(Evaluation& evaluation) {
  // The last argument is on top, so the second date comes off first.
  const DayNumber second = evaluation.stack.PopCheckedDate();
  const DayNumber first = evaluation.stack.PopCheckedDate();
  if (IsEmpty(first) || IsEmpty(second)) {
    // A span has no invalid value of its own as a date has, so the error mark tells this 0 from
    // two equal dates.
    evaluation.stack.SetError();
    evaluation.stack.PushNumber(0);
    return kExecuted;
  }
  // Positive when the first date is the later one; the other units keep this sign.
  const std::int64_t days = static_cast<std::int64_t>(first) - second;
  double result = 0;
  switch (span) {
    case Span::Days:
      result = static_cast<double>(days);
      break;
    case Span::Weeks: {
      // Ten days give 1 week and minus ten give -1.
      const std::int64_t weeks = days / kDaysInWeek;  // toward zero
      result = static_cast<double>(weeks);
      break;
    }
    case Span::Months:
    case Span::Years: {
      const bool firstIsEarlier = first < second;
      // The earlier date is passed first and the sign is put back below. A span of 2 years and 3
      // months counts as 27 months, or as 2 years.
      const DateSpan whole =
          firstIsEarlier ? DateDifference(first, second) : DateDifference(second, first);
      const int count =
          span == Span::Years ? whole.years : whole.years * kMonthsInYear + whole.months;
      result = firstIsEarlier ? -count : count;
      break;
    }
  }
  evaluation.stack.PushNumber(result);
  return kExecuted;
}

int QuarterStart(Evaluation& evaluation) {
  const DayNumber day = evaluation.stack.PopCheckedDate();
  DayNumber start = kInvalidDate;
  if (!IsEmpty(day)) {
    const CalendarDate date = DayNumberToDate(day);
    // Dividing before multiplying drops the month's place in its quarter: August gives 7 / 3 * 3 +
    // 1 = 7, July.
    start = DateToDayNumber({.year = date.year, .month = (date.month - 1) / 3 * 3 + 1, .day = 1})
                .value_or(kInvalidDate);
  }
  evaluation.stack.PushDate(start);
  return kExecuted;
}

// The days from the date to today, for the functions that ask how long ago a date was.
struct Age {
  // Kept apart from the days, since 0 days means today and an empty date must not pass for it.
  bool empty = true;
  std::int64_t days = 0;
};

// No value means that today is unknown, which its callers turn into kNoToday; this is tested
// before the empty date. Days are positive for a past date and negative for a future one.
std::optional<Age> AgeOf(DayNumber day) {
  const std::optional<DayNumber> today = TodayNumber();
  if (!today) return std::nullopt;
  if (IsEmpty(day)) return Age{};
  return Age{.empty = false, .days = static_cast<std::int64_t>(*today) - day};
}

int Aged(Evaluation& evaluation) {
  const double high = evaluation.stack.PopNumber();
  const double low = evaluation.stack.PopNumber();
  const std::optional<Age> age = AgeOf(evaluation.stack.PopCheckedDate());
  if (!age) return kNoToday;
  const double days = static_cast<double>(age->days);
  // Both bounds count as inside, and they are compared with their fractions.
  evaluation.stack.PushNumber(!age->empty && low <= days && days <= high ? 1.0 : 0.0);
  return kExecuted;
}

template <bool past>
int PastOrFuture(Evaluation& evaluation) {
  const bool todayCounts =
      !evaluation.stack.PopOmittedArgument() && evaluation.stack.PopNumber() == 1.0;
  const std::optional<Age> age = AgeOf(evaluation.stack.PopCheckedDate());
  if (!age) return kNoToday;
  // An empty date is neither past nor future. Today itself holds only when the optional argument
  // is 1.
  const bool holds =
      !age->empty && ((todayCounts && age->days == 0) || (past ? age->days > 0 : age->days < 0));
  evaluation.stack.PushNumber(holds ? 1.0 : 0.0);
  return kExecuted;
}

int Over(Evaluation& evaluation) {
  const std::int64_t limit = TruncateToWhole(evaluation.stack.PopNumber());
  const std::optional<Age> age = AgeOf(evaluation.stack.PopCheckedDate());
  if (!age) return kNoToday;
  // Strictly more than the limit: with 30, a date 30 days ago fails and one 31 days ago holds.
  evaluation.stack.PushNumber(!age->empty && age->days > limit ? 1.0 : 0.0);
  return kExecuted;
}

// The next or the last date, strictly after or before, that falls on weekday n (1 is Sunday).
template <bool next>
int NearestWeekday(Evaluation& evaluation) {
  const std::int32_t n = TruncateToWhole(evaluation.stack.PopNumber());
  const DayNumber day = evaluation.stack.PopCheckedDate();
  if (n < 1 || n > kDaysInWeek || IsEmpty(day)) {
    evaluation.stack.PushDate(kInvalidDate);
    return kExecuted;
  }
  const int weekday = DayNumberToDate(day).weekday;
  const int wanted = n - 1;
  int move;
  if (next) {
    // Moves 1 to 7 days, a full week when the date already falls on the wanted weekday. From
    // Wednesday (3) to Monday (1) it is 1 - 3 + 7 = 5.
    move = wanted > weekday ? wanted - weekday : wanted - weekday + kDaysInWeek;
  } else {
    // The mirror image, -1 to -7: from Wednesday (3) back to Friday (5) it is -(3 - 5 + 7) = -5.
    move = -(weekday > wanted ? weekday - wanted : weekday - wanted + kDaysInWeek);
  }
  evaluation.stack.PushDate(AddToDay(day, move));
  return kExecuted;
}

}  // namespace

// Executors share one signature, so the compiler won't notice one put in the wrong slot; it would
// pop entries that don't match the call's arguments. Each must fit the argument list of its slot
// in the built-in table.
void AddDateExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::DATE)] = PushToday;
  table[SlotOf(BuiltinSlot::TIME)] = Time;
  table[SlotOf(BuiltinSlot::CDOW)] = DayName;
  table[SlotOf(BuiltinSlot::CMONTH)] = MonthName;
  table[SlotOf(BuiltinSlot::CTOD)] = TextToDate;
  table[SlotOf(BuiltinSlot::DTOC)] = DateToText;
  table[SlotOf(BuiltinSlot::DAY)] = NumberOfDate<DayOf>;
  table[SlotOf(BuiltinSlot::DOW)] = NumberOfDate<WeekdayOf>;
  table[SlotOf(BuiltinSlot::MONTH)] = NumberOfDate<MonthOf>;
  table[SlotOf(BuiltinSlot::YEAR)] = NumberOfDate<YearOf>;
  table[SlotOf(BuiltinSlot::WEEK)] = NumberOfDate<WeekOf>;
  table[SlotOf(BuiltinSlot::QTR)] = NumberOfDate<QuarterOf>;
  table[SlotOf(BuiltinSlot::HALF)] = NumberOfDate<HalfOf>;
  table[SlotOf(BuiltinSlot::MONLEN)] = NumberOfDate<MonthLengthOf>;
  table[SlotOf(BuiltinSlot::DQTR)] = QuarterStart;
  table[SlotOf(BuiltinSlot::ADDDAYS)] = AddDays<1, false>;
  table[SlotOf(BuiltinSlot::ADDWKS)] = AddDays<kDaysInWeek, false>;
  table[SlotOf(BuiltinSlot::SUBDAYS)] = AddDays<1, true>;
  table[SlotOf(BuiltinSlot::SUBWKS)] = AddDays<kDaysInWeek, true>;
  table[SlotOf(BuiltinSlot::ADDMONS)] = AddMonths<false>;
  table[SlotOf(BuiltinSlot::SUBMONS)] = AddMonths<true>;
  table[SlotOf(BuiltinSlot::ADDYRS)] = AddYears<false>;
  table[SlotOf(BuiltinSlot::SUBYRS)] = AddYears<true>;
  table[SlotOf(BuiltinSlot::DAYSBTWN)] = Between<Span::Days>;
  table[SlotOf(BuiltinSlot::WKSBTWN)] = Between<Span::Weeks>;
  table[SlotOf(BuiltinSlot::MONSBTWN)] = Between<Span::Months>;
  table[SlotOf(BuiltinSlot::YRSBTWN)] = Between<Span::Years>;
  table[SlotOf(BuiltinSlot::AGED)] = Aged;
  table[SlotOf(BuiltinSlot::PAST)] = PastOrFuture<true>;
  table[SlotOf(BuiltinSlot::FUTURE)] = PastOrFuture<false>;
  table[SlotOf(BuiltinSlot::OVER)] = Over;
  table[SlotOf(BuiltinSlot::NDOW)] = NearestWeekday<true>;
  table[SlotOf(BuiltinSlot::PDOW)] = NearestWeekday<false>;
}

}  // namespace zdk
