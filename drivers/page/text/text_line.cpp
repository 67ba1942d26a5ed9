// Reading a recorded line for the text file.

#include "drivers/page/text/text_line.h"

#include <algorithm>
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

// Starts a right-aligned or centred run where it ends at, or is centred on, its closing x.
bool PlaceAlignedRun(TextFileLayout& out, const RecordedLineReader& reader, bool centred) {
  const RunExtent run = MeasureRun(reader, centred ? LineCommand::EndCentre : LineCommand::EndRight,
                                   out.spaceDot, false);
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

}  // namespace

char FontSpaceDot(const PrinterFontEntry* fonts, int fontCount, const char* lineDrawingFace,
                  int font) {
  const std::span<const PrinterFontEntry> table(fonts, fonts ? std::max(fontCount, 0) : 0);
  return SpaceDot(table, lineDrawingFace ? lineDrawingFace : "", font);
}

bool WriteLine(TextFileLayout& out, std::string_view line) {
  bool written = true;
  Spread spread;
  std::optional<int> lookedUpFont;  // the font whose hard blank out.spaceDot holds, in this line
  RecordedLineReader reader(line);
  LineItem item;
  while (reader.Next(item)) {
    out.streamCursor = reader.Rest().data();
    switch (item.command) {
      case LineCommand::Text:
      case LineCommand::Escape:
        if (!spread.Any() && IsPlainText(out, item.text)) {
          written = PutChars(out, item.text) && written;
          break;
        }
        for (const char character : item.text) written = PutText(out, character, spread) && written;
        break;
      case LineCommand::MoveTo: {
        const int column = ColumnOf(out, item.arguments[0]);
        written = MoveToColumn(out, column) && written;
        out.tabColumn = column;
        break;
      }
      case LineCommand::Font:
        out.curFont = item.arguments[0];
        // The font table stays as it is while a line is written, and a line names the same
        // font again and again: it is looked up when it changes.
        if (out.curFont != lookedUpFont) {
          out.spaceDot = FontSpaceDot(out.fontTable, out.fontCount, out.spaceDotFace, out.curFont);
          lookedUpFont = out.curFont;
        }
        break;
      case LineCommand::Justify:
        spread = item.closes
                     ? Spread{}
                     : SpreadOver(MeasureRun(reader, LineCommand::Justify, out.spaceDot, true),
                                  item.arguments[0]);
        break;
      case LineCommand::BeginRight:
      case LineCommand::BeginCentre:
        written = PlaceAlignedRun(out, reader, item.command == LineCommand::BeginCentre) && written;
        spread = {};
        break;
      default:  // colour, raise and the print driver's own moves mean nothing in a text file
        break;
    }
  }
  return written;
}

}  // namespace zdk::text_driver
