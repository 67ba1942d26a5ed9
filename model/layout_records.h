// The two layout records that do more than copy their bytes into the report: the output settings,
// and the units in which the page settings are stored. The loader reads the bytes; these apply
// them.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/report.h"

namespace zdk {

// The export formats that the output settings can name. Any other value prints.
constexpr int kWorksheetFormat = 253;
constexpr int kXbaseFormat = 254;
constexpr int kTextFormat = 255;

struct OutputSettingsRecord {
  static constexpr std::uint8_t kCollateBit = 0x08;
  static constexpr std::uint8_t kCountBandLinesBit = 0x80;

  int copies = 0;
  std::uint8_t options = 0;
  int outputKind = 0;
  int exportFormat = 0;
  std::optional<std::string> outputFile;  // when the record is long enough to carry one
};

// Sets copies, the output kind and the export format with its file and band, then puts back the
// settings that later records of the report set (so those must come after this one).
void ApplyOutputSettings(Report& report, const OutputSettingsRecord& record);

// `units` holds the stored unit codes of the page height, top and bottom margin, left margin,
// right margin, label pitch and (when there are seven) the fixed detail height; each is converted
// into the report's measure. While the report's layout flag is on, a measure in any unit but lines
// or characters is stored ten times finer. One or two codes instead name the measure system that
// all the page settings are in, and the paper size.
void ApplyPageSettingUnits(Report& report, std::span<const std::uint8_t> units, bool layoutFlag);

// The page lengths and widths from one measure system into another.
void ConvertPageSettingUnits(Report& report, MeasureSystem from, MeasureSystem to);

}  // namespace zdk
