/*
 * Draws one recorded box, line or picture at a time, on the preview surface or the printer's as
 * the layout's preview flag says. Positions and sizes are first turned into units of that surface,
 * and without a surface nothing is drawn. A box becomes one bar for each side it has; every side
 * takes its thickness off the rectangle, and the fill gets what remains. No state is kept between
 * calls, so the caller's order decides which object covers which.
 */
#include "drivers/page/print/page_objects.h"

#include <algorithm>

#include "drivers/page/print/conversions.h"
#include "platform/gui/image.h"
#include "platform/gui/surface.h"

namespace zdk::print_driver {
namespace {

// A rectangle by its corner and size; a bar of no size draws nothing.
gui::Rect Bar(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

struct BoxColours {
  Colour line = 0;
  Colour hatch = 0;
  Colour fill = kNoFill;
};

// A solid box without a fill colour leaves its inside untouched, and a hatch outside the range
// draws nothing. A valid hatch paints a ground first, so it covers what lies beneath even without
// a fill colour.
void FillInside(gui::Surface& target, const gui::Rect& inside, const PageBoxRecord& box,
                const BoxColours& colours, Colour background) {
  if (box.hatch == kSolidFill) {
    if (colours.fill != kNoFill) target.FillRect(inside, colours.fill);
    return;
  }
  if (box.hatch < static_cast<int>(gui::Hatch::Horizontal) ||
      box.hatch > static_cast<int>(gui::Hatch::DiagonalCross)) {
    return;
  }
  target.FillRect(inside, colours.fill == kNoFill ? background : colours.fill);
  target.HatchRect(inside, static_cast<gui::Hatch>(box.hatch), colours.hatch);
}

}  // namespace

void DrawBox(PrintLayout& out, const PageBoxRecord& box, BoxPass pass) {
  const bool preview = out.preview;
  gui::Surface* target = preview ? out.previewDc : out.printerDc;
  if (!target) return;
  const BoxColours colours =
      preview ? BoxColours{box.screenLineColour, box.screenHatchColour, box.screenFillColour}
              : BoxColours{box.printLineColour, box.printHatchColour, box.printFillColour};
  const Colour background = preview ? out.pageBrush : kWhite;

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int thickness = box.lineWidth;
  if (preview) {
    x = DotsToPreviewX(out, box.x1) + PreviewOriginX(out);
    y = DotsToPreviewY(out, box.y1) + PreviewOriginY(out);
    // Both ends are converted before they are subtracted, so boxes that share an edge in dots also
    // share it here. The 1 counts the last column, which belongs to the box.
    width = DotsToPreviewX(out, box.x2) - DotsToPreviewX(out, box.x1) + 1;
    height = DotsToPreviewY(out, box.y2) - DotsToPreviewY(out, box.y1) + 1;
    thickness = std::max(DotsToPreviewX(out, box.lineWidth), 1);
  } else {
    x = out.leftOffsetDots + box.x1;
    y = box.y1;
    width = box.x2 - box.x1 + 1;
    height = box.y2 - box.y1 + 1;
  }

  const bool borders = pass != BoxPass::Fill;
  if (box.flags.Has(BoxSide::SingleLine)) {
    if (!borders) return;
    if (height < width) {
      // A horizontal line grows upward from its lowest row.
      target->FillRect(Bar(x, y - thickness + 1, width, thickness), colours.line);
      return;
    }
    // With x at 100 and a thickness of 4, the bar covers columns 97 to 100 left of x, 98 to 101
    // centred, and 100 to 103 otherwise.
    int left = x;
    if (box.alignment == kLineLeftOfX) left = x - thickness + 1;
    if (box.alignment == kLineCentredOnX) left = x - thickness / 2;
    target->FillRect(Bar(left, y, thickness, height), colours.line);
    return;
  }

  // The borders take their thickness from the inside, which the fill then covers.
  if (box.flags.Has(BoxSide::Top)) {
    if (borders) target->FillRect(Bar(x, y, width, thickness), colours.line);
    // The rectangle shrinks in the fill pass too, so that the fill keeps clear of borders drawn in
    // another pass. A box of 100 by 50 with four sides of 2 leaves 96 by 46.
    y += thickness;
    height -= thickness;
  }
  if (box.flags.Has(BoxSide::Left)) {
    if (borders) target->FillRect(Bar(x, y, thickness, height), colours.line);
    x += thickness;
    width -= thickness;
  }
  if (box.flags.Has(BoxSide::Right)) {
    if (borders) target->FillRect(Bar(x + width - thickness, y, thickness, height), colours.line);
    width -= thickness;
  }
  if (box.flags.Has(BoxSide::Bottom)) {
    if (borders) target->FillRect(Bar(x, y + height - thickness, width, thickness), colours.line);
    height -= thickness;
  }
  if (pass != BoxPass::Borders && width > 0 && height > 0) {
    FillInside(*target, Bar(x, y, width, height), box, colours, background);
  }
}

void DrawPicture(PrintLayout& out, const PageImageRecord& picture, const gui::Rect* update) {
  if (!picture.image) return;
  int x = LayoutToDotsX(out, picture.x);
  int width = LayoutToDotsX(out, picture.width);
  // The record's y is the bottom edge, already in dots. A height of 400 above a bottom of 300
  // becomes 300, so the top stays on the page.
  int height = std::min(LayoutToDotsY(out, picture.height), picture.y);
  int bottom = picture.y;
  if (!out.preview) {
    if (!out.printerDc) return;
    if (out.printResolutionY != 0) {
      // Pictures keep their size on paper when the setup prints coarser than the device.
      const int quality = UsableResolution(out.printQuality, out.printerPpiX);
      const int resolutionY = UsableResolution(out.printResolutionY, out.printerPpiY);
      // A device at 600 with a usable quality of 300 gives 2, which halves x and width. The lower
      // bound of 1 avoids dividing by zero when the quality is the finer one.
      const int ratioX = std::max(out.printerPpiX / quality, 1);
      const int ratioY = std::max(out.printerPpiY / resolutionY, 1);
      x /= ratioX;
      width /= ratioX;
      height /= ratioY;
    }
    out.printerDc->DrawImage(*picture.image,
                             Bar(out.leftOffsetDots + x, bottom - height, width, height));
    return;
  }
  if (!out.previewDc) return;
  const int left = DotsToPreviewX(out, x) + PreviewOriginX(out);
  const int previewBottom = DotsToPreviewY(out, bottom) + PreviewOriginY(out);
  const int previewHeight = DotsToPreviewY(out, height);
  const gui::Rect shown =
      Bar(left, previewBottom - previewHeight, DotsToPreviewX(out, width), previewHeight);
  // The right and bottom edges are exclusive, so a picture that only touches the update area is
  // skipped; a null update draws every picture.
  if (update && (shown.left >= update->right || shown.right <= update->left ||
                 shown.top >= update->bottom || shown.bottom <= update->top)) {
    return;
  }
  out.previewDc->DrawImage(*picture.image, shown);
}

}  // namespace zdk::print_driver
