#include "engine/bands/line_composer.h"

#include <algorithm>

#include "base/dates.h"
#include "engine/bands/group_values.h"
#include "engine/format/text_window.h"
#include "engine/layout/layout.h"

#include "model/colours.h"
#include "model/measures.h"
#include "zdk/recorded_line.h"

namespace zdk {
namespace {

constexpr int kMaxWrappedLine = 253;

// The alignment codes of a wrapped text, in the third half-byte of its display format.
constexpr int kJustifiedCode = 2;
constexpr int kRightAlignedCode = 3;

bool IsWrappedField(const ReportObject& object) {
  if (!object.IsField()) return false;
  const auto& field = static_cast<const FieldRecord&>(object);
  const ValueType type = field.Type();
  return (type == ValueType::Text || type == ValueType::Memo) &&
         field.displayFormat.IsWordWrapped();
}

bool IsBlank(char character) { return character == ' ' || character == kHardBlank; }

bool Overlaps(const ReportObject& above, const ReportObject& below) {
  return above.endX >= below.x && above.x < below.endX;
}

}  // namespace

LineComposer::LineComposer(const Report& report, PageDriver& driver, FieldFormatter& formatter,
                           BandOutput& output, FieldTextWindow* window)
    : report_(report),
      driver_(driver),
      formatter_(formatter),
      output_(output),
      window_(window),
      units_(report) {
  slots_.reserve(report.pageObjects.size());
  wrapped_.reserve(kMaxWrappedLine + 1);
  wrapSource_.reserve(kMaxWrappedLine + 1);
  wrapStyles_.reserve(kMaxWrappedLine + 1);
}

void LineComposer::GatherBandObjects() {
  for (ReportObject* object : report_.pageObjects) {
    if (object->line < 0 || object->line > kMaxLines) continue;
    bandObjects_[static_cast<std::size_t>(report_.lines[object->line].bandCode)].push_back(object);
  }
  bandsGathered_ = true;
}

void LineComposer::StartBand(Band band, const std::vector<bool>& printingLines) {
  band_ = band;
  if (!bandsGathered_) GatherBandObjects();
  slots_.clear();
  for (ReportObject* object : bandObjects_[static_cast<std::size_t>(band)]) {
    ObjectSlot& slot = slots_.emplace_back();
    slot.object = object;
    const auto line = static_cast<std::size_t>(object->line);
    if (line >= printingLines.size() || !printingLines[line]) slot.state = ObjectSlot::Skip;
  }
}

bool LineComposer::Pending() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const ObjectSlot& slot) {
    return slot.Is(ObjectSlot::Continues) || slot.Is(ObjectSlot::Deferred);
  });
}

bool LineComposer::PendingAt(int line) const {
  return std::any_of(slots_.begin(), slots_.end(), [line](const ObjectSlot& slot) {
    return slot.Is(ObjectSlot::Continues) ||
           (slot.Is(ObjectSlot::Deferred) && slot.object->line <= line);
  });
}

int LineComposer::Progress() const {
  int progress = 0;
  for (const ObjectSlot& slot : slots_) progress += slot.readIndex + slot.deferCount + slot.state;
  return progress;
}

void LineComposer::RelocateLine(int oldColumn, int newColumn) {
  const int shift = (newColumn - oldColumn) * report_.geometry.columnPitch;
  if (shift == 0) return;
  std::string moved;
  moved.reserve(line_.size());
  RecordedLineReader reader(line_);
  LineItem item;
  RecordedLineWriter writer(moved);
  std::size_t at = 0;
  while (reader.Next(item)) {
    const std::size_t next = line_.size() - reader.Rest().size();
    if (item.command == LineCommand::MoveTo) {
      writer.MoveTo(item.arguments[0] + shift);
    } else if (item.command == LineCommand::EndRight) {
      writer.EndRight(item.arguments[0] + shift);
    } else {
      moved.append(line_, at, next - at);
    }
    at = next;
  }
  moved.append(line_, at);
  line_.swap(moved);
}

