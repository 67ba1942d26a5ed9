// Reading a recorded line for the text file.

#include "drivers/page/text/text_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "drivers/page/text/text_output.h"
#include "platform/os/code_page.h"
#include "zdk/recorded_line.h"

namespace zdk::text_driver {
namespace {

// What the characters of a run ahead add up to. Every character takes one column.
struct RunExtent {
  int characters = 0;
  int blanks = 0;          // when counted
  bool holdsText = false;  // something other than blanks, when counted
  int edgeX = 0;           // the first word of the command that ends the run, 0 when none did
};

// Walks a copy of the reader, so the run is still to be written afterwards. Only a justified run
// needs its blanks counted; an aligned one needs its width alone.
RunExtent MeasureRun(RecordedLineReader reader, LineCommand end, char spaceDot, bool countBlanks) {
  RunExtent run;
  LineItem item;
  while (reader.Next(item)) {
    if (item.command == end) {
      run.edgeX = item.arguments[0];
      break;
    }
    if (item.command != LineCommand::Text && item.command != LineCommand::Escape) continue;
    run.characters += static_cast<int>(item.text.size());
    if (!countBlanks) continue;
    for (const char character : item.text) {
      if (character == ' ' || character == spaceDot) {
        ++run.blanks;
      } else {
        run.holdsText = true;
      }
    }
  }
  return run;
}

// How much wider than its text a justified run's blanks make it: each blank gets `extra`
// columns, and the first `remainder` blanks one more.
struct Spread {
  int extra = 0;
  int remainder = 0;

