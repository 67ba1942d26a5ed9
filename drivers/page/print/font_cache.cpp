/*
 * Turns entries of the printer's font table into fonts made for a surface, and keeps them so that
 * the same selection is not made twice. SelectFont looks for a match, makes the font when there is
 * none, selects it on the surface and notes it in the PrintLayout as the current font.
 * FindAttributes is the caller's step beforehand, which drops styles the face lacks. The cache
 * hangs off the PrintLayout, and the font pointers handed out are good only until ClearFontCache.
 */
#include "drivers/page/print/font_cache.h"

#include <algorithm>
#include <new>

#include "drivers/page/print/conversions.h"
#include "drivers/page/print/memory_guard.h"
#include "platform/gui/surface.h"

namespace zdk::print_driver {
namespace {

constexpr int kBadFontWidth = 10;  // hundredths of an inch, answered for a font that is not there

constexpr FontAttributes kStyleBits{FontStyle::Bold, FontStyle::Italic};
constexpr FontAttributes kKnownBits{FontStyle::Bold, FontStyle::Italic, FontStyle::Underline,
                                    FontStyle::StrikeOut};

FontCache& CacheOf(PrintLayout& out) {
  if (!out.fontCache) out.fontCache = new FontCache;
  return *out.fontCache;
}

gui::FontRequest RequestFor(const PrintLayout& out, const PrinterFontEntry& entry,
                            FontAttributes attributes, int sizeDots, bool onPreview) {
  gui::FontRequest request;
  request.face = entry.logFont.faceName;
  // A regular weight of 0 or less falls back to the weight of the entry's logFont. A bold or
  // italic weight of 0 means that the face lacks the style, so the request stays without it.
  request.weight = entry.regularWeight > 0 ? entry.regularWeight : entry.logFont.weight;
  if (attributes.Has(FontStyle::Bold) && entry.boldWeight != 0) request.weight = entry.boldWeight;
  request.italic = attributes.Has(FontStyle::Italic) && entry.italicWeight != 0;
  request.underline = attributes.Has(FontStyle::Underline);
  request.strikeOut = attributes.Has(FontStyle::StrikeOut);
  request.fixedPitch = entry.logFont.fixedPitch;
  request.characterSet = entry.logFont.characterSet;
  // A small size at a small zoom can scale down to 0 pixels, so the height is held at 1 or more.
  request.height = std::max(onPreview ? DotsToPreviewY(out, sizeDots) : sizeDots, 1);
  // The whole-page view is too small for a line through the text to be seen.
  if (onPreview && out.zoom == 0) request.strikeOut = false;
  return request;
}

}  // namespace

bool IsFontIndex(const PrintLayout& out, int font) {
  return out.fontTable && font >= 0 && font < out.fontCount;
}

bool FindAttributes(const PrintLayout& out, int font, FontAttributes& attributes) {
  if (!IsFontIndex(out, font)) return false;
  const PrinterFontEntry& entry = out.fontTable[font];
  attributes = attributes & kKnownBits;
  const bool bold = attributes.Has(FontStyle::Bold);
  const bool italic = attributes.Has(FontStyle::Italic);
  const bool offered = (!bold || entry.boldWeight != 0) && (!italic || entry.italicWeight != 0);
  // One missing style costs both: bold italic on a face with bold but no italic comes out as
  // neither, though underline and strike-out stay. The answer is also false when neither style was
  // asked for, so false alone does not mean that something was dropped.
  if (!offered) attributes.Clear(kStyleBits);
  return offered && (bold || italic);
}

Selection SelectFont(PrintLayout& out, gui::Surface& surface, int font, FontAttributes attributes,
                     int size) {
  if (!IsFontIndex(out, font)) {
    return {HundredthsToDotsX(out, kBadFontWidth), nullptr};
  }
  if (size == 0) size = kDefaultFontSize;
  const bool onPreview = out.preview && &surface == out.previewDc;
  // The font is swapped before the lookup, so the cache key and out.curFont carry the
  // replacement's index, not the one asked for.
  if (onPreview && font == out.courierFont && IsFontIndex(out, out.courierNewFont)) {
    font = out.courierNewFont;
  }
  // Preview fonts are scaled by the zoom, so each zoom needs entries of its own. The key follows
  // out.preview, not the surface, so a font measured on the printer during a preview is keyed by
  // the zoom as well.
  const int zoomKey = out.preview ? out.zoom : 0;
  const std::uint8_t stored = static_cast<std::uint8_t>(attributes.Stored());

  FontCache& cache = CacheOf(out);
  auto cached = std::ranges::find_if(cache.entries, [&](const FontCacheEntry& entry) {
    return entry.surface == &surface && entry.zoomKey == zoomKey && entry.font == font &&
           entry.attributes == stored && entry.size == size;
  });
  if (cached == cache.entries.end()) {
    FontCacheEntry entry{&surface, zoomKey, font, stored, size};
    entry.made = std::make_unique<gui::Font>(
        RequestFor(out, out.fontTable[font], attributes, SizeToDots(out, size), onPreview),
        surface);
    entry.averageWidth = entry.made->Metrics().averageWidth;
    const std::size_t capacity = cache.entries.capacity();
    try {
      cache.entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
      // The failed push leaves the cache as it was, and the new font dies with the local entry
      // before it was ever selected.
      OnMemoryShortage(out);
      return {0, nullptr};
    }
    // The memory check may open a dialog or free a page, so it runs only when the vector had to
    // take a larger block.
    if (cache.entries.capacity() != capacity) CheckFreeMemory(out);
    cached = cache.entries.end() - 1;
    out.fontCacheCount = static_cast<int>(cache.entries.size());
  }

  surface.SelectFont(*cached->made);
  // In the preview a font with an average width of 0 is selected on the surface but not noted as
  // the current one.
  if (!out.preview || cached->averageWidth != 0) {
    out.curFont = font;
    out.curAttributes = attributes;
    out.curSize = size;
    out.curFontDc = &surface;
  }
  // The pointer leads to the font itself, not to the entry, so it survives a later growth of the
  // vector.
  return {out.preview ? cached->averageWidth : 1, cached->made.get()};
}

void ClearFontCache(PrintLayout& out) {
  // Both surfaces let go of their fonts before the delete, which would otherwise leave a destroyed
  // font selected.
  if (out.printerDc) out.printerDc->ClearFont();
  if (out.previewDc) out.previewDc->ClearFont();
  delete out.fontCache;
  out.fontCache = nullptr;
  out.fontCacheCount = 0;
  out.curFont = -1;
  out.curFontDc = nullptr;
}

}  // namespace zdk::print_driver
