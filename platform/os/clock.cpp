#include "platform/os/clock.h"

#include <time.h>

namespace zdk::os {
namespace {

constexpr int kFirstTmYear = 1900;
constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;

tm LocalTime(std::int64_t time) {
  const time_t seconds = static_cast<time_t>(time);
  tm local{};
  tzset();  // the zone may have changed since the last call
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

CalendarDate LocalDate(std::int64_t time) {
  const tm local = LocalTime(time);
  return {.year = local.tm_year + kFirstTmYear,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .weekday = local.tm_wday};
}

CalendarDate GetTodayDate() { return LocalDate(::time(nullptr)); }

TimeOfDay GetTimeNow() {
  const tm local = LocalTime(::time(nullptr));
  // A leap second shows as the last second of its minute.
  return {.hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec > 59 ? 59 : local.tm_sec};
}

std::int64_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kMillisecondsPerSecond + now.tv_nsec / kNanosecondsPerMillisecond;
}

}  // namespace zdk::os