  bool Any() const { return extra != 0 || remainder != 0; }
  int Next() {
    if (remainder == 0) return extra;
    --remainder;
    return extra + 1;
  }
};

Spread SpreadOver(const RunExtent& run, int width) {
  if (!run.holdsText || run.characters >= width || run.blanks == 0) return {};
  const int surplus = width - run.characters;
  return {surplus / run.blanks, surplus % run.blanks};
}

// A font and a file of different character sets: the OEM line-drawing face in an ANSI file, or
// any other face in an OEM file.
char InFileCharacterSet(const TextFileLayout& out, char character) {
  if (static_cast<unsigned char>(character) < 0x80) return character;
  if (out.spaceDot == kHardBlank && out.fileCharset == kOemFile) return os::AnsiToOem(character);
  if (out.spaceDot == kLineDrawingHardBlank && out.fileCharset == kAnsiFile) {
    return os::OemToAnsi(character);
  }
  return character;
}

// A text that goes into the file as it stands: no hard blank and nothing beyond ASCII.
bool IsPlainText(const TextFileLayout& out, std::string_view text) {
  return std::none_of(text.begin(), text.end(), [&](char character) {
    return character == out.spaceDot || static_cast<unsigned char>(character) >= 0x80;
  });
}

bool PutText(TextFileLayout& out, char character, Spread& spread) {
  const char shown = character == out.spaceDot ? ' ' : InFileCharacterSet(out, character);
  bool written = PutChar(out, shown);
  if (shown == ' ' && spread.Any()) {
    int columns = spread.Next();
    SkipOverwritten(out, columns);
    if (columns > 0) written = MoveToColumn(out, out.column + columns) && written;
  }
  return written;
}

// Starts a right-aligned or centred run of `run.characters` where it ends at, or is centred on,
// its closing x.
bool PlaceAlignedRun(TextFileLayout& out, const RunExtent& run, bool centred) {
  const int edge = run.edgeX == 0 ? run.characters + 1 : ColumnOf(out, run.edgeX);
  const int before = centred ? run.characters / 2 : run.characters;
  if (before >= edge) {
    out.tabColumn = edge;
    return true;
  }
  const bool written = MoveToColumn(out, edge - before);
  out.tabColumn = edge - before;
  return written;
}

LineCommand EndOfAlignedRun(bool centred) {
  return centred ? LineCommand::EndCentre : LineCommand::EndRight;
}

// What writing a line carries from one item to the next.
struct LineState {
  bool written = true;
  Spread spread;
  std::optional<int> lookedUpFont;  // the font whose hard blank out.spaceDot holds
};

void SelectFont(TextFileLayout& out, int font, LineState& state) {
  out.curFont = font;
  // The font table stays as it is while a line is written, and a line names the same font again
  // and again: it is looked up when it changes.
  if (out.curFont != state.lookedUpFont) {
    out.spaceDot = FontSpaceDot(out.fontTable, out.fontCount, out.spaceDotFace, out.curFont);
    state.lookedUpFont = out.curFont;
  }
}

// An aligned run is gathered as it is read and placed once its end says where, instead of being
// read ahead and then read again: every number of a report is such a run. A run that moves,
// justifies or opens a run inside itself, or outgrows the room here, is read again from where
// it began and measured ahead, as its commands need.
constexpr std::size_t kGatheredRoom = 256;

// The aligned run being gathered.
struct GatheredRun {
  bool open = false;
  bool centred = false;
  RecordedLineReader start{std::string_view()};  // just past the command that opened it
  int font = 0;  // the font where it began, and its hard blank and the line's memo of it
  char spaceDot = kHardBlank;
  std::optional<int> lookedUpFont;
  std::array<char, kGatheredRoom> characters;  // as they go into the file
  std::size_t count = 0;
};

void OpenRun(const TextFileLayout& out, const RecordedLineReader& reader, bool centred,
             const LineState& state, GatheredRun& run) {
  run.open = true;
  run.centred = centred;
  run.start = reader;
  run.font = out.curFont;
  run.spaceDot = out.spaceDot;
  run.lookedUpFont = state.lookedUpFont;
  run.count = 0;
}

void PlaceRun(TextFileLayout& out, GatheredRun& run, int edgeX, LineState& state) {
  run.open = false;
  const RunExtent extent{.characters = static_cast<int>(run.count), .edgeX = edgeX};
  state.written = PlaceAlignedRun(out, extent, run.centred) && state.written;
  state.written = PutChars(out, {run.characters.data(), run.count}) && state.written;
}

// Goes back to the start of the run, with the font as it was there, and places the run by
// measuring it ahead; the line then goes on with the run's first command.
void MeasureRunInstead(TextFileLayout& out, GatheredRun& run, RecordedLineReader& reader,
                       LineState& state) {
  run.open = false;
  reader = run.start;
  out.curFont = run.font;
  out.spaceDot = run.spaceDot;
  state.lookedUpFont = run.lookedUpFont;
  const RunExtent extent = MeasureRun(reader, EndOfAlignedRun(run.centred), out.spaceDot, false);
  state.written = PlaceAlignedRun(out, extent, run.centred) && state.written;
}

bool Gather(const TextFileLayout& out, std::string_view text, GatheredRun& run) {
  if (text.size() > kGatheredRoom - run.count) return false;
  for (const char character : text) {
    run.characters[run.count++] =
        character == out.spaceDot ? ' ' : InFileCharacterSet(out, character);
  }
  return true;
}

void GatherItem(TextFileLayout& out, const LineItem& item, RecordedLineReader& reader,
                GatheredRun& run, LineState& state) {
  switch (item.command) {
    case LineCommand::Text:
    case LineCommand::Escape:
      if (!Gather(out, item.text, run)) MeasureRunInstead(out, run, reader, state);
      break;
    case LineCommand::Font:
      SelectFont(out, item.arguments[0], state);
      break;
    case LineCommand::EndRight:
    case LineCommand::EndCentre:
      if (item.command == EndOfAlignedRun(run.centred))
        PlaceRun(out, run, item.arguments[0], state);
      break;
    case LineCommand::MoveTo:
    case LineCommand::Justify:
    case LineCommand::BeginRight:
    case LineCommand::BeginCentre:
      MeasureRunInstead(out, run, reader, state);
      break;
    default:  // nothing that a text file shows
      break;
  }
}

}  // namespace

char FontSpaceDot(const PrinterFontEntry* fonts, int fontCount, const char* lineDrawingFace,
                  int font) {
  const std::span<const PrinterFontEntry> table(fonts, fonts ? std::max(fontCount, 0) : 0);
  return SpaceDot(table, lineDrawingFace ? lineDrawingFace : "", font);
}

bool WriteLine(TextFileLayout& out, std::string_view line) {
  LineState state;
  GatheredRun run;
  RecordedLineReader reader(line);
  LineItem item;
  while (reader.Next(item)) {
    out.streamCursor = reader.Rest().data();
    if (run.open) {
      GatherItem(out, item, reader, run, state);
      continue;
    }
    bool& written = state.written;
    switch (item.command) {
      case LineCommand::Text:
      case LineCommand::Escape:
        if (!state.spread.Any() && IsPlainText(out, item.text)) {
          written = PutChars(out, item.text) && written;
          break;
        }
        for (const char character : item.text) {
          written = PutText(out, character, state.spread) && written;
        }
        break;
      case LineCommand::MoveTo: {
        const int column = ColumnOf(out, item.arguments[0]);
        written = MoveToColumn(out, column) && written;
        out.tabColumn = column;
        break;
      }
      case LineCommand::Font:
        SelectFont(out, item.arguments[0], state);
        break;
      case LineCommand::Justify:
        state.spread =
            item.closes ? Spread{}
                        : SpreadOver(MeasureRun(reader, LineCommand::Justify, out.spaceDot, true),
                                     item.arguments[0]);
        break;
      case LineCommand::BeginRight:
      case LineCommand::BeginCentre:
        OpenRun(out, reader, item.command == LineCommand::BeginCentre, state, run);
        state.spread = {};
        break;
      default:  // colour, raise and the print driver's own moves mean nothing in a text file
        break;
    }
  }
  if (run.open) PlaceRun(out, run, 0, state);  // a run that the line ends
  return state.written;
}

}  // namespace zdk::text_driver
