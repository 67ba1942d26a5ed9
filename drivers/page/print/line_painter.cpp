/*
 * Plays a recorded line stream on the printer or the preview surface, and measures recorded lines
 * and fonts. Paint reads one command at a time, and Perform either changes the painter's state,
 * such as the pen's x, the raise or the colour, or draws text with it. Justified, right-aligned
 * and centred runs need their width before anything is drawn, so MeasureRun reads ahead on a copy
 * of the reader. The vertical position lives in the PrintLayout and is not reset here, while the
 * painter's own state starts afresh with each stream.
 */
#include "drivers/page/print/line_painter.h"

#include <algorithm>
#include <string>

#include "drivers/page/print/conversions.h"
#include "drivers/page/print/font_cache.h"
#include "platform/gui/font.h"
#include "platform/gui/surface.h"
#include "platform/gui/window.h"
#include "zdk/recorded_line.h"

namespace zdk::print_driver {
namespace {

constexpr char kBlank = ' ';

// What a run ahead measures, in the target's pixels.
struct RunMeasure {
  int width = 0;
  int blanks = 0;
  bool holdsText = false;
  int edgeX = 0;  // layout pixels: the first word of the command that ends the run
};

class LinePainter {
 public:
  LinePainter(PrintLayout& out, gui::Surface& target)
      : out_(out), target_(target), preview_(out.preview && &target == out.previewDc) {}

  bool Paint(std::string_view stream) {
    // font_ starts as null, so the surface's font is cleared to match. Text that comes before the
    // first usable Font command is drawn without moving the pen.
    target_.ClearFont();
    if (preview_) ClipToPage();
    RecordedLineReader reader(stream);
    LineItem item;
    while (reader.Next(item)) {
      // The cursor already stands behind this item while the item is being performed.
      out_.streamCursor = reader.Rest().data();
      if (!Perform(item, reader)) return false;
    }
    return true;
  }

 private:
  bool Perform(const LineItem& item, const RecordedLineReader& reader) {
    switch (item.command) {
      case LineCommand::Text:
        DrawText(item.text);
        return true;
      case LineCommand::MoveTo:
        MoveTo(ToTargetX(LayoutToDotsX(out_, item.arguments[0])));
        return true;
      case LineCommand::Font:
        return ChangeFont(item);
      case LineCommand::Justify:
        StartJustifying(item, reader);
        return true;
      case LineCommand::BeginRight:
      case LineCommand::BeginCentre:
        PlaceAlignedRun(item.command == LineCommand::BeginCentre, reader);
        return true;
      case LineCommand::Raise:
        // Kept in the target's own pixels and subtracted from the baseline in DrawRun. It holds
        // until the next Raise or BeginLine; EndLine leaves it alone.
        raise_ = preview_ ? DotsToPreviewY(out_, LayoutToDotsY(out_, item.arguments[0]))
                          : LayoutToDotsY(out_, item.arguments[0]);
        return true;
      case LineCommand::Colour:
        colour_ = Rgb(item.arguments[0] & 0xFF, item.arguments[1] & 0xFF, item.arguments[2] & 0xFF);
        return true;
      case LineCommand::BeginLine:
        // Brings the position to the baseline on which the line's text is drawn; the amount in
        // EndLine then carries it past the line. Both are in the units of font sizes, as DrawRun
        // converts the position with SizeToDots.
        out_.position += item.arguments[0];
        raise_ = 0;
        return true;
      case LineCommand::EndLine:
        out_.position += item.arguments[0];
        x_ = 0;
        // At each line's end a print job takes one waiting event, so that the Cancel of its
        // dialog reaches the run during a long page; the preview takes none while it paints.
        if (!out_.preview && out_.previewWindow == nullptr) gui::PumpOneEvent();
        return true;
      default:  // run ends were used by the run's start; a literal escape draws nothing
        return true;
    }
  }

  int ToTargetX(int dots) const { return preview_ ? DotsToPreviewX(out_, dots) : dots; }

  // Without overPrint the pen does not go back: a move to 300 with the pen at 450 leaves it at
  // 450, so text already drawn is not covered. With overPrint it goes to 300.
  void MoveTo(int x) { x_ = out_.overPrint ? x : std::max(x_, x); }

  bool ChangeFont(const LineItem& item) {
    const int font = item.arguments[0];
    // An index outside the table is skipped and painting goes on in the present font. Only a font
    // that could not be made stops the stream.
    if (!IsFontIndex(out_, font)) return true;
    FontAttributes attributes = FontAttributes::FromStored(item.arguments[1] & 0xFF);
    // Styles that the face lacks are dropped before the selection, so that they do not become part
    // of the cache key.
    FindAttributes(out_, font, attributes);
    const Selection selection = SelectFont(out_, target_, font, attributes, item.arguments[2]);
    if (!selection.font) return false;
    font_ = selection.font;
    // The space dot depends on the font, so it is looked up at each change. MeasureRun and
    // DrawText both treat that byte as a blank.
    spaceDot_ = SpaceDot({out_.fontTable, static_cast<std::size_t>(out_.fontCount)},
                         out_.spaceDotFace ? out_.spaceDotFace : "", font);
    return true;
  }

