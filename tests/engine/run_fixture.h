// A report run onto pages of the real text-file driver, with a stand-in for band printing: each
// band is a list of lines, each line a text made from the values of the record (the footers take
// the previous ones, of the group that ended), one sixth of an inch high. What the driver writes is
// what the test compares.

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/run/output_run.h"
#include "platform/os/file.h"
#include "tests/data/record_fixture.h"
#include "tests/support/scratch_directory.h"
#include "zdk/recorded_line.h"

namespace zdk::test {

constexpr int kLineHeight = 120;  // 1/720 inch: the text driver's line

class StandInBands final : public RunBands {
 public:
  using Line = std::function<std::string(const RunState& run)>;

  explicit StandInBands(PageDriver& driver) : driver_(driver) {}

  std::map<Band, std::vector<Line>> bands;
  std::map<Band, int> pageBreakLines;  // bands that hold a page-break line

  bool PrepareBandOutput() override { return true; }
  void FreeLabelRows() override {}
  int BandHeight(Band band, BandMeasure) override { return Lines(band) * kLineHeight; }
  int BandHeightToPageBreak(Band band) override { return BandHeight(band, BandMeasure::AllLines); }
  bool BandHasPageBreakLine(Band band) override { return pageBreakLines.contains(band); }

  bool PrintBand(Band band, RunState& run) override {
    const auto found = bands.find(band);
    if (found == bands.end()) return false;
    for (const Line& line : found->second) {
      std::string bytes;
      RecordedLineWriter(bytes).MoveTo(0).Text(line(run));
      const bool record = run.Records();
      if (!driver_.BeginLine(kLineHeight, record) || (record && !driver_.RecordLine(bytes))) {
        run.runStatus = RunStatusCode::DriverFailed;
        return true;
      }
      driver_.EndLine(0, record);
      run.topOfPage = false;
      if (record) run.somethingPrinted = true;
    }
    return false;
  }

 private:
  int Lines(Band band) const {
    const auto found = bands.find(band);
    return found == bands.end() ? 0 : static_cast<int>(found->second.size());
  }
  PageDriver& driver_;
};

class TextDevice final : public PageDevice {
 public:
  bool EndPage(bool, bool) override { return true; }
  [[noreturn]] void Fail() override { throw std::runtime_error("the page driver failed"); }
};

class CountingObserver final : public PageObserver {
 public:
  void OnPageEnd(bool) override { ++pages; }
  int pages = 0;
};

// The text of a value for a line.
inline std::string Figure(double number) {
  std::string text = std::to_string(number);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

struct RunFixture : RecordFixture {
  PageDriver driver{os::Module::Load(ZDK_TEXT_DRIVER)};
  StandInBands bands{driver};
  TextDevice device;
  CountingObserver observer;
  ScratchDirectory scratch;
  std::string path = scratch.File("pages.txt");
  os::File file;

  RunFixture() { driver.context.layout = TextFileLayout{}; }
  // A run that ended in a failure leaves the driver's buffers to free.
  ~RunFixture() {
    if (driver.deviceOpen) driver.Reset(0);
  }

  // Opens the driver on a page `pageHundredths` high, runs the report and gives the file.
  std::string Run(int pageHundredths, OutputOptions options = {}) {
    Start();
    file = os::File::Create(path);
    driver.context.TextFile().outputFile = &file;
    const PageSetupRecord setup{.pageHeight = pageHundredths};
    EXPECT_EQ(driver.Open(setup, "", "", path), kDeviceOpen);
    OutputRun run(report, engine, driver, bands, device, observer, options);
    run.RunReportOutput();
    finalState = run.state;
    EXPECT_TRUE(driver.Reset(0));
    EXPECT_TRUE(file.Close());
    return os::ReadWholeFile(path).value_or("(unreadable)");
  }

  RunState finalState;
};

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace zdk::test
