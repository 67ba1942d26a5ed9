#include "engine/bands/band_printer.h"

#include <algorithm>

#include "base/messages.h"
#include "model/colours.h"
#include "model/measures.h"

namespace zdk {
namespace {

constexpr int kDefaultLinesPerInch = 6;
constexpr int kDrawnLineHeight = 120;  // of a line with only boxes, lines or pictures

bool IsLineTrue(const FieldRecord& field) {
  const FieldValue& value = field.CurrentValue();
  switch (field.Type()) {
    case ValueType::Logical:
      return value.logical;
    case ValueType::Number:
      return value.number != 0 && value.number != kMissingNumber;
    default:
      return !IsEmptyValue(field.Type(), value);
  }
}

Colour BoxColour(std::uint8_t index, bool fill) {
  return fill && index == kNoFillColour ? kNoFill : ReportColour(index);
}

}  // namespace

BandPrinter::BandPrinter(Report& report, PageDriver& driver, FieldFormatter& formatter,
                         const PrinterFontTable& fonts, BandOutput& output, PageBreaker& pages,
                         FieldTextWindow* window)
    : report_(report),
      driver_(driver),
      fonts_(fonts),
      output_(output),
      pages_(pages),
      composer_(report, driver, formatter, output, window),
      units_(report),
      printingLines_(kMaxLines + 1, false),
      covered_(kMaxLines + 1, false) {
  objectTops_.reserve(report.pageObjects.size());
}

void BandPrinter::StartRun() { layoutTaken_ = false; }

void BandPrinter::TakeLayout() {
  layoutTaken_ = true;
  lines_.assign(kMaxLines + 1, LineLayout{});
  for (BandLayout& band : bands_) band = BandLayout{};
  detailWrapped_ = false;
  for (ReportObject* object : report_.pageObjects) {
    if (object->line < 0 || object->line > kMaxLines) continue;
    Shows shows = Shows::Always;
    if (object->IsField()) {
      shows = Shows::ByValue;
      const auto& field = static_cast<const FieldRecord&>(*object);
      if (report_.lines[object->line].bandCode == Band::Detail &&
          field.displayFormat.IsWordWrapped() &&
          (field.Type() == ValueType::Text || field.Type() == ValueType::Memo))
        detailWrapped_ = true;
    } else if (!object->IsDrawn()) {
      const auto& text = static_cast<const TextObjectRecord&>(*object);
      const char spaceDot = fonts_.SpaceDot(text.fontIndex);
      const bool visible = text.attributes.HasAny({FontStyle::Underline, FontStyle::StrikeOut}) ||
                           text.text.find_last_not_of(spaceDot) != std::string::npos;
      shows = visible ? Shows::Always : Shows::Never;
    }
    lines_[static_cast<std::size_t>(object->line)].objects.push_back({object, shows});
    BandLayout& band = bands_[static_cast<std::size_t>(report_.lines[object->line].bandCode)];
    band.hasDrawn = band.hasDrawn || object->IsDrawn();
    band.hasBoxes = band.hasBoxes || object->kind == ObjectKind::LineBox;
  }
  const int last = std::min(report_.lastLine, kMaxLines);
  for (int line = 0; line <= last; ++line) {
    const ReportLine& entry = report_.lines[line];
    BandLayout& band = bands_[static_cast<std::size_t>(entry.bandCode)];
    band.lines.push_back(line);
    if (!entry.lineFlags.Has(LineFlag::PageBreak) &&
        lines_[static_cast<std::size_t>(line)].objects.empty())
      band.hasBlank = true;
  }
}

bool BandPrinter::LineShows(const LineLayout& layout) {
  for (const LineObject& each : layout.objects) {
    if (each.shows == Shows::Always) return true;
    if (each.shows == Shows::ByValue) {
      scratch_.clear();
      composer_.Formatter().FormatFieldValue(static_cast<const FieldRecord&>(*each.object),
                                             scratch_);
      if (!scratch_.empty()) return true;
    }
  }
  return false;
}

int BandPrinter::DefaultLineHeight() const {
  const int perInch =
      report_.print.linesPerInch > 0 ? report_.print.linesPerInch : kDefaultLinesPerInch;
  return kUnitsPerInch / perInch;
}

bool BandPrinter::LineConditionHolds(int line) const {
  if (output_.testPage) return true;
  const ReportLine& entry = report_.lines[line];
  if (entry.conditionField == kNoField) return true;
  const FieldRecord* field = report_.fields.FieldByIndex(entry.conditionField);
  if (!field) return true;
  return IsLineTrue(*field) != entry.lineFlags.Has(LineFlag::InvertCondition);
}

// The page header and footer and the report's header and footer always print their blank lines.
bool BandPrinter::IsPlainBand(Band band) const {
  return band != Band::ReportHeader && band != Band::PageHeader && band != Band::ReportFooter &&
         band != Band::PageFooter;
}

int BandPrinter::LineTop(int line) const {
  return line > 0 ? report_.lines[line - 1].position : -1;
}

int BandPrinter::PrinterX(int x) const { return MulDiv(fonts_.PrinterPpiX(), x, kLayoutPpi); }
int BandPrinter::PrinterY(int y) const { return MulDiv(y, fonts_.PrinterPpiY(), kUnitsPerInch); }

bool BandPrinter::IsKeepTogether(Band band) const {
  if (IsGroupHeader(band))
    return report_.groups[GroupLevelOf(band)].flags.Has(GroupFlag::HeaderOnNewPage);
  if (IsGroupFooter(band))
    return report_.groups[GroupLevelOf(band)].flags.Has(GroupFlag::FooterAtBottom);
  return false;
}

// Bands whose room is set aside print no more lines than they have: a growing text in them is
// cut. A row of labels is as high as the detail band.
int BandPrinter::LineLimit(Band band, int lineCount) const {
  constexpr int kNoLimit = 30000;
  if (IsKeepTogether(band) || band == Band::PageHeader || band == Band::PageFooter ||
      IsLabelBand(band))
    return lineCount;
  return kNoLimit;
}

bool BandPrinter::BandHasMoreOutput(int line, Band band) {
  const int last = std::min(report_.lastLine, kMaxLines);
  for (int at = line; at <= last; ++at) {
    if (report_.lines[at].bandCode != band || !printingLines_[static_cast<std::size_t>(at)])
      continue;
    if (report_.lines[at].lineFlags.Has(LineFlag::PageBreak)) return true;
    if (MeasureLine(at, false, band) > 0) return true;
  }
  return false;
}

bool BandPrinter::IsKeepTogetherFooter(int line, Band band) {
  if (!IsGroupFooter(band)) return false;
  const Flags<GroupFlag> flags = report_.groups[GroupLevelOf(band)].flags;
  if (!flags.HasAny({GroupFlag::RestartPageNumber, GroupFlag::HeaderOnNewPage})) return false;
  return !BandHasMoreOutput(line + 1, band);
}

bool BandPrinter::BreakAtLine(Band band, int line) {
  if (band == Band::ReportHeader || band == Band::ReportFooter) {
    const bool footerBefore = line > 0 && report_.lines[line - 1].bandCode == Band::ReportFooter;
    currentLine_ = line;
    return !ReportBandBreak(band, footerBefore);
  }
  if (IsLabelBand(band)) {
    // The row line at which the label breaks ends the page when the row is written; the label
    // goes on on the next row line.
    const auto row = static_cast<std::size_t>(rowLine_);
    if (row < rowBreaks_.size()) rowBreaks_[row] = true;
    rowLinesUsed_ = std::max(rowLinesUsed_, rowLine_ + 1);
    return true;
  }
  if (IsKeepTogether(band) || band == Band::PageHeader || band == Band::PageFooter) return true;
  if (IsGroupFooter(band) && (IsKeepTogetherFooter(line, band) || pages_.OuterFootersFollow(band)))
    return true;
  pages_.ToLastColumn();
  output_.pageEndCause = band;
  // The boxes that began on the lines above this one are cut here.
  currentLine_ = line;
  return EndPage();
}

// A band printed while another is half way through, as the page footer and header are at a page
// end inside a band, leaves the other's state as it found it.
bool BandPrinter::PrintBand(Band band, int measureLimit) {
  if (depth_ == 0) {
    ++depth_;
    const bool stopped = PrintBandPass(band, measureLimit);
    --depth_;
    return stopped;
  }
  struct Saved {
    LineComposer::BandPass pass;
    std::vector<bool> printing, continued, covered;
    std::vector<int> tops;
    int currentLine, lineTop, rowLine;
    bool drawn;
  } saved{composer_.SaveBand(), printingLines_, continued_, covered_,    objectTops_,
          currentLine_,         lineTop_,       rowLine_,   drawnInBand_};
  ++depth_;
  const bool stopped = PrintBandPass(band, measureLimit);
  --depth_;
  composer_.RestoreBand(std::move(saved.pass));
  printingLines_ = std::move(saved.printing);
  continued_ = std::move(saved.continued);
  covered_ = std::move(saved.covered);
  objectTops_ = std::move(saved.tops);
  currentLine_ = saved.currentLine;
  lineTop_ = saved.lineTop;
  rowLine_ = saved.rowLine;
  drawnInBand_ = saved.drawn;
  return stopped;
}

bool BandPrinter::PrintBandPass(Band band, int measureLimit) {
  const int last = std::min(report_.lastLine, kMaxLines);
  const BandLayout& layout = BandLayoutOf(band);
  const std::vector<int>& bandLines = layout.lines;
  std::fill(printingLines_.begin(), printingLines_.end(), false);
  for (const int line : bandLines) {
    printingLines_[static_cast<std::size_t>(line)] = LineConditionHolds(line);
  }
  if (bandLines.empty()) return false;
  const int first = bandLines.front();
  const int lineCount = static_cast<int>(bandLines.size());
  composer_.StartBand(band, printingLines_);
  composer_.SetMeasuring(measureLimit > 0);
  objectTops_.assign(composer_.Slots().size(), 0);
  continued_.assign(composer_.Slots().size(), false);
  std::fill(covered_.begin(), covered_.end(), false);
  // The composer's slots hold the objects of the band's lines, as the layout does.
  drawnInBand_ = layout.hasDrawn;
  if (layout.hasBoxes) {
    for (const ObjectSlot& slot : composer_.Slots()) {
      if (slot.object->kind != ObjectKind::LineBox || slot.Is(ObjectSlot::Skip)) continue;
      const auto& box = static_cast<const LineBoxRecord&>(*slot.object);
      for (int line = box.line + 1; line <= std::min(box.lastLine, last); ++line) {
        covered_[static_cast<std::size_t>(line)] = true;
      }
    }
  }
  const bool labels = IsLabelBand(band);
  if (labels) rowLine_ = 0;
  const bool fixedRows = band == Band::Detail && report_.geometry.fixedDetailHeight != 0;

  if (measureLimit == 0) output_.blankHeight = 0;
  const int emittedBefore = emitted_;
  const int limit = LineLimit(band, lineCount);
  int printed = 0;  // lines composed, the band's own and those that carry what is pending
  for (int line = first; output_.runStatus == RunStatus::Running && printed < limit; ++line) {
    const bool inBand = line <= last && report_.lines[line].bandCode == band;
    if (!inBand && !composer_.Pending()) break;
    if (inBand && !printingLines_[static_cast<std::size_t>(line)]) continue;
    const ReportLine* entry = inBand ? &report_.lines[line] : nullptr;
    if (labels) {
      rowLine_ = line - first;
      if (rowLine_ >= lineCount) break;
    }
    if (entry && entry->lineFlags.Has(LineFlag::PageBreak)) {
      if (composer_.PendingAt(line)) {
        if (IsKeepTogetherFooter(line, band)) continue;
        // What a growing text still has to print goes on on this line, again and again, before
        // the page ends here.
        while (composer_.PendingAt(line) && output_.runStatus == RunStatus::Running &&
               printed < limit) {
          const int before = composer_.Progress();
          ++printed;
          if (!PrintLine(band, line, nullptr, measureLimit)) return true;
          if (composer_.Progress() == before) break;
        }
        if (composer_.PendingAt(line) || output_.runStatus != RunStatus::Running) continue;
      }
      if (fixedRows) continue;
      if (output_.testPage || measureLimit > 0) break;
      if (!BreakAtLine(band, line)) return true;
      continue;
    }
    ++printed;
    if (!PrintLine(band, line, entry, measureLimit)) return true;
  }
  if (measureLimit > 0 || output_.runStatus != RunStatus::Running) {
    return output_.runStatus != RunStatus::Running;
  }
  if (labels && !NextLabel()) return true;
  if (!labels) FinishBandSpace(band);
  if (emitted_ != emittedBefore && !driver_.EndBand(static_cast<int>(band), output_.recordPage))
    output_.runStatus = RunStatus::NoMemory;
  return output_.runStatus != RunStatus::Running;
}

// A band that ends in blank lines leaves their room below it, even where they were not emitted,
// as far as the page has room.
void BandPrinter::FinishBandSpace(Band band) {
  if (report_.geometry.fixedDetailHeight != 0 || (output_.topOfPage && IsPlainBand(band))) return;
  const int missing = TrailingBlankHeight(band, true) - output_.blankHeight;
  if (missing <= 0) return;
  const int room = driver_.PageRoom(report_.geometry.bottomMargin) - output_.footerReserve;
  const int height = std::min(missing, room);
  if (height <= 0) return;
  if (!driver_.Vertical(height, output_.recordPage)) {
    output_.runStatus = RunStatus::NoMemory;
    return;
  }
  output_.position += height;
  output_.blankHeight += height;
}

bool BandPrinter::PrintLine(Band band, int line, const ReportLine* entry, int measureLimit) {
  currentLine_ = line;
  lineTop_ = output_.position;
  LineKind kind = composer_.Compose(line);
  if (kind == LineKind::NoObjects && entry && covered_[static_cast<std::size_t>(line)]) {
    kind = LineKind::Covered;
  }
  const int setHeight = entry && entry->spacingKind != 0 ? LineSpacing(report_, *entry, 0) : 0;
  // A line that came out empty keeps its set height while a box or picture waits to be
  // recorded below it, so that the box keeps its shape.
  const bool waiting = output_.pendingBoxes > 0 || output_.pendingPictures > 0;
  const bool blank = kind == LineKind::Empty && !report_.print.countBandLines &&
                     IsPlainBand(band) && !IsKeepTogether(band) && (setHeight == 0 || !waiting);
  if (!blank) {
    if (!EmitLine(band, kind, setHeight, measureLimit)) return false;
  }
  // The labels' boxes and pictures are recorded with their row.
  if (measureLimit == 0 && !IsLabelBand(band)) RecordWaitingObjects(band, line, lineTop_);
  if (measureLimit == 0 && pages_.Cancelled()) output_.runStatus = RunStatus::Cancelled;
  return true;
}

void BandPrinter::NeverFits(Band band) {
  const Message name =
      band == Band::ReportHeader ? Message::ReportHeaderBand : Message::ReportFooterBand;
  FatalErrorWithValue(Message::BandNeverFits, std::string(LoadMessageText(name)));
}

bool BandPrinter::EmitLine(Band band, LineKind kind, int setHeight, int measureLimit) {
  if (output_.runStatus != RunStatus::Running) return true;
  const bool labelLine = report_.print.labelsAcross > 0 && band == Band::Detail;
  const std::string& bytes = composer_.Bytes();
  int ascent = setHeight;
  int descent = 0;
  if (composer_.OnlyDrawn()) {
    ascent = setHeight > 0 ? setHeight : kDrawnLineHeight;
  } else if (kind == LineKind::Printed && setHeight == 0) {
    const LineExtent extent = driver_.LineHeight(bytes, !report_.print.setting38);
    ascent = std::max(extent.ascent, 0);
    descent = std::max(extent.descent, 0);
  }
  if (ascent + descent == 0) ascent = DefaultLineHeight();
  const int height = ascent + descent;

  if (kind == LineKind::NoObjects && output_.topOfPage && output_.pageEndCause != Band::None &&
      IsPlainBand(band)) {
    return true;  // blank lines do not open a page that a band began
  }
  if (measureLimit > 0) {
    output_.measuredTotal += height;
    output_.measuredBlank = kind == LineKind::Printed ? 0 : output_.measuredBlank + height;
    return !(kind == LineKind::Printed && !output_.topOfPage &&
             output_.measuredTotal > measureLimit);
  }
  const int bottom = report_.geometry.bottomMargin;
  const bool normal = !output_.testPage && !output_.exporting;
  if (normal && !output_.footerLinesPending && IsPlainBand(band) && !output_.topOfPage &&
      !labelLine) {
    if (driver_.PageRoom(bottom) < height + output_.footerReserve) {
      if (kind == LineKind::Empty || kind == LineKind::NoObjects) return true;
      const int column = output_.snakingColumn;
      output_.pageEndCause = band;
      if (!EndPage()) return false;
      if (output_.snakingColumn != column) composer_.RelocateLine(column, output_.snakingColumn);
    }
  } else if (normal && (band == Band::ReportHeader || band == Band::ReportFooter) &&
             driver_.Offers(page_operation::PWPAGEROOM) && driver_.PageRoom(bottom) < height) {
    // The report's own header and footer go on on a page of their own; a line that an empty
    // page cannot take would ask for new pages for ever.
    if (output_.topOfPage) NeverFits(band);
    if (ReportBandBreak(band, false)) return false;
    if (driver_.PageRoom(bottom) < height) NeverFits(band);
  }

  lineTop_ = output_.position;  // after any page end
  if (labelLine) {
    // Collected in the label's cell and written with its row. The row line is the line's place
    // in the detail band, so that the lines of the labels of a row stand side by side.
    const auto row = static_cast<std::size_t>(rowLine_);
    if (row >= cells_[0].size()) return true;
    cells_[static_cast<std::size_t>(output_.labelIndex)][row].reached = true;
    if (kind == LineKind::Printed) {
      cells_[static_cast<std::size_t>(output_.labelIndex)][row].bytes.append(bytes);
    }
    // A line as high as its fonts is measured when the row is written, over all its labels.
    int& rowHeight = cells_[0][row].height;
    if (setHeight > 0 || composer_.OnlyDrawn()) rowHeight = std::max(rowHeight, height);
    rowLinesUsed_ = std::max(rowLinesUsed_, rowLine_ + 1);
    ++emitted_;
    return true;
  }

  ++emitted_;
  if (kind == LineKind::Printed) return SendLine(bytes, ascent, descent, band);
  output_.blankHeight += height;
  if (!(kind == LineKind::Covered && band == Band::Detail && output_.topOfPage)) {
    if (!driver_.Vertical(height, output_.recordPage)) return true;
    output_.position += height;
  }
  if (band == Band::Detail) output_.printedHeight += height;
  if (output_.recordPage) output_.somethingPrinted = true;
  if (band != Band::PageHeader) output_.topOfPage = false;
  return true;
}

bool BandPrinter::SendLine(std::string_view bytes, int ascent, int descent, Band band) {
  const bool record = output_.recordPage;
  if (!driver_.BeginLine(ascent, record)) {
    // The line cannot be drawn: the run ends with the message rather than go on without it.
    if (output_.runStatus == RunStatus::Running) ErrorBoxIn(nullptr, Message::NoMemoryForOutput);
    output_.runStatus = RunStatus::Stopped;
    return false;
  }
  if (record && !driver_.RecordLine(bytes)) {
    if (output_.runStatus == RunStatus::Running) ErrorBoxIn(nullptr, Message::NoMemoryForOutput);
    output_.runStatus = RunStatus::Stopped;
  }
  driver_.EndLine(descent, record);
  output_.position += ascent + descent;
  if (band == Band::Detail) output_.printedHeight += ascent + descent;
  output_.blankHeight = 0;
  if (record) output_.somethingPrinted = true;
  if (band != Band::PageHeader) output_.topOfPage = false;
  return output_.runStatus == RunStatus::Running;
}

int BandPrinter::EndLineOf(const ReportObject& object) {
  if (object.kind != ObjectKind::LineBox) return object.line;
  return std::max(static_cast<const LineBoxRecord&>(object).lastLine, object.line);
}

// A box that spans lines is cut at the page end: the part on this page goes down to the bottom of
// the page above the page footer, without bottom edge; the part on the next has no top edge.
int BandPrinter::PageBottom() {
  return output_.position +
         std::max(0, driver_.PageRoom(report_.geometry.bottomMargin) - output_.footerReserve);
}

void BandPrinter::CutSpanningBoxes() {
  std::vector<ObjectSlot>& slots = composer_.Slots();
  const int pageBottom = PageBottom();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const ObjectSlot& slot = slots[i];
    if (!slot.Waits() || slot.object->kind != ObjectKind::LineBox) continue;
    if (slot.doneLine >= currentLine_) continue;  // starts on the new page
    Flags<BoxSide> sides = static_cast<const LineBoxRecord&>(*slot.object).borders;
    if (continued_[i]) sides = sides.Without(BoxSide::Top);
    RecordBox(i, objectTops_[i], pageBottom, sides.Without(BoxSide::Bottom));
    continued_[i] = true;
  }
  CutCrossingBoxes();
}

