// A device that measures by simple rules, so that tests can work its figures out by hand.
//
// Across, it has 96 units to the inch and one unit for each hundredth of an inch asked for. A
// letter is as wide as a tenth of its font size (12 units at the usual 120), an 'i' a third of
// that and a blank half of it. A font's ascent is three quarters of its size and its descent the
// rest. Of the two styles it offers bold only; underline and strike-out it always draws.

#pragma once

#include "engine/format/text_measurer.h"

namespace zdk::test {

class MeasuringDriver final : public TextMeasurer {
 public:
  static constexpr int kUnitsPerInch = 96;

  FontAttributes FindAttributes(int, FontAttributes wanted) override {
    return wanted & FontAttributes{FontStyle::Bold, FontStyle::Underline, FontStyle::StrikeOut};
  }
  int CharWidth(char character, int, FontAttributes, int size) override {
    const int letter = (size > 0 ? size : kDefaultFontSize) / 10;
    if (character == 'i') return letter / 3;
    if (character == ' ') return letter / 2;
    return letter;
  }
  int DotWidth(int hundredths) override { return hundredths; }
  LineExtent FontExtent(int, FontAttributes, int size) override {
    const int height = size > 0 ? size : kDefaultFontSize;
    return {.ascent = height * 3 / 4, .descent = height - height * 3 / 4};
  }
  int DeviceUnitsPerInch() override { return kUnitsPerInch; }
};

}  // namespace zdk::test