int LineComposer::ColumnOffset(Band band) const {
  const int pitch = report_.geometry.columnPitch;
  if (report_.print.labelsAcross > 0) {
    return band == Band::Detail ? output_.labelIndex * pitch : 0;
  }
  const bool snaking = report_.print.setting52 >= 2 && !output_.exporting;
  const bool snakes = band == Band::Detail || IsGroupHeader(band) || IsGroupFooter(band) ||
                      band == Band::ReportFooter;
  return snaking && snakes ? (output_.snakingColumn - 1) * pitch : 0;
}

LineKind LineComposer::Compose(int line) {
  line_.clear();
  tail_.clear();
  lastFont_ = lastAttributes_ = lastSize_ = lastColour_ = -1;
  run_ = Run::None;
  offset_ = ColumnOffset(band_);
  previous_ = nullptr;
  previousRich_ = false;
  printed_ = false;

  bool anyObject = false;
  bool onlyDrawn = true;
  bool mayDefer = MayDefer(line);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    ObjectSlot& slot = slots_[i];
    if (slot.object->line > line) continue;
    if (slot.Is(ObjectSlot::Skip) || slot.Is(ObjectSlot::Done)) continue;
    if (!slot.Is(ObjectSlot::Continues)) {
      if (mayDefer && Defers(slot, i, line)) continue;
      if (slot.deferCount > 0) {
        --slot.deferCount;
        continue;
      }
    }
    anyObject = true;
    if (!slot.object->IsDrawn()) onlyDrawn = false;
    ComposeObject(slot, line, previous_ == nullptr);
    // A text that goes on below this line may hold back the objects after it.
    mayDefer = mayDefer || slot.Is(ObjectSlot::Continues);
  }
  CloseRun();
  AppendTail();

  onlyDrawn_ = anyObject && onlyDrawn;
  if (printed_ || onlyDrawn_) return LineKind::Printed;
  return anyObject ? LineKind::Empty : LineKind::NoObjects;
}

// Defers holds an object back only below another that grows, or one of a line above that is
// composed on this line. Without either, every object composed here stands on this line itself,
// and none of them is above another until a wrapped text among them goes on.
bool LineComposer::MayDefer(int line) const {
  return std::any_of(slots_.begin(), slots_.end(), [line](const ObjectSlot& slot) {
    if (slot.Is(ObjectSlot::Continues) || slot.Is(ObjectSlot::Deferred)) return true;
    if (slot.Is(ObjectSlot::Skip) || slot.object->line >= line) return false;
    return !slot.Is(ObjectSlot::Done) || slot.doneLine == line;
  });
}

bool LineComposer::Defers(ObjectSlot& slot, std::size_t index, int line) {
  const ReportObject& object = *slot.object;
  for (std::size_t j = 0; j < slots_.size(); ++j) {
    const ObjectSlot& other = slots_[j];
    if (j == index) continue;
    const bool growing = other.Is(ObjectSlot::Continues) || other.Is(ObjectSlot::Deferred);
    const bool active = growing || (other.Is(ObjectSlot::Done) && other.doneLine == line);
    if (!active) continue;
    const ReportObject& above = *other.object;
    const bool sameLine = above.line == object.line;
    const bool isAbove =
        above.line < object.line || (sameLine && growing && !above.IsDrawn() && !object.IsDrawn() &&
                                     above.linePosition < object.linePosition);
    if (!isAbove || !Overlaps(above, object)) continue;
    if (object.kind == ObjectKind::LineBox) {
      const auto& box = static_cast<const LineBoxRecord&>(object);
      if (box.lastLine > box.line) {
        slot.state |= ObjectSlot::Skip;
        return true;
      }
    }
    if (!slot.Is(ObjectSlot::Deferred)) slot.deferCount = std::max(object.line - above.line - 1, 0);
    slot.state |= ObjectSlot::Deferred;
    return true;
  }
  slot.state &= static_cast<std::uint8_t>(~ObjectSlot::Deferred);
  return false;
}

