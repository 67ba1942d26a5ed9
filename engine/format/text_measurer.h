// What formatting and the layout ask of the output device about its fonts. The page driver answers
// these in a run; anything else that can measure may stand in for it.

#pragma once

#include <string_view>

#include "engine/page_driver.h"

namespace zdk {

class TextMeasurer {
 public:
  // The styles of `wanted` that the font offers.
  virtual FontAttributes FindAttributes(int font, FontAttributes wanted) = 0;
  // In the device's own unit.
  virtual int CharWidth(char character, int font, FontAttributes attributes, int size) = 0;
  virtual int DotWidth(int hundredths) = 0;
  // The font's ascent, external leading included, and its descent, in 1/720 inch.
  virtual LineExtent FontExtent(int font, FontAttributes attributes, int size) = 0;
  // How many of the device's units make an inch across.
  virtual int DeviceUnitsPerInch() = 0;

 protected:
  ~TextMeasurer() = default;
};

// Measures through the loaded page driver. The extent of a font is that of a line holding only
// its font command and one letter, as the driver measures lines.
class DriverMeasurer final : public TextMeasurer {
 public:
  explicit DriverMeasurer(PageDriver& driver) : driver_(driver) {}

  FontAttributes FindAttributes(int font, FontAttributes wanted) override;
  int CharWidth(char character, int font, FontAttributes attributes, int size) override;
  int DotWidth(int hundredths) override;
  LineExtent FontExtent(int font, FontAttributes attributes, int size) override;
  int DeviceUnitsPerInch() override;

 private:
  PageDriver& driver_;
  std::string line_;
};

}  // namespace zdk
