// Fonts of the print/preview driver: the faces of the printer's font table made for a surface at
// a size, kept in a cache so that each is made once, and the styles that a face offers.

#pragma once

#include <memory>
#include <vector>

#include "platform/gui/font.h"
#include "zdk/page_driver.h"

namespace zdk {

struct FontCacheEntry {
  const gui::Surface* surface = nullptr;
  int zoomKey = 0;  // the zoom in the preview, else 0
  int font = 0;
  std::uint8_t attributes = 0;
  int size = 0;
  std::unique_ptr<gui::Font> made;
  int averageWidth = 0;
};

struct FontCache {
  std::vector<FontCacheEntry> entries;
};

namespace print_driver {

// Keeps the underline and strike-out bits, and bold, italic or both when the face has that
// style; otherwise drops both style bits. Bits that mean nothing go. True when the wanted style
// exists; a font outside the table leaves the attributes as they are.
bool FindAttributes(const PrintLayout& out, int font, FontAttributes& attributes);

bool IsFontIndex(const PrintLayout& out, int font);

// What selecting a font answered, and the font now selected (null for a font index outside the
// table, which selects nothing).
struct Selection {
  int result = 0;  // the average width in the preview, 1 when printing; for a bad index a tenth
                   // of an inch in printer dots
  const gui::Font* font = nullptr;
};

// Selects font `font` of the table, with the attributes as they are, at `size` (1/720 inch; 0 for
// the default) on the surface, making it on first use.
Selection SelectFont(PrintLayout& out, gui::Surface& surface, int font, FontAttributes attributes,
                     int size);

// Deletes every cached font; no surface keeps one selected.
void ClearFontCache(PrintLayout& out);

}  // namespace print_driver
}  // namespace zdk
