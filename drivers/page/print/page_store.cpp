/*
 * Appends lines, moves, boxes and pictures to the page that curPage selects, and adds pages to the
 * store. An append first looks up that page, checks the byte limit if it writes to the stream, and
 * then grows the block through one shared helper, which turns a failed allocation into false and
 * keeps the memory guard informed.
 */
#include "drivers/page/print/page_store.h"

#include <new>

#include "zdk/recorded_line.h"

namespace zdk::print_driver {
namespace {

// Grows a block through `grow`. A failed allocation alarms the guard and changes nothing; one
// that took more memory lets the guard look at what is left.
template <typename Block, typename Grow>
bool GrowBlock(PrintLayout& out, Block& block, Grow grow) {
  const std::size_t capacity = block.capacity();
  try {
    grow(block);
  } catch (const std::bad_alloc&) {
    OnMemoryShortage(out);
    return false;
  }
  // Only a changed capacity means that memory was taken, so appends that fit skip the check.
  if (block.capacity() != capacity) CheckFreeMemory(out);
  return true;
}

}  // namespace

PageEntry* CurrentPage(PrintLayout& out) {
  PageStore* store = out.pageStore;
  if (!store || out.curPage < 0 || out.curPage >= std::ssize(store->pages)) return nullptr;
  return &store->pages[static_cast<std::size_t>(out.curPage)];
}

bool AppendLine(PrintLayout& out, std::string_view bytes) {
  PageEntry* page = CurrentPage(out);
  // A line is taken whole or refused: a stream of 65530 bytes accepts 4 more, but not 5.
  if (!page || page->stream.size() + bytes.size() > kMaxStreamBytes) return false;
  return GrowBlock(out, page->stream, [bytes](std::string& stream) { stream.append(bytes); });
}

bool AppendMove(PrintLayout& out, LineCommand command, int distance) {
  PageEntry* page = CurrentPage(out);
  if (!page || page->stream.size() >= kMoveRefusedFrom) return false;
  std::string move;
  RecordedLineWriter writer(move);
  if (command == LineCommand::BeginLine) {
    writer.BeginLine(distance);
  } else {
    writer.EndLine(distance);
  }
  return GrowBlock(out, page->stream, [&move](std::string& stream) { stream.append(move); });
}

bool AppendBox(PrintLayout& out, const PageBoxRecord& box) {
  PageEntry* page = CurrentPage(out);
  if (!page) return false;
  return GrowBlock(out, page->boxes, [&box](auto& boxes) { boxes.push_back(box); });
}

bool AppendPicture(PrintLayout& out, const PageImageRecord& picture) {
  PageEntry* page = CurrentPage(out);
  if (!page) return false;
  return GrowBlock(out, page->pictures,
                   [&picture](auto& pictures) { pictures.push_back(picture); });
}

// The new page does not become the current one; the caller moves curPage. Growth may relocate the
// pages, so a pointer from CurrentPage must not be kept across this call.
bool AddPage(PrintLayout& out) {
  PageStore* store = out.pageStore;
  if (!store) return false;
  if (!GrowBlock(out, store->pages, [](auto& pages) { pages.emplace_back(); })) return false;
  out.pageCount = static_cast<int>(store->pages.size());
  return true;
}

}  // namespace zdk::print_driver
