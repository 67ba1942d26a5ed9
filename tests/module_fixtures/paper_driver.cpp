// A print driver that writes its pages as text: at the end of the document, the output file gets
// a line with the page set-up, then each page as "page N" and its lines' texts. A page end can be
// made to fail (ZDK_FAIL_PAGE: the page number, answered as a full disk), and so can the end of the
// document (ZDK_FAIL_DOCUMENT set), as a printer or a disk may.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/printer.h"
#include "zdk/module.h"
#include "zdk/page_driver.h"
#include "zdk/recorded_line.h"

namespace {

using zdk::PageWriterContext;

constexpr int kOutOfDisk = -4;

struct Document {
  std::string output;
  std::string setup;
  int pageHeight = 0;  // 1/720 inch
  std::vector<std::string> pages;
  std::string page;
};
Document* document = nullptr;

int Open(PageWriterContext* context, const zdk::PageSetupRecord* setup, const char* device,
         const char*, const char* output) {
  delete document;
  document = new Document;
  document->output = output;
  document->pageHeight = setup->pageHeight * 720 / 100;
  const zdk::gui::DeviceMode* mode = setup->deviceMode;
  document->setup = std::string(device) + (setup->landscape ? " landscape " : " portrait ") +
                    std::to_string(mode ? mode->paperWidth : 0) + "x" +
                    std::to_string(mode ? mode->paperLength : 0);
  context->Print().position = 0;
  return zdk::kDeviceOpen;
}

bool BeginLine(PageWriterContext* context, int ascent, bool) {
  context->Print().position += ascent;
  return true;
}

void EndLine(PageWriterContext* context, int descent, bool) {
  context->Print().position += descent;
}

bool Vertical(PageWriterContext* context, int distance, bool) {
  context->Print().position += distance;
  return true;
}

bool RecordLine(PageWriterContext*, const char* line, int length) {
  // The texts of the line without its commands.
  zdk::RecordedLineReader reader({line, static_cast<std::size_t>(length)});
  for (zdk::LineItem item; reader.Next(item);)
    if (item.command == zdk::LineCommand::Text) document->page += item.text;
  document->page += '\n';
  return true;
}

int PageRoom(PageWriterContext* context, int bottomMargin) {
  const int room = document->pageHeight - bottomMargin - context->Print().position;
  return room > 0 ? room : 0;
}

int FormFeed(PageWriterContext* context, bool) {
  document->pages.push_back(document->page);
  document->page.clear();
  context->Print().position = 0;
  if (const char* fail = std::getenv("ZDK_FAIL_PAGE"))
    if (std::atoi(fail) == static_cast<int>(document->pages.size())) return kOutOfDisk;
  return 1;
}

int ResetDriver(PageWriterContext* context) {
  context->Print().position = 0;
  return 0;
}

bool Reset(PageWriterContext*, int state) {
  if (!document) return true;
  bool written = std::getenv("ZDK_FAIL_DOCUMENT") == nullptr;
  if (state >= 0 && written) {
    if (std::FILE* file = std::fopen(document->output.c_str(), "w")) {
      std::fprintf(file, "%s\n", document->setup.c_str());
      for (std::size_t i = 0; i < document->pages.size(); ++i)
        std::fprintf(file, "page %zu\n%s", i + 1, document->pages[i].c_str());
      written = std::fclose(file) == 0;
    } else {
      written = false;
    }
  }
  delete document;
  document = nullptr;
  return written;
}

constexpr std::size_t kOperationCount = zdk::page_operation::PWVERTLOC.number;

const std::array<ZdkEntry, kOperationCount> kEntries = [] {
  namespace op = zdk::page_operation;
  std::array<ZdkEntry, kOperationCount> entries{};
  entries[op::PWINIT.number - 1] = zdk::AsEntry(Open);
  entries[op::PWBOL.number - 1] = zdk::AsEntry(BeginLine);
  entries[op::PWEOL.number - 1] = zdk::AsEntry(EndLine);
  entries[op::PWVERTICAL.number - 1] = zdk::AsEntry(Vertical);
  entries[op::PWRECORDLINE.number - 1] = zdk::AsEntry(RecordLine);
  entries[op::PWPAGEROOM.number - 1] = zdk::AsEntry(PageRoom);
  entries[op::PWFF.number - 1] = zdk::AsEntry(FormFeed);
  entries[op::PWRESETDRIVER.number - 1] = zdk::AsEntry(ResetDriver);
  entries[op::PWRESET.number - 1] = zdk::AsEntry(Reset);
  return entries;
}();

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};
