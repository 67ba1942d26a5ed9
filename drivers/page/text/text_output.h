// How the text driver puts characters into its file. They collect in a line buffer, move on to a
// write buffer and reach the file a block at a time. Until then output can go back over them, so
// that a field placed left of where the output stands overwrites what is already there.
//
// Every function here keeps its state in the context's text-file layout, and a function that
// writes says with its result whether the file took everything.

#pragma once

#include <algorithm>
#include <string_view>

#include "zdk/page_driver.h"
#include "zdk/units.h"

namespace zdk::text_driver {

constexpr int kColumnsPerInch = 10;
constexpr int kLineBufferLimit = kTextLineBufferSize - 1;    // emptied before it would pass this
constexpr int kWriteBufferLimit = kTextWriteBufferSize - 2;  // written out when full to here

// What fileCharset holds: the hard blank of the character set that the file is to be in.
constexpr char kAnsiFile = kHardBlank;
constexpr char kOemFile = kLineDrawingHardBlank;

// False when either buffer cannot be had; then neither is held.
bool AllocateBuffers(TextFileLayout& out);

// The column, counted from the left margin, at which a layout x falls.
inline int ColumnOf(const TextFileLayout& out, int x) {
  return std::max(MulDiv(x, kColumnsPerInch, out.layoutPpiX), 0);
}

bool PutChar(TextFileLayout& out, char character);
// The same as PutChar for each character in turn, a block at a time where nothing is being
// overwritten.
bool PutChars(TextFileLayout& out, std::string_view characters);

// Moves output to `column`: right by appending blanks, or left by going back to overwrite what
// is still buffered.
bool MoveToColumn(TextFileLayout& out, int column);

// Passes over up to `columns` characters that are still to be overwritten, and lowers `columns`
// by as many.
void SkipOverwritten(TextFileLayout& out, int& columns);

bool WriteLineEnds(TextFileLayout& out, int count);

// Writes out everything buffered and frees both buffers. False when this or any earlier write
// since the buffers were allocated failed.
bool FinishOutput(TextFileLayout& out);

}  // namespace zdk::text_driver