// The boxes that were cut go on from where the new page starts.
void BandPrinter::ResumeSpanningBoxes() {
  const std::vector<ObjectSlot>& slots = composer_.Slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (continued_[i] && slots[i].Waits()) objectTops_[i] = output_.position;
  }
  ResumeCrossingBoxes();
}

void BandPrinter::CutCrossingBoxes() {
  if (crossing_.empty()) return;
  const int pageBottom = PageBottom();
  for (CrossingBox& open : crossing_) {
    if (open.awaitingPage) continue;  // cut already, by the band that ended the page
    Flags<BoxSide> sides = open.box->borders.Without(BoxSide::Bottom);
    if (open.continued) sides = sides.Without(BoxSide::Top);
    const int offset = composer_.ColumnOffset(report_.lines[open.box->line].bandCode);
    RecordBoxAt(*open.box, offset, open.top, pageBottom, sides);
    open.continued = true;
    open.awaitingPage = true;
  }
}

void BandPrinter::ResumeCrossingBoxes() {
  for (CrossingBox& open : crossing_) {
    if (!open.awaitingPage) continue;
    open.top = output_.position;
    open.awaitingPage = false;
  }
}

void BandPrinter::ForgetCrossingBoxes() {
  output_.pendingBoxes = std::max(0, output_.pendingBoxes - static_cast<int>(crossing_.size()));
  crossing_.clear();
}