bool LineComposer::Joins(const ReportObject& object, bool first) const {
  if (first || !previous_) return false;
  if (object.objectFlags.Has(ObjectFlag::StartsRun) || output_.testPage || previousRich_) {
    return false;
  }
  if (object.IsDrawn() || previous_->IsDrawn() || IsWrappedField(object)) return false;
  const ReportLine& line = report_.lines[object.line];
  return line.spacingKind == 0 || object.Baseline() == previous_->Baseline();
}

void LineComposer::ComposeObject(ObjectSlot& slot, int line, bool first) {
  ReportObject& object = *slot.object;
  if (object.IsDrawn()) {
    // Boxes, lines and pictures are drawn by the page driver once their bottom is known.
    if (!output_.exporting && output_.recordPage && !measuring_) {
      const bool counted = object.kind == ObjectKind::Picture ||
                           (static_cast<const LineBoxRecord&>(object).pendingTop == 0 &&
                            (report_.print.labelsAcross == 0 || output_.labelIndex == 0));
      slot.state |= ObjectSlot::Waiting;
      if (counted)
        ++(object.kind == ObjectKind::Picture ? output_.pendingPictures : output_.pendingBoxes);
    }
    slot.state |= ObjectSlot::Done;
    slot.doneLine = line;
    return;
  }

  const bool joined = Joins(object, first);
  const int x = units_.LayoutX(object.x) + offset_;
  if (!joined) CloseRun();
  if (!first) AppendTail();

  const ReportLine& ownLine = report_.lines[object.line];
  const bool setHeight = ownLine.spacingKind != 0 && object.line == line;
  // How far the object's baseline lies above the line's bottom, in design units.
  const int above = ownLine.position - object.extentPosition + object.verticalOffset;
  if (setHeight && !IsWrappedField(object) && above >= 0)
    RecordedLineWriter(line_).Raise(units_.LayoutY(above));

  bool printed = false;
  if (IsWrappedField(object)) {
    printed = setHeight ? WrapInSetHeight(slot, above) : WrapField(slot);
    previousRich_ = true;
  } else if (object.IsField() && output_.testPage) {
    printed =
        ComposePlaced(object, TestLetters(static_cast<const FieldRecord&>(object)), joined, x);
    previousRich_ = false;
  } else if (object.IsField()) {
    auto& field = static_cast<FieldRecord&>(object);
    const FieldValue* value = &BandValue(field);
    if (field.IsTextWindow() && window_) {
      // A text window that is not word-wrapped shows the start of its text, read afresh.
      ValueBuffer& buffer = BandBuffer(field);
      if (window_->Refill(field, buffer, kRestartWindow) < 0)
        output_.runStatus = RunStatus::NoMemory;
      value = &buffer.value;
    }
    const bool repeated = IsRepeatedGroupValue(report_, field);
    printed = ComposeField(field, *value, joined, x, repeated);
    if (printed && !measuring_) MarkGroupValuePrinted(report_, field);
    previousRich_ = false;
  } else {
    printed = ComposePlaced(object, static_cast<const TextObjectRecord&>(object).text, joined, x);
    previousRich_ = false;
  }
  printed_ = printed_ || printed;
  if (!slot.Is(ObjectSlot::Continues)) {
    slot.state |= ObjectSlot::Done;
    slot.doneLine = line;
  }
  previous_ = &object;
}

// A line of set height holds as many wrapped lines of the text as fit above its bottom, each
// raised by its own place; what does not fit is cut.
bool LineComposer::WrapInSetHeight(ObjectSlot& slot, int above) {
  const ReportObject& object = *slot.object;
  const int step = object.height > 0 ? object.height : object.extentPosition - object.linePosition;
  if (!slot.Is(ObjectSlot::Continues)) slot.wrappedLine = 0;
  bool printed = false;
  while (true) {
    const int raise = above - slot.wrappedLine * step;
    if (raise >= 0) RecordedLineWriter(line_).Raise(units_.LayoutY(raise));
    printed = WrapField(slot) || printed;
    if (!slot.Is(ObjectSlot::Continues)) break;
    if (step <= 0 || raise - step < 0) {
      slot.state &= static_cast<std::uint8_t>(~ObjectSlot::Continues);
      break;
    }
    ++slot.wrappedLine;
  }
  return printed;
}

