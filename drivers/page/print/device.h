// The printer device of the print/preview driver: opening it with the page setup, the end of a
// printed page, printing one preview page as a document of its own, and the end of the job.

#pragma once

#include "zdk/page_driver.h"

namespace zdk::print_driver {

// A result of PWINIT: kDeviceOpen, kDeviceCannotRotate (open all the same), kDeviceAborted or
// kDeviceSetupFailed.
int OpenDevice(PrintLayout& out, const PageSetupRecord* setup, const char* device,
               const char* driver, const char* output);

// False when the document could not be written whole.
bool CloseDevice(PrintLayout& out, int state);

// 1 when the page was printed, a negative number when it was not; 0 in the preview, and for a
// page before the first one wanted, which is dropped unprinted.
int EndPrintedPage(PrintLayout& out, bool endPage);

// False when the page could not be printed whole.
bool PrintPreviewPage(PrintLayout& out);

}  // namespace zdk::print_driver