void BandPrinter::RecordCrossingBoxes(int line, int lineTop) {
  std::erase_if(crossing_, [&](const CrossingBox& open) {
    if (open.awaitingPage || EndLineOf(*open.box) != line) return false;
    const int bottom = lineTop + units_.DeviceY(open.box->extentPosition - LineTop(line));
    Flags<BoxSide> sides = open.box->borders;
    if (open.continued) sides = sides.Without(BoxSide::Top);
    const int offset = composer_.ColumnOffset(report_.lines[open.box->line].bandCode);
    RecordBoxAt(*open.box, offset, open.top, bottom, sides);
    if (output_.pendingBoxes > 0) --output_.pendingBoxes;
    return true;
  });
}

bool BandPrinter::EndPage() {
  CutSpanningBoxes();
  const bool going = pages_.EndPage();
  ResumeSpanningBoxes();
  return going;
}

bool BandPrinter::ReportBandBreak(Band band, bool footerBefore) {
  CutSpanningBoxes();
  const bool stop = pages_.ReportBandBreak(band, footerBefore);
  ResumeSpanningBoxes();
  return stop;
}

void BandPrinter::RecordBox(std::size_t slot, int top, int bottom, Flags<BoxSide> sides) {
  const auto& box = static_cast<const LineBoxRecord&>(*composer_.Slots()[slot].object);
  RecordBoxAt(box, composer_.ColumnOffset(report_.lines[box.line].bandCode), top, bottom, sides);
}

