// Something to draw pages on: a printer's page, a page of a PDF file, a window being painted, or a
// picture in memory. Coordinates are the surface's own pixels (printer dots, screen pixels), with y
// down; on a printer they start at the top left corner of the printable part of the sheet. Texts
// are ANSI, or OEM for the faces that say so (see FontRequest).

#pragma once

#include <memory>
#include <string_view>

#include "platform/gui/geometry.h"
#include "zdk/page_driver.h"

namespace zdk::gui {

class Font;
class Image;
class Window;

// The hatch styles of a box fill, by their stored numbers.
enum class Hatch : int {
  Horizontal = 0,
  Vertical = 1,
  ForwardDiagonal = 2,   // top left to bottom right
  BackwardDiagonal = 3,  // bottom left to top right
  Cross = 4,
  DiagonalCross = 5,
};

struct Size {
  int width = 0;
  int height = 0;
};

class Surface {
 public:
  Surface(const Surface&) = delete;
  virtual ~Surface();

  int DotsPerInchX() const;
  int DotsPerInchY() const;
  // The whole sheet, and where its printable part begins. A window or a picture is all printable.
  Size PhysicalSize() const;
  Point PrintableOffset() const;

  // Text is drawn with its baseline at y, left edge at x, in the selected font and colour, with a
  // transparent background.
  void SelectFont(const Font& font);
  // No font: text drawn now is counted as undrawn. For a font that is about to be deleted.
  void ClearFont();
  const Font* SelectedFont() const;
  void SetTextColour(Colour colour);
  // Characters advance by the font's CharWidth. A character that no face can draw is drawn as a
  // question mark, and text drawn without a font or while no page is open draws nothing; both
  // are counted in UndrawnCharacters.
  void DrawText(int x, int baselineY, std::string_view text);
  int UndrawnCharacters() const;

  void FillRect(const Rect& rect, Colour colour);
  // Lines of the hatch style across the rectangle, a twelfth of an inch apart, on what is there.
  void HatchRect(const Rect& rect, Hatch hatch, Colour colour);
  // A solid line of the given width, centred on the path from one point to the other.
  void DrawLine(Point from, Point to, int width, Colour colour);
  // The picture, or the part of it given in its own pixels, scaled into the target.
  void DrawImage(const Image& image, const Rect& target, const Rect* part = nullptr);

  // Drawing outside the rectangle is dropped; null clears the clip.
  void SetClip(const Rect* rect);
  // False when nothing can be drawn: a printer between its pages.
  bool CanDraw() const;
  // Texts may wait to be drawn together; this draws them now. Every other drawing, a new clip and
  // the end of a page do it too.
  void Flush();

  struct Native;
  Native& native() const { return *native_; }

 protected:
  explicit Surface(std::unique_ptr<Native> native);

 private:
  std::unique_ptr<Native> native_;
};

// The inside of a window while it is being painted, drawn with the painter of that paint, at the
// screen's resolution. Outside a paint nothing can be drawn on it. It must go before the paint
// ends.
class WindowSurface : public Surface {
 public:
  explicit WindowSurface(const Window& window);
  ~WindowSurface() override;
};

// A picture in memory, for measuring without a device and for tests that look at what was drawn.
class ImageSurface : public Surface {
 public:
  ImageSurface(Size size, int dotsPerInch);
  // Writes the picture as PNG; false when that failed.
  bool Save(std::string_view path) const;
  Colour PixelAt(Point point) const;
};

}  // namespace zdk::gui
