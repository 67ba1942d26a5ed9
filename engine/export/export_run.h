// Writing a report's pages to a text file instead of printing them: the text-file page driver takes
// the page driver's place for the run, and the print driver is back in its place afterwards,
// however the run ends. Every failure is fatal.

#pragma once

#include <span>
#include <string_view>

#include "engine/run/output_run.h"

namespace zdk {

constexpr char kTextDriverName[] = "ZDKEXP.DLL";
constexpr char kTextExportExtension[] = "TXT";

// The text driver is in the page driver's place while this lives; the print driver and its
// context come back however the export ends. A text driver that cannot be loaded is fatal.
class TextDriverSwap {
 public:
  TextDriverSwap(PageDriver& driver, std::string_view driverModule = kTextDriverName);
  TextDriverSwap(const TextDriverSwap&) = delete;
  ~TextDriverSwap();

 private:
  PageDriver& driver_;
  decltype(PageWriterContext::layout) printLayout_;
  os::Module printDriver_;
};

// What a text export runs with.
struct TextExportRun {
  Report& report;
  RecordEngine& records;
  PageDriver& driver;  // holds the print driver before and after
  RunBands& bands;
  PageObserver& observer;
  std::span<const PrinterFontEntry> fonts;
  StopCallback stop = {};  // asked at each record: whether the user cancelled
};

// An object on a page-break line cannot be placed on any page.
void CheckBreakLineObjects(const Report& report);

// Writes the report's pages to its text export file, the name given the extension "TXT" when it
// has none. `driverModule` is the text-file driver's module.
void RunTextExport(const TextExportRun& run, std::string_view driverModule = kTextDriverName);

}  // namespace zdk
