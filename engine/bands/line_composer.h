// Composes one line of a band into the bytes of a recorded line: places each object, opens and
// closes right-aligned and centred runs, writes font and colour commands only where they change,
// word-wraps long texts over the lines that follow and pushes the objects under a growing text
// down.
//
// A composer lives for an output run. Its buffers keep their room, so composing a line allocates
// nothing once the longest line has been seen.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bands/band_output.h"
#include "engine/format/field_format.h"

namespace zdk {

enum class LineKind : std::uint8_t {
  Empty = 0,  // objects, all of which came out empty
  NoObjects = 1,
  Printed = 2,
  Covered = 3,  // no objects, but inside a box that spans lines
};

// What composition does with each object of the band being printed.
struct ObjectSlot {
  enum Bit : std::uint8_t {
    Continues = 0x01,  // a wrapped text has more lines
    Done = 0x02,
    Deferred = 0x04,  // waits below a growing text
    Skip = 0x08,      // its line does not print
    HardEnd = 0x10,   // a wrapped text's last line ended at a line feed
    Waiting = 0x10,   // a drawn object waits for its bottom to be known
  };

  ReportObject* object = nullptr;
  std::uint8_t state = 0;
  int deferCount = 0;
  int readIndex = 0;    // characters of a wrapped text already placed
  int wrappedLine = 0;  // the wrapped line being composed, in a line of set height
  int doneLine = -1;    // the line on which it was composed

  bool Is(Bit bit) const { return (state & bit) != 0; }
  bool Active() const { return (state & (Continues | Done | Deferred)) != 0; }
  // A drawn object waiting for its bottom; the same bit of a wrapped text means another thing.
  bool Waits() const { return object->IsDrawn() && Is(Waiting); }
};

// The window through which a memo or text block is read, which the run joins to the text's file.
class FieldTextWindow {
 public:
  // Drops the first `used` characters of the window in `buffer`, the field's current or previous
  // value, and reads on, or starts the text again (255). Returns how many characters the window
  // holds, negative when the text cannot be read.
  virtual int Refill(FieldRecord& field, ValueBuffer& buffer, int used) = 0;
  // Whether the window holds an attribute byte after each character, with the font and size of
  // each in its side block.
  virtual bool IsLong(const FieldRecord& field) const = 0;

 protected:
  ~FieldTextWindow() = default;
};

class LineComposer {
 public:
  LineComposer(const Report& report, PageDriver& driver, FieldFormatter& formatter,
               BandOutput& output, FieldTextWindow* window = nullptr);

  // Takes the band's objects in page order with their states cleared; the objects of lines that
  // do not print are skipped.
  void StartBand(Band band, const std::vector<bool>& printingLines);

  // What composition knows of a band, kept while another band prints in the middle of it (the
  // page footer and header at a page end).
  struct BandPass {
    Band band = Band::None;
    std::vector<ObjectSlot> slots;
    std::string line;  // the line composed last, which may wait for a new page
    bool onlyDrawn = false;
    bool measuring = false;
  };
  BandPass SaveBand() const { return {band_, slots_, line_, onlyDrawn_, measuring_}; }
  void RestoreBand(BandPass&& pass) {
    band_ = pass.band;
    slots_ = std::move(pass.slots);
    line_ = std::move(pass.line);
    onlyDrawn_ = pass.onlyDrawn;
    measuring_ = pass.measuring;
  }

  // Composes `line` (past the band's last line: only what is pending). Returns the line's kind.
  LineKind Compose(int line);

  const std::string& Bytes() const { return line_; }
  // The line composed last held boxes, lines or pictures and nothing else.
  bool OnlyDrawn() const { return onlyDrawn_; }
  // Whether a wrapped text continues or an object waits below one.
  bool Pending() const;
  // Whether something is pending that `line` can print: a wrapped text that continues, or an
  // object waiting below one on this line or above it.
  bool PendingAt(int line) const;
  // A figure that changes whenever composition moves on with what is pending.
  int Progress() const;
  // The line composed last moves from one snaking column to another.
  void RelocateLine(int oldColumn, int newColumn);
  std::vector<ObjectSlot>& Slots() { return slots_; }
  FieldFormatter& Formatter() { return formatter_; }
  // While a band is only measured, boxes and pictures are not registered for the page.
  void SetMeasuring(bool measuring) { measuring_ = measuring; }

