// One run of a report onto pages: every copy, band by band, through a page driver.

#pragma once

#include <cstdint>

#include "engine/session.h"

namespace zdk {

// Where the pages go: a print job, the preview or a text file.
class PageDevice {
 public:
  // The page is complete. `wanted` is false before the first page asked for, and `last` says that
  // no page follows. False stops the run, which is no failure.
  virtual bool EndPage(bool wanted, bool last) = 0;

  // A driver operation failed: ends the run with the message that fits the device.
  [[noreturn]] virtual void Fail() = 0;

  // Asked between lines: whether the user has stopped the run, which is no failure.
  virtual bool Stopped() const { return false; }

  virtual void ShowCopy(int /*number*/) {}
  virtual void ShowPage(std::int32_t /*count*/) {}
  virtual void ShowRecord(std::int64_t /*count*/) {}

 protected:
  ~PageDevice() = default;
};

struct OutputOptions {
  int copies = 1;
  bool toText = false;            // no snaking columns, boxes or pictures
  bool useWindowColours = false;  // for the screen colours of boxes
  bool countsPages = true;        // whether page ends are reported to the page observer
};

// An object on a page-break line is fatal.
void CheckBreakLineObjects(const Report& report);

// The driver must be open.
void RunReportOutput(ReportSession& session, PageDriver& driver, PageDevice& device,
                     const OutputOptions& options);

// One page of sample rows, without reading any record.
void PrintTestPage(ReportSession& session, PageDriver& driver, PageDevice& device,
                   const OutputOptions& options);

}  // namespace zdk
