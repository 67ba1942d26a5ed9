/*
 * Draws text, shapes and pictures in dots through a borrowed or owned QPainter. Glyphs are not
 * painted one at a time: DrawText gathers them in a pending run, and FlushGlyphs paints the run
 * when a glyph does not fit it. Each method that draws a shape or sets the clip flushes first,
 * which keeps the drawing order and has text painted under the clip it was given. All state is in
 * the shared Native, and a null painter there means that nothing can be drawn.
 */
#include "platform/gui/surface.h"

#include <QGlyphRun>
#include <QPen>
#include <algorithm>

#include "platform/gui/font.h"
#include "platform/gui/font_native.h"
#include "platform/gui/image_native.h"
#include "platform/gui/surface_native.h"

namespace zdk::gui {
namespace {

constexpr int kHatchLinesPerInch = 12;
constexpr int kScreenPpi = 96;  // hatch lines are one pixel of such a screen wide

QRect QRectOf(const Rect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

constexpr qsizetype kGlyphsReserved = 256;

// The x position is not compared, so separate DrawText calls on one baseline can share a run.
// Underlined or struck-out glyphs never join: each becomes a run of its own, with its line
// starting at its own origin.
bool Joins(const PendingGlyphs& pending, const QRawFont& face, const QColor& colour,
           const Font::Native& font, int baselineY) {
  return !pending.indexes.isEmpty() && pending.face == face && pending.colour == colour &&
         pending.origin.y() == baselineY && !font.request.underline && !font.request.strikeOut &&
         !pending.underline && !pending.strikeOut;
}

}  // namespace

void FlushGlyphs(Surface::Native& surface) {
  PendingGlyphs& pending = surface.pending;
  if (pending.indexes.isEmpty()) return;
  if (surface.painter) {
    QGlyphRun run;
    run.setRawFont(pending.face);
    run.setGlyphIndexes(pending.indexes);
    run.setPositions(pending.positions);
    run.setUnderline(pending.underline);
    run.setStrikeOut(pending.strikeOut);
    surface.painter->setPen(pending.colour);
    surface.painter->drawGlyphRun(pending.origin, run);
  }
  // Done without a painter too, which is how an aborted document loses its text. Face, colour and
  // origin may stay, because Joins refuses an empty run.
  pending.indexes.clear();
  pending.positions.clear();
}

Surface::Surface(std::unique_ptr<Native> native) : native_(std::move(native)) {
  native_->pending.indexes.reserve(kGlyphsReserved);
  native_->pending.positions.reserve(kGlyphsReserved);
}

// May still paint, so the painter has to be alive here or already set to null.
Surface::~Surface() { FlushGlyphs(*native_); }

void Surface::Flush() { FlushGlyphs(*native_); }

int Surface::DotsPerInchX() const { return native_->dotsPerInchX; }
int Surface::DotsPerInchY() const { return native_->dotsPerInchY; }
Size Surface::PhysicalSize() const { return native_->physicalSize; }
Point Surface::PrintableOffset() const { return native_->printableOffset; }

// Keeps the address only: the font must live until another is selected or ClearFont is called.
// Glyphs already pending carry their own face and are not affected.
void Surface::SelectFont(const Font& font) { native_->font = &font; }
void Surface::ClearFont() { native_->font = nullptr; }
const Font* Surface::SelectedFont() const { return native_->font; }
void Surface::SetTextColour(Colour colour) { native_->textColour = QColorOf(colour); }
int Surface::UndrawnCharacters() const { return native_->undrawnCharacters; }
bool Surface::CanDraw() const { return native_->painter != nullptr; }

void Surface::DrawText(int x, int baselineY, std::string_view text) {
  Native& surface = *native_;
  if (text.empty()) return;
  // Text that cannot be drawn is counted by its bytes and reported through UndrawnCharacters.
  if (!surface.painter || !surface.font) {
    surface.undrawnCharacters += static_cast<int>(text.size());
    return;
  }
  const Font::Native& font = surface.font->native();

  PendingGlyphs& pending = surface.pending;
  int pen = x;
  for (const char byte : text) {
    // The cast matters where char is signed: byte 0xE4 would be index -28 instead of 228.
    const FontGlyph& glyph = font.glyphs[static_cast<unsigned char>(byte)];
    // A glyph that is not known is counted, yet still placed, and moves the pen on.
    if (!glyph.known) ++surface.undrawnCharacters;
    const QRawFont& face = font.faces[static_cast<std::size_t>(glyph.face)];
    // Tested for each glyph, as neighbouring characters may come from different faces of the same
    // font.
    if (!Joins(pending, face, surface.textColour, font, baselineY)) {
      FlushGlyphs(surface);
      pending.face = face;
      pending.colour = surface.textColour;
      // Underline and strike-out run from the origin along the glyphs.
      pending.origin = QPointF(pen, baselineY);
      pending.underline = font.request.underline;
      pending.strikeOut = font.request.strikeOut;
    }
    pending.indexes.push_back(glyph.index);
    // Relative to the run's origin: with the origin at 100 and advances of 10, the glyphs get 0,
    // 10 and 20.
    pending.positions.push_back(QPointF(pen - pending.origin.x(), 0));
    pen += glyph.advance;
  }
}

void Surface::FillRect(const Rect& rect, Colour colour) {
  FlushGlyphs(*native_);
  if (!native_->painter || rect.IsEmpty()) return;
  native_->painter->fillRect(QRectOf(rect), QColorOf(colour));
}

void Surface::HatchRect(const Rect& rect, Hatch hatch, Colour colour) {
  FlushGlyphs(*native_);
  if (!native_->painter || rect.IsEmpty()) return;
  QPainter& painter = *native_->painter;
  // At 600 dots per inch the lines are 50 apart and 6 wide, at 96 they are 8 apart and 1 wide. The
  // lower limit of 2 also keeps the step from being 0, on which the loops would never end.
  const int step = std::max(native_->dotsPerInchX / kHatchLinesPerInch, 2);
  const int width = std::max(native_->dotsPerInchX / kScreenPpi, 1);
  painter.save();
  // Intersects, so that a clip set by SetClip still holds; restore brings that clip and the pen
  // back.
  painter.setClipRect(QRectOf(rect), Qt::IntersectClip);
  painter.setPen(QPen(QColorOf(colour), width, Qt::SolidLine, Qt::FlatCap));
  const bool horizontal = hatch == Hatch::Horizontal || hatch == Hatch::Cross;
  const bool vertical = hatch == Hatch::Vertical || hatch == Hatch::Cross;
  const bool forward = hatch == Hatch::ForwardDiagonal || hatch == Hatch::DiagonalCross;
  const bool backward = hatch == Hatch::BackwardDiagonal || hatch == Hatch::DiagonalCross;
  // Lines lie on a grid fixed to the surface, so that neighbouring boxes' hatches meet.
  const auto firstLine = [step](int from) { return from - ((from % step) + step) % step; };
  if (horizontal) {
    for (int y = firstLine(rect.top); y < rect.bottom; y += step) {
      painter.drawLine(rect.left, y, rect.right, y);
    }
  }
  if (vertical) {
    for (int x = firstLine(rect.left); x < rect.right; x += step) {
      painter.drawLine(x, rect.top, x, rect.bottom);
    }
  }
  const int height = rect.Height();
  if (forward || backward) {
    // A diagonal moves sideways by the full height, so lines that start up to that far left of the
    // box still cross it. The clip cuts off what lies outside.
    for (int x = firstLine(rect.left - height); x < rect.right + height; x += step) {
      if (forward) painter.drawLine(x, rect.top, x + height, rect.bottom);
      if (backward) painter.drawLine(x, rect.bottom, x + height, rect.top);
    }
  }
  painter.restore();
}

void Surface::DrawLine(Point from, Point to, int width, Colour colour) {
  FlushGlyphs(*native_);
  if (!native_->painter) return;
  QPainter& painter = *native_->painter;
  painter.save();
  // A width of 0 would be a cosmetic pen in Qt, which ignores scaling.
  painter.setPen(QPen(QColorOf(colour), std::max(width, 1), Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(from.x, from.y, to.x, to.y);
  painter.restore();
}

void Surface::DrawImage(const Image& image, const Rect& target, const Rect* part) {
  FlushGlyphs(*native_);
  if (!native_->painter || target.IsEmpty()) return;
  const QImage& picture = image.native().image;
  QPainter& painter = *native_->painter;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // `part` is in the picture's own pixels; null takes the whole picture, stretched to the target.
  painter.drawImage(QRectOf(target), picture, part ? QRectOf(*part) : picture.rect());
  painter.restore();
}

void Surface::SetClip(const Rect* rect) {
  FlushGlyphs(*native_);
  if (!native_->painter) return;
  if (rect) {
    // Replaces the former clip and does not narrow it.
    native_->painter->setClipRect(QRectOf(*rect));
  } else {
    native_->painter->setClipping(false);
  }
}

// The painter is borrowed and must outlive this surface, whose destructor may still paint pending
// text.
PainterSurface::PainterSurface(QPainter& painter, Size size, int dotsPerInchX, int dotsPerInchY)
    : Surface(std::make_unique<Native>()) {
  Native& surface = native();
  surface.painter = &painter;
  surface.dotsPerInchX = dotsPerInchX;
  surface.dotsPerInchY = dotsPerInchY;
  surface.physicalSize = size;
}

ImageSurface::ImageSurface(Size size, int dotsPerInch) : Surface(std::make_unique<Native>()) {
  Native& surface = native();
  // A QImage with a side of 0 is null and cannot be painted on, hence at least one pixel;
  // PhysicalSize still reports the size asked for.
  surface.image = QImage(std::max(size.width, 1), std::max(size.height, 1), QImage::Format_RGB32);
  surface.image.fill(Qt::white);
  surface.dotsPerInchX = dotsPerInch;
  surface.dotsPerInchY = dotsPerInch;
  surface.physicalSize = size;
  // The painter keeps the image's address, so the image has to be in its final place and filled
  // before this.
  surface.ownPainter = std::make_unique<QPainter>(&surface.image);
  surface.painter = surface.ownPainter.get();
}

// Flushes first, or the last text would be missing from the file. The path is UTF-8, and the
// format is PNG whatever its extension.
bool ImageSurface::Save(std::string_view path) const {
  FlushGlyphs(native());
  return native().image.save(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())),
                             "PNG");
}

Colour ImageSurface::PixelAt(Point point) const {
  FlushGlyphs(native());
  const QImage& image = native().image;
  // Points outside the image read as white, like paper that was not drawn on.
  if (!image.valid(point.x, point.y)) return kWhite;
  const QRgb pixel = image.pixel(point.x, point.y);
  return Rgb(static_cast<Colour>(qRed(pixel)), static_cast<Colour>(qGreen(pixel)),
             static_cast<Colour>(qBlue(pixel)));
}

}  // namespace zdk::gui
