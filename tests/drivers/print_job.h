// One job of the print/preview driver, loaded from the built module and driven by ordinal as the
// runtime drives it: the context filled in, PWINIT on the PDF device, lines, boxes and pages,
// PWRESET. Its font table holds the four standard faces and two of the edge cases.

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/printer.h"
#include "platform/os/module.h"
#include "tests/support/scratch_directory.h"
#include "zdk/page_driver.h"
#include "zdk/recorded_line.h"

namespace zdk {

constexpr int kArial = 0;
constexpr int kTimes = 1;
constexpr int kCourierNew = 2;
constexpr int kCourier = 3;  // the printer's own face: regular only
constexpr int kLineDrawing = 4;
constexpr int kBoldOnly = 5;  // a face with a bold style and no italic one

extern const std::vector<PrinterFontEntry> kTestFonts;

// Fonts and windows need the window system, offscreen here.
void EnsureApplication();

constexpr int kLayoutInch = 96;  // layout pixels
constexpr int kPdfInch = gui::kPdfDotsPerInch;

struct JobOptions {
  bool preview = false;
  bool landscape = false;
  bool canRotate = true;  // what the printer driver says of itself
  int paperSize = 1;      // letter
  int leftMargin = 0;     // 1/100 inch
  std::string output;     // empty for a file in the scratch directory
  std::string settings;   // what ZDK.INI holds, if anything
};

template <typename Build>
std::string Recorded(Build build) {
  std::string line;
  RecordedLineWriter writer(line);
  build(writer);
  return line;
}

class PrintJob {
 public:
  explicit PrintJob(JobOptions options = {});
  ~PrintJob();

  template <typename Result, typename... Parameters, typename... Arguments>
  Result Call(Ordinal<Result(page_operation::Context, Parameters...)> ordinal,
              Arguments... arguments) {
    auto* operation = driver_.Find(ordinal);
    EXPECT_NE(operation, nullptr) << "ordinal " << ordinal.number;
    return operation(&context_, arguments...);
  }

  int InitResult() const { return initResult_; }
  PrintLayout& Out() { return context_.Print(); }
  gui::PrintDocument& Document();
  const os::Module& Driver() const { return driver_; }
  const std::string& Path() const { return path_; }
  const ScratchDirectory& Scratch() const { return scratch_; }
  std::string SettingsFile() const { return scratch_.File("zdk/ZDK.INI"); }

  // One line as the runtime emits it: measured, begun with its ascent, recorded, ended with its
  // descent. False when any step refused.
  bool Line(const std::string& bytes);
  // Starts the document, as the runtime does once the device is open.
  bool StartDocument();
  // Ends the printed page: the page is drawn.
  int EndPage();
  bool Finish(int state = 0);

 private:
  ScratchDirectory scratch_;
  std::string path_;
  os::Module driver_;
  PageWriterContext context_{PrintLayout{}};
  gui::DeviceMode mode_;
  int initResult_ = 0;
  bool finished_ = false;
};

}  // namespace zdk