  // Walks a copy of the reader up to the end of the run, selecting the run's fonts as the
  // painter will and selecting the present one again afterwards.
  RunMeasure MeasureRun(RecordedLineReader reader, LineCommand end) {
    // ChangeFont overwrites the painter's font and, through SelectFont, the current font in the
    // layout. Both are kept here and put back at the end, because the painter has yet to play the
    // same commands itself.
    const gui::Font* const startFont = font_;
    const char startSpaceDot = spaceDot_;
    const int curFont = out_.curFont;
    const FontAttributes curAttributes = out_.curAttributes;
    const int curSize = out_.curSize;
    gui::Surface* const curFontDc = out_.curFontDc;

    RunMeasure run;
    LineItem item;
    while (reader.Next(item)) {
      // A justified run ends at the first item whose closes flag is set, an aligned one at its own
      // end command. If the stream runs out first, edgeX stays 0 and the width covers all that was
      // read.
      const bool ends = end == LineCommand::Justify ? item.closes : item.command == end;
      if (ends) {
        run.edgeX = item.arguments[0];
        break;
      }
      if (item.command == LineCommand::Text) {
        for (const char byte : item.text) {
          const bool blank = byte == kBlank || byte == spaceDot_;
          // A space dot is measured as a blank because DrawText turns it into one before drawing.
          run.width +=
              font_ ? font_->CharWidth(static_cast<unsigned char>(blank ? kBlank : byte)) : 0;
          if (blank) {
            ++run.blanks;
          } else {
            run.holdsText = true;
          }
        }
      } else if (item.command == LineCommand::Escape) {
        run.width += font_ ? font_->CharWidth(static_cast<unsigned char>(kEscape)) : 0;
        run.holdsText = true;
      } else if (item.command == LineCommand::Font) {
        ChangeFont(item);
      }
    }

    font_ = startFont;
    spaceDot_ = startSpaceDot;
    if (font_) {
      target_.SelectFont(*font_);
    } else {
      target_.ClearFont();
    }
    out_.curFont = curFont;
    out_.curAttributes = curAttributes;
    out_.curSize = curSize;
    out_.curFontDc = curFontDc;
    return run;
  }

  void StartJustifying(const LineItem& item, const RecordedLineReader& reader) {
    // The shares of the previous run are cleared first, which is all that a closing command has to
    // do. They also stay at 0 for a run without text or blanks, or one that already fills the
    // width, and its text is then drawn in one piece.
    extra_ = remainder_ = 0;
    if (item.closes) return;
    const RunMeasure run = MeasureRun(reader, LineCommand::Justify);
    if (!run.holdsText) return;
    // The argument goes straight to ToTargetX and so counts printer dots, whereas the edge of an
    // aligned run is in layout pixels and is converted first.
    const int surplus = ToTargetX(item.arguments[0]) - run.width;
    if (surplus < 1 || run.blanks == 0) return;
    // A surplus of 17 over 5 blanks gives extra_ 3 and remainder_ 2: the first two blanks grow by
    // 4 and the other three by 3, which adds up to 17.
    extra_ = surplus / run.blanks;
    remainder_ = surplus % run.blanks;
  }

  void PlaceAlignedRun(bool centred, const RecordedLineReader& reader) {
    const RunMeasure run =
        MeasureRun(reader, centred ? LineCommand::EndCentre : LineCommand::EndRight);
    const int edge = ToTargetX(LayoutToDotsX(out_, run.edgeX));
    // For a centred run the edge is its middle. With the edge at 400 and a width of 150, a centred
    // run starts at 325 and a right-aligned one at 250, unless MoveTo holds the pen further right.
    MoveTo(edge - (centred ? run.width / 2 : run.width));
  }

  void DrawText(std::string_view text) {
    std::string shown(text);
    std::ranges::replace(shown, spaceDot_, kBlank);
    if (extra_ == 0 && remainder_ == 0) {
      DrawRun(shown);
      return;
    }
    // Each blank is a run of its own, so that it can take its share of the surplus.
    std::string_view rest = shown;
    while (!rest.empty()) {
      // When no blank is left, find answers npos and min turns that into the rest of the text. A
      // piece is at least one byte long, so the loop comes to its end.
      const std::size_t length =
          rest.front() == kBlank ? 1 : std::min(rest.find(kBlank), rest.size());
      DrawRun(rest.substr(0, length));
      rest.remove_prefix(length);
    }
  }

