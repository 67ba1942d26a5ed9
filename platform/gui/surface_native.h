// What a Surface is to Qt: the painter that it draws with while it can draw, and its geometry.
// Private to this folder; the window code makes a PainterSurface over the painter of a window
// that is being painted.

#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <memory>

#include "platform/gui/surface.h"

namespace zdk::gui {

// Glyphs drawn but not yet handed to the painter. Texts that follow each other on one baseline in
// one face and colour become one glyph run, which a PDF writes much faster than many.
struct PendingGlyphs {
  QRawFont face;
  QColor colour;
  QPointF origin;
  bool underline = false;
  bool strikeOut = false;
  QList<quint32> indexes;
  QList<QPointF> positions;  // from the origin
};

struct Surface::Native {
  QPainter* painter = nullptr;  // null while nothing can be drawn
  int dotsPerInchX = 0;
  int dotsPerInchY = 0;
  Size physicalSize;
  Point printableOffset;
  const Font* font = nullptr;
  QColor textColour = Qt::black;
  int undrawnCharacters = 0;
  PendingGlyphs pending;
  // A picture in memory, and its painter.
  QImage image;
  std::unique_ptr<QPainter> ownPainter;
};

inline QColor QColorOf(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                static_cast<int>(colour >> 16 & 0xFF));
}

// Hands the pending glyphs to the painter.
void FlushGlyphs(Surface::Native& surface);

// Draws with a painter that someone else began and will end, on something of the given size and
// resolution. The surface must go before the painter ends, or be flushed.
class PainterSurface : public Surface {
 public:
  PainterSurface(QPainter& painter, Size size, int dotsPerInchX, int dotsPerInchY);
};

}  // namespace zdk::gui