void BandPrinter::RecordBoxAt(const LineBoxRecord& box, int offset, int top, int bottom,
                              Flags<BoxSide> sides) {
  PageBoxRecord record;
  record.x1 = PrinterX(units_.LayoutX(box.x) + offset);
  record.x2 = PrinterX(units_.LayoutX(box.endX) + offset);
  record.y1 = PrinterY(top);
  record.y2 = PrinterY(bottom);
  // Stored in layout pixels, so that a rule is as thick on every printer.
  record.lineWidth = PrinterX(box.lineWidth);
  record.hatch = box.hatch;
  record.flags = sides;
  record.printLineColour = record.screenLineColour = BoxColour(box.lineColour, false);
  record.printHatchColour = record.screenHatchColour = BoxColour(box.hatchColour, false);
  record.printFillColour = record.screenFillColour = BoxColour(box.fillColour, true);
  record.alignment = box.format >> 4;
  if (!driver_.RecordBox(record)) DrawnObjectRefused();
}

// A box or picture that the driver cannot keep would leave the page without it: the run ends with
// the message instead.
void BandPrinter::DrawnObjectRefused() {
  if (output_.runStatus == RunStatus::Running) ErrorBoxIn(nullptr, Message::NoMemoryForOutput);
  output_.runStatus = RunStatus::Stopped;
}