  void DrawRun(std::string_view run) {
    // With overPrint a run wider than its edge can put the pen below 0. Drawing then starts at 0,
    // but x_ itself still advances from the negative value.
    const int x = std::max(x_, 0);
    const int baseline = SizeToDots(out_, out_.position);
    target_.SetTextColour(colour_);
    if (preview_) {
      // Only the baseline is scaled here, as x and raise_ are preview pixels already.
      target_.DrawText(x + PreviewOriginX(out_),
                       DotsToPreviewY(out_, baseline) - raise_ + PreviewOriginY(out_), run);
    } else {
      target_.DrawText(x + out_.leftOffsetDots, baseline - raise_, run);
    }
    x_ += font_ ? font_->TextWidth(run) : 0;
    if (run.front() == kBlank && (extra_ != 0 || remainder_ != 0)) {
      x_ += extra_;
      if (remainder_ > 0) {
        ++x_;
        --remainder_;
      }
    }
  }

  // The page, less the printer's margin at its right edge, which nothing prints on.
  void ClipToPage() {
    const PageRect& page = out_.previewPageRect;
    gui::Rect clip{page.left, page.top, page.right - out_.previewLeftMargin, page.bottom};
    // When zoomed, the page's right end depends on the scrolling. With page.left 10, a page 900
    // wide and a view ending at 640, a scroll of 200 puts the end at 710, out of sight, and the
    // clip stays at 640. A scroll of 400 puts it at 510, and the clip ends there less the margin.
    if (Zoomed(out_)) {
      const int pageEnd = page.left - ScrollX(out_) + out_.currentZoom->pageWidth;
      clip.right = pageEnd < page.right ? pageEnd - out_.previewLeftMargin : page.right;
    }
    target_.SetClip(&clip);
  }

  PrintLayout& out_;
  gui::Surface& target_;
  const bool preview_;
  int x_ = 0;
  int extra_ = 0;
  int remainder_ = 0;
  int raise_ = 0;
  Colour colour_ = 0;
  char spaceDot_ = kBlank;
  const gui::Font* font_ = nullptr;
};

int Units(const PrintLayout& out, int dots) { return DotsToUnits(out, dots); }

}  // namespace

bool PaintLineStream(PrintLayout& out, std::string_view stream) {
  // The preview flag alone picks the surface, which is how PrintPreviewPage sends a previewed page
  // to the printer.
  gui::Surface* target = out.preview ? out.previewDc : out.printerDc;
  if (!target) return false;
  return LinePainter(out, *target).Paint(stream);
}

LineExtent MeasureLineHeight(PrintLayout& out, std::string_view line, bool measure) {
  bool anyFont = false;
  int height = 0;
  int depth = 0;
  RecordedLineReader reader(line);
  LineItem item;
  while (reader.Next(item)) {
    if (item.command != LineCommand::Font || !IsFontIndex(out, item.arguments[0])) continue;
    anyFont = true;
    const int size = item.arguments[2] == 0 ? kDefaultFontSize : item.arguments[2];
    if (!measure || !out.printerDc) {
      height = std::max(height, size);
      continue;
    }
    // Unlike MeasureRun, this does not put the earlier font back: the last font measured stays
    // selected on printerDc.
    const Selection selection =
        SelectFont(out, *out.printerDc, item.arguments[0],
                   FontAttributes::FromStored(item.arguments[1] & 0xFF), size);
    if (!selection.font) continue;
    const gui::FontMetrics& metrics = selection.font->Metrics();
    // Ascent and depth are maxima of their own, since the fonts share a baseline: 100 over 20
    // beside 80 over 30 gives 100 and 30. They are gathered in dots and converted to units once,
    // at the end.
    height = std::max(height, metrics.ascent);
    depth = std::max(depth, metrics.descent + metrics.externalLeading);
  }
  // A line that names no font of the table gets the default size as its height, so it still takes
  // up room.
  if (!anyFont) return {kDefaultFontSize, 0};
  if (!measure || !out.printerDc) return {height, 0};
  return {Units(out, height), Units(out, depth)};
}

int MeasureFontHeight(PrintLayout& out, int font, FontAttributes attributes, int size) {
  const int wanted = size == 0 ? kDefaultFontSize : size;
  if (!out.printerDc) return wanted;
  FindAttributes(out, font, attributes);
  const Selection selection = SelectFont(out, *out.printerDc, font, attributes, wanted);
  // The size itself stands in for the height when there is no printer, when the index is outside
  // the table or when the font could not be made.
  if (!selection.font) return wanted;
  const gui::FontMetrics& metrics = selection.font->Metrics();
  return DotsToUnits(out, metrics.ascent + metrics.descent + metrics.externalLeading);
}

}  // namespace zdk::print_driver
