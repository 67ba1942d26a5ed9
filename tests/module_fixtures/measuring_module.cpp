// A page driver that measures by fixed rules, for the runtime's measuring through a driver: a
// character is 10 dots wide plus its font index, a hundredth of an inch is 3 dots, and a line is
// as high as the size of its first font command, with a quarter of that below the baseline.

#include <array>
#include <cstdint>

#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

constexpr int kFontCommandLength = 8;  // escape, command, font, attributes, size

bool FindAttributes(zdk::PageWriterContext*, int, zdk::FontAttributes* attributes) {
  *attributes = *attributes & zdk::FontAttributes(zdk::FontStyle::Bold);
  return true;
}

int CharWidth(zdk::PageWriterContext*, char, int font, zdk::FontAttributes, int) {
  return 10 + font;
}

int DotWidth(zdk::PageWriterContext*, int hundredths) { return hundredths * 3; }

zdk::LineExtent LineHeight(zdk::PageWriterContext*, const char* line, int length, bool) {
  if (length < kFontCommandLength || line[0] != 27 || line[1] != 3) return {120, 0};
  const int size = static_cast<unsigned char>(line[6]) | static_cast<unsigned char>(line[7]) << 8;
  return {size, size / 4};
}

constexpr std::size_t kOperationCount = zdk::page_operation::PWVERTLOC.number;

const std::array<ZdkEntry, kOperationCount> kEntries = [] {
  std::array<ZdkEntry, kOperationCount> entries{};
  entries[zdk::page_operation::PWFINDATT.number - 1] = zdk::AsEntry(FindAttributes);
  entries[zdk::page_operation::PWCHARWIDTH.number - 1] = zdk::AsEntry(CharWidth);
  entries[zdk::page_operation::PWDOTWIDTH.number - 1] = zdk::AsEntry(DotWidth);
  entries[zdk::page_operation::PWLINEHEIGHT.number - 1] = zdk::AsEntry(LineHeight);
  return entries;
}();

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
