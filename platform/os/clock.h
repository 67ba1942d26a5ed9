// The local date and time.

#pragma once

#include <cstdint>

#include "zdk/day_number.h"

namespace zdk::os {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

CalendarDate GetTodayDate();
TimeOfDay GetTimeNow();

// The local date of a time given in seconds since 1970.
CalendarDate LocalDate(std::int64_t time);

// Milliseconds on a clock that never goes back. Cheap, and accurate to a few of them.
std::int64_t TickCount();

}  // namespace zdk::os