void BandPrinter::RecordWaitingObjects(Band band, int line, int lineTop) {
  // Most bands have no box, line or picture, and no box from an earlier band is open.
  if (!drawnInBand_ && crossing_.empty()) return;
  RecordCrossingBoxes(line, lineTop);
  std::vector<ObjectSlot>& slots = composer_.Slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    ObjectSlot& slot = slots[i];
    if (!slot.Waits()) continue;
    ReportObject& object = *slot.object;
    if (slot.doneLine == line) {
      objectTops_[i] = lineTop + units_.DeviceY(object.linePosition - LineTop(object.line));
    }
    const int endLine = EndLineOf(object);
    const Band endBand = report_.lines[endLine].bandCode;
    if (endLine > line && object.kind == ObjectKind::LineBox && endBand != band &&
        !IsLabelBand(endBand)) {
      // Its last line belongs to a later band: the box outlives this band's pass. A box that
      // starts again before it ended (its last line did not print) starts afresh.
      const auto* box = static_cast<const LineBoxRecord*>(&object);
      const auto before =
          std::erase_if(crossing_, [box](const CrossingBox& open) { return open.box == box; });
      output_.pendingBoxes = std::max(0, output_.pendingBoxes - static_cast<int>(before));
      crossing_.push_back({box, objectTops_[i], continued_[i], false});
      slot.state &= static_cast<std::uint8_t>(~ObjectSlot::Waiting);
      continue;
    }
    if (endLine > line) continue;
    // The bottom lies as far into this line as the object's bottom lies into its end line.
    const int bottom = lineTop + units_.DeviceY(object.extentPosition - LineTop(endLine));
    const int offset = composer_.ColumnOffset(report_.lines[object.line].bandCode);
    if (object.kind == ObjectKind::LineBox) {
      Flags<BoxSide> sides = static_cast<const LineBoxRecord&>(object).borders;
      if (continued_[i]) sides = sides.Without(BoxSide::Top);
      RecordBox(i, objectTops_[i], bottom, sides);
      if (output_.pendingBoxes > 0) --output_.pendingBoxes;
    } else {
      RecordPicture(static_cast<const PictureRecord&>(object), offset, bottom);
      if (output_.pendingPictures > 0) --output_.pendingPictures;
    }
    slot.state &= static_cast<std::uint8_t>(~ObjectSlot::Waiting);
  }
}

