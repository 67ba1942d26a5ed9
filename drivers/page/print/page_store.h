// The pages that the print/preview driver records: for each page its line stream (the runtime's
// recorded lines with the driver's own vertical moves between them), its boxes and its pictures,
// in the order recorded. Printing reuses the first page for every page; the preview keeps one
// page for each page shown, until the job ends or the low-memory guard frees the earliest.

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/page/print/memory_guard.h"
#include "platform/gui/printer.h"
#include "zdk/page_driver.h"
#include "zdk/recorded_line.h"

namespace zdk {

struct PageEntry {
  std::string stream;  // ends at its zero byte, as std::string keeps one after its length
  std::vector<PageBoxRecord> boxes;
  std::vector<PageImageRecord> pictures;

  void Free() { *this = PageEntry{}; }
};

// What PWINIT opens and PWRESET closes.
struct PageStore {
  std::vector<PageEntry> pages;
  std::unique_ptr<gui::PrintDocument> printer;
  print_driver::MemoryGuard guard;
  bool fastPrint = true;  // pictures print with the imaging's quick way; both draw alike here
};

namespace print_driver {

// A page's line stream holds at most this many bytes; a move is refused once it holds
// kMoveRefusedFrom, so that the stream always has room for the move that ends its last line.
constexpr std::size_t kMaxStreamBytes = 65534;
constexpr std::size_t kMoveRefusedFrom = 65531;

PageEntry* CurrentPage(PrintLayout& out);

// Each is false, with nothing appended, when the page is full or memory is short; the
// low-memory guard has had its say first.
bool AppendLine(PrintLayout& out, std::string_view bytes);
// A move down at a line's start (LineCommand::BeginLine) or end (LineCommand::EndLine).
bool AppendMove(PrintLayout& out, LineCommand command, int distance);
bool AppendBox(PrintLayout& out, const PageBoxRecord& box);
bool AppendPicture(PrintLayout& out, const PageImageRecord& picture);
// A new page at the end of the store.
bool AddPage(PrintLayout& out);

}  // namespace print_driver
}  // namespace zdk
