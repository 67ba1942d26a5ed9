/*
 * Measures characters and lines by making the printer's fonts on a tiny picture in memory. The
 * width and extent queries both go through FontFor, which makes a font on its first use and keeps
 * it under its index, styles and size. Widths are answered in printer dots, line extents in the
 * units that font sizes use.
 */
#include "engine/fonts/printer_measurer.h"

#include <algorithm>

#include "zdk/units.h"

namespace zdk {
namespace {

constexpr int kHundredthsPerInch = 100;
constexpr int kBadFontWidth = 10;  // hundredths of an inch
constexpr FontAttributes kStyleBits{FontStyle::Bold, FontStyle::Italic};
// The picture is only measured on, never drawn.
constexpr gui::Size kMeasuringSize{1, 1};

}  // namespace

// Keeps a reference to the table, which must outlive the measurer and keep its order, since made
// fonts are remembered by index. A table without a resolution is measured at that of the PDF
// device, so FontExtent never divides by 0.
PrinterMeasurer::PrinterMeasurer(const PrinterFontTable& fonts)
    : fonts_(fonts),
      ppiX_(fonts.PrinterPpiX() > 0 ? fonts.PrinterPpiX() : kPdfDotsPerInch),
      ppiY_(fonts.PrinterPpiY() > 0 ? fonts.PrinterPpiY() : kPdfDotsPerInch),
      surface_(kMeasuringSize, ppiY_) {}

FontAttributes PrinterMeasurer::FindAttributes(int font, FontAttributes wanted) {
  const std::span<const PrinterFontEntry> entries = fonts_.Entries();
  if (font < 0 || font >= std::ssize(entries)) return wanted;
  const PrinterFontEntry& entry = entries[static_cast<std::size_t>(font)];
  const bool offered = (!wanted.Has(FontStyle::Bold) || entry.boldWeight != 0) &&
                       (!wanted.Has(FontStyle::Italic) || entry.italicWeight != 0);
  // Bold and italic are dropped together: bold italic on a face that has only bold becomes plain.
  // Underline and strikeout stay.
  if (!offered) wanted.Clear(kStyleBits);
  return wanted;
}

const gui::Font* PrinterMeasurer::FontFor(int font, FontAttributes attributes, int size) {
  const std::span<const PrinterFontEntry> entries = fonts_.Entries();
  if (font < 0 || font >= std::ssize(entries)) return nullptr;
  // Size and styles are settled before the search, so requests that come to the same font share
  // one.
  if (size == 0) size = kDefaultFontSize;
  attributes = FindAttributes(font, attributes);
  const auto stored = static_cast<std::uint8_t>(attributes.Stored());
  const auto found = std::ranges::find_if(made_, [&](const MadeFont& each) {
    return each.font == font && each.attributes == stored && each.size == size;
  });
  if (found != made_.end()) return found->made.get();

  // The request that the print driver makes for the same font on the printer.
  const PrinterFontEntry& entry = entries[static_cast<std::size_t>(font)];
  gui::FontRequest request;
  request.face = entry.logFont.faceName;
  request.weight = entry.regularWeight > 0 ? entry.regularWeight : entry.logFont.weight;
  if (attributes.Has(FontStyle::Bold) && entry.boldWeight != 0) request.weight = entry.boldWeight;
  request.italic = attributes.Has(FontStyle::Italic) && entry.italicWeight != 0;
  request.underline = attributes.Has(FontStyle::Underline);
  request.strikeOut = attributes.Has(FontStyle::StrikeOut);
  request.fixedPitch = entry.logFont.fixedPitch;
  request.characterSet = entry.logFont.characterSet;
  // A very small size could round to 0 dots, so at least one is asked for.
  request.height = std::max(MulDiv(size, ppiY_, kUnitsPerInch), 1);
  // Each font has its own allocation, so pointers handed out earlier stay valid when the list
  // grows.
  made_.push_back({font, stored, size, std::make_unique<gui::Font>(request, surface_)});
  return made_.back().made.get();
}

int PrinterMeasurer::CharWidth(char character, int font, FontAttributes attributes, int size) {
  const gui::Font* made = FontFor(font, attributes, size);
  // At 600 dots per inch this is 600 * 10 / 100 = 60 dots.
  if (!made) return DotWidth(kBadFontWidth);
  return made->CharWidth(static_cast<unsigned char>(character));
}

int PrinterMeasurer::DotWidth(int hundredths) {
  return MulDiv(ppiX_, hundredths, kHundredthsPerInch);
}

LineExtent PrinterMeasurer::FontExtent(int font, FontAttributes attributes, int size) {
  const gui::Font* made = FontFor(font, attributes, size);
  // Outside the table the whole size counts as ascent, with nothing below the baseline.
  if (!made) return {size == 0 ? kDefaultFontSize : size, 0};
  const gui::FontMetrics& metrics = made->Metrics();
  // The gap between lines is counted below the baseline, together with the descent.
  return {MulDiv(metrics.ascent, kUnitsPerInch, ppiY_),
          MulDiv(metrics.descent + metrics.externalLeading, kUnitsPerInch, ppiY_)};
}

int PrinterMeasurer::DeviceUnitsPerInch() { return ppiX_; }

}  // namespace zdk
