// From a stored report to the model, with its tables opened and its formulas compiled.

#pragma once

#include "base/library_file.h"
#include "engine/session.h"

namespace zdk {

// Every failure is fatal.
void LoadSelectedReport(ReportSession& session, LibraryFile& library, std::uint32_t firstChunk);

}  // namespace zdk
