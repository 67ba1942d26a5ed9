// The text driver's buffers and the column bookkeeping over them.

#include "drivers/page/text/text_output.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "platform/os/file.h"

namespace zdk::text_driver {
namespace {

void FreeBuffers(TextFileLayout& out) {
  delete[] out.lineBuffer;
  delete[] out.writeBuffer;
  out.lineBuffer = nullptr;
  out.writeBuffer = nullptr;
}

bool WriteToFile(TextFileLayout& out, std::string_view bytes) {
  const bool written = out.outputFile != nullptr && out.outputFile->Write(bytes);
  if (!written) out.writeFailed = true;
  return written;
}

// Moves the line buffer's characters on to the write buffer, writing that to the file whenever
// it cannot take the rest.
bool FlushLine(TextFileLayout& out) {
  bool written = true;
  std::string_view rest(out.lineBuffer, out.lineFill);
  while (std::ssize(rest) > kWriteBufferLimit - out.writeFill) {
    const auto room = static_cast<std::size_t>(kWriteBufferLimit - out.writeFill);
    std::copy_n(rest.begin(), room, out.writeBuffer + out.writeFill);
    written = WriteToFile(out, {out.writeBuffer, kWriteBufferLimit}) && written;
    out.writeFill = 0;
    rest.remove_prefix(room);
  }
  std::copy(rest.begin(), rest.end(), out.writeBuffer + out.writeFill);
  out.writeFill += static_cast<int>(rest.size());
  out.lineFill = 0;
  return written;
}

// After one more character has been overwritten: from the write buffer overwriting goes on into
// the line buffer, and past its end output appends again.
void CountOverwritten(TextFileLayout& out) {
  if (--out.insertCount > 0) return;
  if (out.insertState == InsertState::OverwriteWrite && out.lineFill > 0) {
    out.insertState = InsertState::OverwriteLine;
    out.insertCount = out.lineFill;
  } else {
    out.insertState = InsertState::Append;
    out.insertCount = 0;
  }
}

// Appends `count` characters to the line buffer a block at a time, moving it on whenever it is
// full; `fill(to, from, count)` puts characters `from` to `from + count` of them at `to`.
template <typename Fill>
bool AppendBlocks(TextFileLayout& out, std::size_t count, Fill fill) {
  if (!out.lineBuffer || !out.writeBuffer) {
    out.writeFailed = true;
    return false;
  }
  bool written = true;
  for (std::size_t done = 0; done < count;) {
    if (out.lineFill >= kLineBufferLimit) written = FlushLine(out) && written;
    const auto room = static_cast<std::size_t>(kLineBufferLimit - out.lineFill);
    const std::size_t block = std::min(room, count - done);
    fill(out.lineBuffer + out.lineFill, done, block);
    out.lineFill += static_cast<int>(block);
    out.column += static_cast<int>(block);
    done += block;
  }
  return written;
}

}  // namespace

bool AllocateBuffers(TextFileLayout& out) {
  FreeBuffers(out);
  out.lineBuffer = new (std::nothrow) char[kTextLineBufferSize];
  out.writeBuffer = new (std::nothrow) char[kTextWriteBufferSize];
  if (out.lineBuffer && out.writeBuffer) return true;
  FreeBuffers(out);
  return false;
}

bool PutChar(TextFileLayout& out, char character) {
  switch (out.insertState) {
    case InsertState::OverwriteLine:
      out.lineBuffer[out.lineFill - out.insertCount] = character;
      CountOverwritten(out);
      return true;
    case InsertState::OverwriteWrite:
      out.writeBuffer[out.writeFill - out.insertCount] = character;
      CountOverwritten(out);
      return true;
    case InsertState::Append:
      break;
  }
  if (!out.lineBuffer || !out.writeBuffer) {
    out.writeFailed = true;
    return false;
  }
  const bool written = out.lineFill < kLineBufferLimit || FlushLine(out);
  out.lineBuffer[out.lineFill++] = character;
  ++out.column;
  return written;
}

bool PutChars(TextFileLayout& out, std::string_view characters) {
  bool written = true;
  while (!characters.empty() && out.insertState != InsertState::Append) {
    written = PutChar(out, characters.front()) && written;
    characters.remove_prefix(1);
  }
  if (characters.empty()) return written;
  return AppendBlocks(out, characters.size(),
                      [&](char* to, std::size_t from, std::size_t count) {
                        std::copy_n(characters.begin() + from, count, to);
                      }) &&
         written;
}

bool MoveToColumn(TextFileLayout& out, int column) {
  if (column < out.column && column < out.tabColumn) {
    // Back over characters still buffered; what has reached the file stays as it is.
    const int back = out.column - column;
    if (out.lineFill >= back) {
      out.insertState = InsertState::OverwriteLine;
      out.insertCount = back;
    } else if (out.writeFill >= back - out.lineFill) {
      out.insertState = InsertState::OverwriteWrite;
      out.insertCount = back - out.lineFill;
    }
    return true;
  }
  out.insertState = InsertState::Append;
  out.insertCount = 0;
  bool written = true;
  if (out.column < column) {
    const auto blanks = static_cast<std::size_t>(column - out.column);
    written = AppendBlocks(
        out, blanks, [](char* to, std::size_t, std::size_t count) { std::fill_n(to, count, ' '); });
  }
  out.column = column;
  return written;
}

void SkipOverwritten(TextFileLayout& out, int& columns) {
  while (columns > 0 && out.insertState != InsertState::Append) {
    --columns;
    CountOverwritten(out);
  }
}

bool WriteLineEnds(TextFileLayout& out, int count) {
  bool written = true;
  for (int line = 0; line < count; ++line) {
    out.insertState = InsertState::Append;
    out.insertCount = 0;
    written = PutChar(out, '\r') && written;
    written = PutChar(out, '\n') && written;
  }
  return written;
}

bool FinishOutput(TextFileLayout& out) {
  if (out.lineBuffer && out.writeBuffer) {
    FlushLine(out);
    if (out.writeFill > 0)
      WriteToFile(out, {out.writeBuffer, static_cast<std::size_t>(out.writeFill)});
    out.writeFill = 0;
  }
  FreeBuffers(out);
  return !out.writeFailed;
}

}  // namespace zdk::text_driver