const FieldValue& LineComposer::BandValue(const FieldRecord& field) const {
  // Bands that print after the record changed show the record before: footers once a group
  // ended, and any band printed inside a page end. The report header and the detail show the
  // record itself, and so do the page footer while a detail or a group header prints and headers
  // that open a group.
  if (band_ == Band::ReportHeader || band_ == Band::Detail) return field.CurrentValue();
  if (band_ == Band::PageFooter &&
      (output_.bandPrinting == Band::Detail || IsGroupHeader(output_.bandPrinting) ||
       output_.detailActive || !output_.breakLineOnPage)) {
    return field.CurrentValue();
  }
  const bool header = IsGroupHeader(band_) || band_ == Band::PageHeader;
  if (!header || output_.inPageEnd || band_ == output_.repeatedHeader) return field.PreviousValue();
  return field.CurrentValue();
}

ValueBuffer& LineComposer::BandBuffer(FieldRecord& field) const {
  const FieldValue& value = BandValue(field);
  ValueBuffer& buffer = &value == &field.CurrentValue() ? field.current : field.previous;
  // A further placement of a memo reads the same text through a window of its own.
  if (field.IsDerived() && field.IsTextWindow()) buffer.value.memo = value.memo;
  return buffer;
}

bool LineComposer::ComposeField(const FieldRecord& field, const FieldValue& value, bool joined,
                                int x, bool leftBlank) {
  const std::size_t start = line_.size();
  // The tail of the field before was appended ahead of this one, so the formatter fills tail_
  // itself.
  tail_.clear();
  const std::size_t added =
      leftBlank ? 0
                : formatter_.FormatFieldValue(field, line_, &value, x, FormatMode::Line, &tail_);
  if (added > 0 && line_[start] == kEscape) {
    const auto command = static_cast<LineCommand>(line_[start + 1]);
    if (joined) {
      // A joined field follows the text before it: its own position is dropped.
      line_.erase(start, 2 + 2 * ArgumentCount(command));
      if (run_ != Run::None) ExtendRun(field);
    } else if (command == LineCommand::BeginRight) {
      OpenRun(Run::Right, field);
    } else if (command == LineCommand::BeginCentre) {
      OpenRun(Run::Centre, field);
    }
  }
  if (added == 0) {
    if (!joined) {
      // Its empty place still sets where the line stands and in which font.
      RecordedLineWriter(line_).MoveTo(x).Font(field.fontIndex, {}, field.fontSize);
      lastFont_ = field.fontIndex;
      lastAttributes_ = 0;
      lastSize_ = field.fontSize;
    }
    return false;
  }
  lastFont_ = field.fontIndex;
  lastSize_ = field.fontSize;
  lastAttributes_ = -1;  // the device may have offered fewer styles than asked for
  lastColour_ = field.colourIndex;
  return true;
}

// On the test page a field shows as a run of one letter, a different one in each column, as
// long as the field is wide.
std::string_view LineComposer::TestLetters(const FieldRecord& field) {
  constexpr int kLetters = 26;
  const int column =
      report_.print.labelsAcross > 0 ? output_.labelIndex : output_.snakingColumn - 1;
  const char letter = static_cast<char>('A' + std::max(column, 0) % kLetters);
  testLetters_.clear();
  if (field.Type() == ValueType::Date) {
    // A date laid out by a picture shows the picture itself, as wide as its dates.
    const int code = field.displayFormat.DateCode();
    if (code == static_cast<int>(DateCode::ShortPicture) ||
        code == static_cast<int>(DateCode::LongPicture)) {
      testLetters_ = DatePictureSample(code == static_cast<int>(DateCode::ShortPicture)
                                           ? report_.formats.shortDateFormat
                                           : report_.formats.longDateFormat,
                                       ' ');
      return testLetters_;
    }
  }
  if (field.HasMeasuredWidth()) {
    const int room = driver_.DotWidth(MeasuredFieldWidth(field));
    const CharacterStyle style{field.fontIndex, field.attributes.Stored(), field.fontSize};
    const int width = std::max(CharacterWidth(letter, style), 1);
    testLetters_.assign(static_cast<std::size_t>(std::max(room / width, 1)), letter);
  } else {
    testLetters_.assign(static_cast<std::size_t>(FieldDisplayWidth(field)), letter);
  }
  return testLetters_;
}