  // The x offset of the snaking column or the label being printed, in layout pixels.
  int ColumnOffset(Band band) const;
  // The field's value as the band being composed shows it: the current record's or the one's
  // before.
  const FieldValue& BandValue(const FieldRecord& field) const;
  // The buffer of the field's own that holds that value, or for a memo the window through which
  // it is read: the current record's or the previous one's.
  ValueBuffer& BandBuffer(FieldRecord& field) const;

 private:
  enum class Run : std::uint8_t { None, Right, Centre };

  void GatherBandObjects();
  // Whether Defers can hold back any object of `line`.
  bool MayDefer(int line) const;
  bool Defers(ObjectSlot& slot, std::size_t index, int line);
  void ComposeObject(ObjectSlot& slot, int line, bool first);
  bool Joins(const ReportObject& object, bool first) const;
  void CloseRun();
  void OpenRun(Run kind, const ReportObject& object);
  void ExtendRun(const ReportObject& object);
  void AppendTail();
  // A field `leftBlank` keeps its place on the line without its value.
  bool ComposeField(const FieldRecord& field, const FieldValue& value, bool joined, int x,
                    bool leftBlank);
  // A text, or a field on the test page: placed by its alignment, with its font and colour.
  bool ComposePlaced(const ReportObject& text, std::string_view bytes, bool joined, int x);
  std::string_view TestLetters(const FieldRecord& field);
  void WriteFont(int font, FontAttributes attributes, int size);
  void WriteColour(int colourIndex);

  // Word wrap.
  struct CharacterStyle {
    int font = 0;
    std::uint8_t attributes = 0;
    int size = 0;
    bool operator==(const CharacterStyle&) const = default;
  };
  bool StartWindow(ObjectSlot& slot, FieldRecord& field, ValueBuffer& buffer);
  bool WrapField(ObjectSlot& slot);
  bool WrapInSetHeight(ObjectSlot& slot, int above);
  void CutAtBreak(int breakAt, int& read);
  void EmitWrappedLine(const FieldRecord& field, bool paragraphEnd);
  int CharacterWidth(char character, const CharacterStyle& style);

  const Report& report_;
  PageDriver& driver_;
  FieldFormatter& formatter_;
  BandOutput& output_;
  FieldTextWindow* window_;
  BandUnits units_;
  Band band_ = Band::None;

  // Each band's objects in page order, by the band's code, gathered at the first band printed.
  // The page's objects and the lines they stand on are settled by the layout before a run
  // starts, and a composer lives for one run, so the lists hold for all of it.
  static constexpr std::size_t kBandCodes = 256;  // every value of a band's stored byte
  std::array<std::vector<ReportObject*>, kBandCodes> bandObjects_;
  bool bandsGathered_ = false;
  std::vector<ObjectSlot> slots_;
  std::string line_;
  std::string tail_;             // what the last field leaves to close its text
  std::string wrapped_;          // the characters of one wrapped line
  std::vector<int> wrapSource_;  // where each of them was read
  std::vector<CharacterStyle> wrapStyles_;
  std::string testLetters_;

  // The line's state.
  int lastFont_ = -1;
  int lastAttributes_ = -1;
  int lastSize_ = -1;
  int lastColour_ = -1;
  Run run_ = Run::None;
  int runRight_ = 0;
  int runLeft_ = 0;
  int runWidth_ = 0;
  int offset_ = 0;
  const ReportObject* previous_ = nullptr;
  bool previousRich_ = false;
  bool printed_ = false;
  bool onlyDrawn_ = false;
  bool measuring_ = false;
  int justifyWidth_ = 0;

  // Widths of one font, measured once for the run of characters that use it.
  static constexpr int kNoWidth = -1;
  std::array<int, 256> widths_{};
  int widthFont_ = -1;
  int widthAttributes_ = -1;
  int widthSize_ = -1;
};

}  // namespace zdk
