// The sixteen colours of a report.

#pragma once

#include <iterator>

#include "zdk/page_driver.h"

namespace zdk {

constexpr Colour kReportColours[] = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
    Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(128, 128, 128),
    Rgb(192, 192, 192), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255),
};

// Black for an index outside the table.
constexpr Colour ReportColour(std::size_t index) {
  return kReportColours[index < std::size(kReportColours) ? index : 0];
}

}  // namespace zdk
