// A page driver that writes down the lines, moves, boxes and pictures it is sent, in the order
// they come, for tests that check what the runtime sends, and says how far down the page they
// have gone. It can be told to refuse boxes and pictures, as a driver out of memory does. A text is
// one column wide, a hundredth of an inch a tenth of a column, and a line 100 units above its
// baseline and 20 below. The page has room for ten standard lines after each form feed.

#include <array>
#include <cstdio>
#include <string>

#include "zdk/module.h"
#include "zdk/page_driver.h"

namespace {

using zdk::PageWriterContext;

constexpr int kAscent = 100;
constexpr int kDescent = 20;
constexpr int kPageRoom = 10 * 120;

std::string events;
int used = 0;
bool refuseDrawn = false;

void Note(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c, d, e);
  events += text;
}

int FontHeight(PageWriterContext*, int, zdk::FontAttributes, int, bool) { return kAscent; }
int CharWidth(PageWriterContext*, char, int, zdk::FontAttributes, int) { return 1; }
int DotWidth(PageWriterContext*, int hundredths) { return hundredths / 10; }
bool BeginLine(PageWriterContext*, int ascent, bool record) {
  Note("bol %d %d\n", ascent, record);
  used += ascent;
  return true;
}
void EndLine(PageWriterContext*, int descent, bool record) {
  Note("eol %d %d\n", descent, record);
  used += descent;
}
zdk::LineExtent LineHeight(PageWriterContext*, const char*, int, bool) {
  return {kAscent, kDescent};
}
int PageRoom(PageWriterContext*, int bottomMargin) { return kPageRoom - used - bottomMargin; }
bool Vertical(PageWriterContext*, int distance, bool record) {
  Note("down %d %d\n", distance, record);
  used += distance;
  return true;
}
int VerticalLocation(PageWriterContext*) { return used; }
bool RecordLine(PageWriterContext*, const char* line, int length) {
  events += "line ";
  events.append(line, static_cast<std::size_t>(length));
  events += "\n";
  return true;
}
int FormFeed(PageWriterContext*, bool) {
  events += "page\n";
  used = 0;
  return 1;
}
bool RecordBox(PageWriterContext*, const zdk::PageBoxRecord* box) {
  if (refuseDrawn) return false;
  Note("box %d %d %d %d %d\n", box->x1, box->y1, box->x2, box->y2, box->flags.Stored());
  return true;
}
bool RecordImage(PageWriterContext*, const zdk::PageImageRecord* image) {
  if (refuseDrawn) return false;
  Note("image %d %d %d %d\n", image->x, image->y, image->width, image->height);
  return true;
}

namespace op = zdk::page_operation;
constexpr std::size_t kOperationCount = op::PWVERTLOC.number;

const std::array<ZdkEntry, kOperationCount> kEntries = [] {
  std::array<ZdkEntry, kOperationCount> entries{};
  entries[op::PWFONTHEIGHT.number - 1] = zdk::AsEntry(FontHeight);
  entries[op::PWCHARWIDTH.number - 1] = zdk::AsEntry(CharWidth);
  entries[op::PWDOTWIDTH.number - 1] = zdk::AsEntry(DotWidth);
  entries[op::PWBOL.number - 1] = zdk::AsEntry(BeginLine);
  entries[op::PWEOL.number - 1] = zdk::AsEntry(EndLine);
  entries[op::PWFF.number - 1] = zdk::AsEntry(FormFeed);
  entries[op::PWLINEHEIGHT.number - 1] = zdk::AsEntry(LineHeight);
  entries[op::PWPAGEROOM.number - 1] = zdk::AsEntry(PageRoom);
  entries[op::PWVERTICAL.number - 1] = zdk::AsEntry(Vertical);
  entries[op::PWRECORDLINE.number - 1] = zdk::AsEntry(RecordLine);
  entries[op::PWRECORDBOX.number - 1] = zdk::AsEntry(RecordBox);
  entries[op::PWRECORDIMAGE.number - 1] = zdk::AsEntry(RecordImage);
  entries[op::PWVERTLOC.number - 1] = zdk::AsEntry(VerticalLocation);
  return entries;
}();

}  // namespace

// What was sent since the last call, which starts a new page.
ZDK_EXPORT const char* TakeRecordedEvents(int* length) {
  static std::string taken;
  taken.swap(events);
  events.clear();
  used = 0;
  *length = static_cast<int>(taken.size());
  return taken.data();
}

// From now on every box and picture is refused, or, with 0, taken again.
ZDK_EXPORT void RefuseDrawnObjects(int refuse) { refuseDrawn = refuse != 0; }

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