bool LineComposer::ComposePlaced(const ReportObject& text, std::string_view bytes, bool joined,
                                 int x) {
  RecordedLineWriter writer(line_);
  if (!joined) {
    switch (ObjectAlignment(text)) {
      case Alignment::Start:
        writer.MoveTo(x);
        break;
      case Alignment::Centre:
        writer.BeginCentre();
        OpenRun(Run::Centre, text);
        break;
      case Alignment::End:
        writer.BeginRight();
        OpenRun(Run::Right, text);
        break;
    }
  } else if (run_ != Run::None) {
    ExtendRun(text);
  }
  WriteFont(text.fontIndex, text.attributes, text.fontSize);
  WriteColour(text.colourIndex);
  writer.Text(bytes);
  if (output_.testPage) return true;
  if (text.attributes.HasAny({FontStyle::Underline, FontStyle::StrikeOut})) return true;
  return bytes.find_last_not_of(kHardBlank) != std::string_view::npos;
}

void LineComposer::WriteFont(int font, FontAttributes attributes, int size) {
  const int stored = attributes.Stored() & 0x0F;
  if (font == lastFont_ && stored == lastAttributes_ && size == lastSize_) return;
  RecordedLineWriter(line_).Font(font, attributes, size);
  lastFont_ = font;
  lastAttributes_ = stored;
  lastSize_ = size;
}

