// A report's stored run-time defaults, as the texts that the job parameters of a control file
// would carry.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zdk/library_reader.h"

namespace zdk::library_reader {

// The report of that name in the open library; failing that, the first whose name begins with it.
// Its first chunk, or nothing.
std::optional<std::uint32_t> FindReport(LibraryReaderState& state, std::string_view report);

// The first record of the report at `firstChunk` of that type, and with that first body byte
// unless subKey is 0; nothing when the report ends first or cannot be read.
std::optional<std::string> FindRecord(LibraryReaderState& state, std::uint32_t firstChunk, int type,
                                      int subKey);

// The text for a job parameter such as "RI_MASTER" or "RI_ALIAS2" (in any case), or nothing when
// the key names none that a report stores or the report does not store it.
std::optional<std::string> ReportInfo(LibraryReaderState& state, std::uint32_t firstChunk,
                                      std::string_view key);

}  // namespace zdk::library_reader