void BandPrinter::RecordPicture(const PictureRecord& picture, int offset, int bottom) {
  const gui::Image* image = picture.deviceBitmap ? picture.deviceBitmap.get() : picture.image.get();
  const int left = units_.LayoutX(picture.x) + offset;
  const PageImageRecord record{
      .image = image,
      .x = left,
      .y = PrinterY(bottom),
      .width = units_.LayoutX(picture.endX) + offset - left,
      .height = units_.LayoutY(picture.extentPosition - picture.linePosition)};
  if (!driver_.RecordImage(record)) DrawnObjectRefused();
}

// The boxes, lines and pictures of the labels of a row, once the row line on which they end is
// written: one for each label that reached the line on which they start, a label's pitch apart.
void BandPrinter::RecordLabelObjects(int row, int labels) {
  if (!output_.recordPage || output_.exporting) return;
  const int pitch = report_.geometry.columnPitch;
  for (const ReportObject* object : report_.pageObjects) {
    if (!object->IsDrawn() || object->line < labelFirstLine_) continue;
    const int startRow = object->line - labelFirstLine_;
    const int endRow = EndLineOf(*object) - labelFirstLine_;
    if (endRow != row || startRow >= static_cast<int>(rowTops_.size())) continue;
    if (report_.lines[object->line].bandCode != Band::Detail ||
        report_.lines[EndLineOf(*object)].bandCode != Band::Detail)
      continue;
    // A box whose top lies on an earlier page starts at the top of this one, without top edge.
    const bool cut =
        rowTops_[static_cast<std::size_t>(startRow)] > rowTops_[static_cast<std::size_t>(row)];
    const int top = cut ? 0
                        : rowTops_[static_cast<std::size_t>(startRow)] +
                              units_.DeviceY(object->linePosition - LineTop(object->line));
    const int bottom = rowTops_[static_cast<std::size_t>(row)] +
                       units_.DeviceY(object->extentPosition - LineTop(EndLineOf(*object)));
    for (int label = 0; label < labels; ++label) {
      if (!cells_[static_cast<std::size_t>(label)][static_cast<std::size_t>(startRow)].reached)
        continue;
      if (object->kind == ObjectKind::LineBox) {
        const auto& box = static_cast<const LineBoxRecord&>(*object);
        const Flags<BoxSide> sides = cut ? box.borders.Without(BoxSide::Top) : box.borders;
        RecordBoxAt(box, label * pitch, top, bottom, sides);
      } else {
        RecordPicture(static_cast<const PictureRecord&>(*object), label * pitch, bottom);
      }
    }
  }
}