void LineComposer::WriteColour(int colourIndex) {
  if (colourIndex == lastColour_) return;
  const Colour colour = ReportColour(static_cast<std::size_t>(colourIndex));
  RecordedLineWriter(line_).TextColour(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
  lastColour_ = colourIndex;
}

void LineComposer::OpenRun(Run kind, const ReportObject& object) {
  run_ = kind;
  if (kind == Run::Right) {
    runRight_ = units_.LayoutX(object.endX) + offset_;
  } else {
    runLeft_ = units_.LayoutX(object.x);
    runWidth_ = units_.LayoutX(object.endX - std::max(object.x, 0) + 1);
  }
}

void LineComposer::ExtendRun(const ReportObject& object) {
  if (run_ == Run::Right) {
    runRight_ = units_.LayoutX(object.endX) + offset_;
  } else if (run_ == Run::Centre) {
    runWidth_ = units_.LayoutX(object.endX) - runLeft_;
  }
}

void LineComposer::CloseRun() {
  if (run_ == Run::None) return;  // as before most objects
  if (run_ == Run::Right) RecordedLineWriter(line_).EndRight(runRight_);
  if (run_ == Run::Centre) RecordedLineWriter(line_).EndCentre(runLeft_ + offset_ + runWidth_ / 2);
  run_ = Run::None;
}

void LineComposer::AppendTail() {
  if (tail_.empty()) return;  // as it is after most fields
  RecordedLineWriter(line_).Text(tail_);
  tail_.clear();
}

int LineComposer::CharacterWidth(char character, const CharacterStyle& style) {
  if (style.font != widthFont_ || style.attributes != widthAttributes_ ||
      style.size != widthSize_) {
    widths_.fill(kNoWidth);
    widthFont_ = style.font;
    widthAttributes_ = style.attributes;
    widthSize_ = style.size;
  }
  int& width = widths_[static_cast<unsigned char>(character)];
  if (width == kNoWidth) {
    width = driver_.CharWidth(character, style.font, FontAttributes::FromStored(style.attributes),
                              style.size);
  }
  return width;
}

void LineComposer::CutAtBreak(int breakAt, int& read) {
  const auto kept = static_cast<std::size_t>(breakAt);
  if (kept >= wrapped_.size()) return;
  read = wrapSource_[kept];
  wrapped_.resize(kept);
  wrapSource_.resize(kept);
  wrapStyles_.resize(kept);
}

bool LineComposer::StartWindow(ObjectSlot& slot, FieldRecord& field, ValueBuffer& buffer) {
  if (!field.IsTextWindow() || !window_) return true;
  // The window is moved on to where the line starts, so that a line always lies inside it.
  const int used = slot.Is(ObjectSlot::Continues) ? slot.readIndex : kRestartWindow;
  if (used == 0) return true;
  if (window_->Refill(field, buffer, used) < 0) {
    output_.runStatus = RunStatus::NoMemory;
    return false;
  }
  slot.readIndex = 0;
  return true;
}

bool LineComposer::WrapField(ObjectSlot& slot) {
  auto& field = static_cast<FieldRecord&>(*slot.object);
  const bool newPass = !slot.Is(ObjectSlot::Continues);
  if (newPass) slot.state &= static_cast<std::uint8_t>(~ObjectSlot::HardEnd);
  // A band that shows the record before reads the previous copy of the text, with the values
  // of that record inserted.
  ValueBuffer& buffer = BandBuffer(field);
  const bool throughWindow = field.IsTextWindow() && window_;
  const FieldValue& value = throughWindow ? buffer.value : BandValue(field);
  if (!StartWindow(slot, field, buffer)) return false;
  if (newPass) {
    slot.readIndex = 0;
    slot.state |= ObjectSlot::Continues;
  }
  // The whole text, not cut at the field's width: the lines below take what does not fit. A
  // long window holds each character followed by its attribute byte.
  const std::string_view text = LogicalText(report_.formats, field, value);
  const bool longWindow = throughWindow && window_->IsLong(field);
  const std::vector<std::uint32_t>& fonts = buffer.window.sideBlock;
  const int step = longWindow ? 2 : 1;
  const auto length = static_cast<int>(text.size()) / step;
  const CharacterStyle own{field.fontIndex, field.attributes.Stored(), field.fontSize};
  const auto styleAt = [&](int index) {
    if (!longWindow) return own;
    const auto at = static_cast<std::size_t>(index);
    const std::uint32_t font = at < fonts.size() ? fonts[at] : 0;
    return CharacterStyle{static_cast<int>(font & 0xFFFF),
                          static_cast<std::uint8_t>(text[at * 2 + 1]),
                          static_cast<int>(font >> 16)};
  };
  const auto characterAt = [&](int index) {
    return text[static_cast<std::size_t>(index) * static_cast<std::size_t>(step)];
  };

  const bool measured = field.HasMeasuredWidth();
  const int room = measured ? driver_.DotWidth(MeasuredFieldWidth(field))
                            : std::clamp(FieldDisplayWidth(field) - 1, 1, kMaxWrappedLine);
  const char widest = field.IsTextWindow() ? 'm' : 'x';
  justifyWidth_ = measured ? room : CharacterWidth(widest, own) * room;

  int read = slot.readIndex;
  wrapped_.clear();
  wrapSource_.clear();
  wrapStyles_.clear();
  int left = room;
  int breakAt = -1;  // characters kept when the line is cut at its last break
  bool seenText = false;
  bool paragraphEnd = false;

  // A blank that opens a continuation line belongs to the break before it.
  if (!newPass && !slot.Is(ObjectSlot::HardEnd) && read < length && characterAt(read) == ' ') {
    ++read;
  }
  slot.state &= static_cast<std::uint8_t>(~ObjectSlot::HardEnd);

  while (true) {
    if (read >= length) {
      paragraphEnd = true;
      break;
    }
    const char source = characterAt(read);
    if (source == '\r') {
      ++read;
      continue;
    }
    const CharacterStyle style = styleAt(read);
    if (source == '\n') {
      ++read;
      paragraphEnd = true;
      slot.state |= ObjectSlot::HardEnd;
      if (wrapped_.empty()) {  // keeps the empty line's height
        wrapped_.push_back(kHardBlank);
        wrapStyles_.push_back(style);
      }
      break;
    }
    const char character = source == kHardBlank ? ' ' : source;
    const int width = measured ? CharacterWidth(character, style) : 1;
    const bool fits = measured ? left >= width : static_cast<int>(wrapped_.size()) < room;
    if (!fits) {
      if (source == ' ') {
        ++read;  // the blank ends the line
        if (read < length && characterAt(read) == '\n') ++read;
        break;
      }
      if (breakAt >= 0) {
        CutAtBreak(breakAt, read);
      } else if (wrapped_.empty()) {
        wrapped_.push_back(character);  // a letter wider than the field still goes somewhere
        wrapStyles_.push_back(style);
        ++read;
      }
      break;
    }
    const char before = wrapped_.empty() ? ' ' : wrapped_.back();
    wrapped_.push_back(character);
    wrapSource_.push_back(read);
    wrapStyles_.push_back(style);
    ++read;
    left -= width;
    // A blank breaks before itself; a hyphen inside a word breaks after itself and stays.
    const auto stored = static_cast<int>(wrapped_.size());
    if (seenText && source == ' ') breakAt = stored - 1;
    if (seenText && character == '-' && before != ' ' && before != '(') breakAt = stored;
    if (!IsBlank(source)) seenText = true;
    const bool full = measured ? left == 0 : stored == room;
    if (!full) continue;
    // A word that ends exactly at the edge needs no break before it.
    const char next = read < length ? characterAt(read) : '\n';
    const bool endsHere = breakAt < 0 || (character == '-' && before != ' ' && before != '(') ||
                          IsBlank(next) || next == '\n';
    if (!endsHere) CutAtBreak(breakAt, read);
    break;
  }

  EmitWrappedLine(field, paragraphEnd);
  slot.readIndex = read;
  lastFont_ = lastAttributes_ = lastSize_ = lastColour_ = -1;
  if (read >= length) slot.state &= static_cast<std::uint8_t>(~ObjectSlot::Continues);
  return wrapped_.find_first_not_of(' ') != std::string::npos;
}

void LineComposer::EmitWrappedLine(const FieldRecord& field, bool paragraphEnd) {
  while (!wrapped_.empty() && wrapped_.back() == ' ') wrapped_.pop_back();
  if (wrapped_.empty()) return;
  const int code = field.displayFormat.Nibble(2);
  const bool justified = code == kJustifiedCode && !paragraphEnd;
  const bool right = code == kRightAlignedCode;
  RecordedLineWriter writer(line_);
  if (!right) writer.MoveTo(units_.LayoutX(field.x) + offset_);
  if (justified) writer.BeginJustified(justifyWidth_);
  if (right) writer.BeginRight();
  const Colour colour = ReportColour(field.colourIndex);
  writer.TextColour(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
  // One font command for each run of characters in the same font.
  std::size_t runStart = 0;
  for (std::size_t i = 1; i <= wrapped_.size(); ++i) {
    if (i < wrapped_.size() && wrapStyles_[i] == wrapStyles_[runStart]) continue;
    const CharacterStyle& style = wrapStyles_[runStart];
    writer.Font(style.font, FontAttributes::FromStored(style.attributes), style.size)
        .Text(std::string_view(wrapped_).substr(runStart, i - runStart));
    runStart = i;
  }
  if (justified) writer.EndJustified();
  if (right) {
    // The column offset in whole character cells, as the right edge of a wrapped text counts it.
    const DesignGrid& grid = units_.Grid();
    const int pitch = report_.geometry.columnPitch;
    const int column = pitch > 0 ? offset_ / pitch : 0;
    writer.EndRight(units_.LayoutX(field.endX) +
                    grid.CellsToDots(grid.DotsToCells(pitch) * column));
  }
}

}  // namespace zdk