int BandPrinter::FontHeight(const ReportObject& object) {
  return driver_.FontHeight(object.fontIndex, object.attributes, object.fontSize,
                            !report_.print.setting38);
}

// The height is taken when the line is first measured in the run, its fonts with the device as
// the run has it.
int BandPrinter::LineHeight(int line) {
  if (!layoutTaken_) TakeLayout();
  LineLayout& layout = lines_[static_cast<std::size_t>(line)];
  if (layout.height != kNotMeasured) return layout.height;
  const ReportLine& entry = report_.lines[line];
  if (entry.spacingKind != 0) {
    layout.height = LineSpacing(report_, entry, DefaultLineHeight());
    return layout.height;
  }
  int tallest = 0;
  for (const LineObject& each : layout.objects) {
    if (!each.object->IsDrawn()) tallest = std::max(tallest, FontHeight(*each.object));
  }
  layout.height = tallest > 0 ? tallest : DefaultLineHeight();
  return layout.height;
}

int BandPrinter::MeasureLine(int line, bool force, Band band) {
  const LineLayout& layout = LayoutOf(line);
  if (layout.objects.empty()) {
    if (!force) return 0;
  } else if (IsPlainBand(band) && !report_.print.countBandLines && !LineShows(layout)) {
    // In the other bands, and where every line counts, any object makes the line show.
    return 0;
  }
  return LineHeight(line);
}

int BandPrinter::BandHeight(Band band, int mode) {
  const std::vector<int>& bandLines = LinesOf(band);
  const bool firstOnly = band == Band::Detail && mode == 0 && !report_.print.setting48;
  if (band == Band::Detail && mode == 0 && report_.print.setting48 && DetailHasWrappedText()) {
    // A growing text decides the band's height: it is measured by printing it without output.
    const int room = driver_.PageRoom(report_.geometry.bottomMargin) - output_.footerReserve;
    const bool breaks = std::any_of(bandLines.begin(), bandLines.end(), [this](int line) {
      return report_.lines[line].lineFlags.Has(LineFlag::PageBreak);
    });
    if (room > 0 && !breaks) {
      output_.measuredTotal = output_.measuredBlank = 0;
      PrintBand(Band::Detail, room);
      return output_.measuredTotal - output_.measuredBlank;
    }
  }
  // The lines from the last one measured up to the band's first.
  auto end = bandLines.end();
  if (firstOnly) {
    const auto printing = std::find_if(bandLines.begin(), bandLines.end(),
                                       [this](int line) { return LineConditionHolds(line); });
    if (printing != bandLines.end()) end = printing + 1;
  }
  int sum = 0;
  bool metBreak = false;
  for (auto at = end; at != bandLines.begin();) {
    const int line = *--at;
    if (!LineConditionHolds(line)) continue;
    if (report_.lines[line].lineFlags.Has(LineFlag::PageBreak)) {
      sum = 0;
      metBreak = true;
      continue;
    }
    sum += MeasureLine(line, mode != 0 || sum > 0, band);
  }
  if (sum == 0 && metBreak) return -1;
  return sum;
}

int BandPrinter::BandLineSpan(Band band, bool stopAtBreak, bool countOnly) {
  int span = 0;
  for (const int line : LinesOf(band)) {
    if (stopAtBreak && report_.lines[line].lineFlags.Has(LineFlag::PageBreak)) {
      return span == 0 ? -1 : span;
    }
    span += countOnly ? 1 : LineHeight(line);
  }
  return span;
}

bool BandPrinter::IsCountField(const FieldRecord& field) {
  constexpr TypeWord kExcluded{TypeBit::Derived, TypeBit::AfterTotals, TypeBit::UsesPageNumber};
  constexpr int kNotAKey = 0x01;  // in the high byte of the option word
  return field.typeWord.Has(TypeBit::Number) && !field.IsTotal() &&
         !field.typeWord.HasAny(kExcluded) && (field.optionWord.Stored() >> 8 & kNotAKey) == 0;
}

std::int32_t BandPrinter::DetailRowCount(const FieldRecord* field) const {
  // A report without a label layout prints each record once.
  if (!field) return std::max(report_.print.labelsDown, 1);
  const double value = field->CurrentValue().number;
  if (!(value >= 2)) return 1;
  return value >= INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

int BandPrinter::TrailingBlankHeight(Band band, bool printingOnly) {
  const BandLayout& layout = BandLayoutOf(band);
  if (!layout.hasBlank) return 0;
  int height = 0;
  const std::vector<int>& bandLines = layout.lines;
  for (auto at = bandLines.rbegin(); at != bandLines.rend(); ++at) {
    const int line = *at;
    const ReportLine& entry = report_.lines[line];
    if (entry.lineFlags.Has(LineFlag::PageBreak)) continue;
    if (printingOnly && !printingLines_[static_cast<std::size_t>(line)]) continue;
    if (!LayoutOf(line).objects.empty()) break;
    height += LineSpacing(report_, entry, DefaultLineHeight());
  }
  return height;
}

void BandPrinter::AllocLabelRows() {
  const int linesPerRow = BandLineSpan(Band::Detail, false, true);
  cells_.clear();
  rowBreaks_.clear();
  rowTops_.clear();
  labelFirstLine_ = 0;
  while (labelFirstLine_ < kMaxLines && report_.lines[labelFirstLine_].bandCode != Band::Detail)
    ++labelFirstLine_;
  if (report_.print.labelsAcross > 0 && linesPerRow > 0) {
    const int across = report_.print.labelsAcross + 1;
    try {
      cells_.resize(static_cast<std::size_t>(across));
      for (auto& column : cells_) column.resize(static_cast<std::size_t>(linesPerRow));
      rowBreaks_.resize(static_cast<std::size_t>(linesPerRow), false);
      rowTops_.resize(static_cast<std::size_t>(linesPerRow), 0);
    } catch (const std::bad_alloc&) {
      FatalError(Message::NoMemoryForLabels, {across});
    }
  }
  detailRowHeight_ = BandLineSpan(Band::Detail, false, false);
  // Blank lines at the end of the detail are left out of the room it needs.
  if (report_.print.labelsAcross == 0) detailRowHeight_ -= TrailingBlankHeight(Band::Detail, false);
  ClearLabelCells();
}

void BandPrinter::ClearLabelCells() {
  output_.labelIndex = 0;
  rowLine_ = 0;
  rowLinesUsed_ = 0;
  for (auto& column : cells_) {
    for (LabelCell& cell : column) cell = LabelCell{};
  }
  std::fill(rowBreaks_.begin(), rowBreaks_.end(), false);
}

bool BandPrinter::NextLabel() {
  if (report_.print.labelsAcross <= 0) return true;
  if (output_.labelIndex < report_.print.labelsAcross) {
    ++output_.labelIndex;
    return true;
  }
  return FlushRow(output_.labelIndex + 1);
}

bool BandPrinter::FlushLabelRow() { return FlushRow(output_.labelIndex); }

bool BandPrinter::FlushRow(int labels) {
  bool going = true;
  const int columns = static_cast<int>(cells_.size());
  for (int row = 0; row < rowLinesUsed_ && going; ++row) {
    const auto at = static_cast<std::size_t>(row);
    std::string& joined = cells_[0][at].bytes;
    const bool breaks = at < rowBreaks_.size() && rowBreaks_[at];
    const bool reached = std::any_of(cells_.begin(), cells_.end(),
                                     [at](const auto& column) { return column[at].reached; });
    // A row line of set height is as high as that; any other as its tallest label's line.
    int ascent = cells_[0][at].height;
    int descent = 0;
    if (ascent == 0) {
      for (const auto& column : cells_) {
        if (column[at].bytes.empty()) continue;
        const LineExtent extent = driver_.LineHeight(column[at].bytes, !report_.print.setting38);
        ascent = std::max(ascent, extent.ascent);
        descent = std::max(descent, extent.descent);
      }
      if (ascent + descent == 0) ascent = DefaultLineHeight();
    }
    for (int column = 1; column < columns; ++column) {
      std::string& cell = cells_[static_cast<std::size_t>(column)][at].bytes;
      joined.append(cell);
      cell.clear();
    }
    if (at < rowTops_.size()) rowTops_[at] = output_.position;
    if (!joined.empty()) {
      going = SendLine(joined, ascent, descent, Band::Detail);
    } else if (reached && !breaks) {
      driver_.Vertical(ascent + descent, output_.recordPage);  // a failed move does not stop
      output_.position += ascent + descent;
      output_.printedHeight += ascent + descent;
    }
    joined.clear();
    cells_[0][at].height = 0;
    if (going) RecordLabelObjects(row, labels);
    for (auto& column : cells_) column[at].reached = false;
    if (breaks && going) {
      rowBreaks_[at] = false;
      output_.pageEndCause = Band::Detail;
      going = EndPage();
      output_.pageEndCause = Band::None;
    }
  }
  output_.labelIndex = 0;
  rowLine_ = 0;
  rowLinesUsed_ = 0;
  return going && output_.runStatus == RunStatus::Running;
}

}  // namespace zdk
