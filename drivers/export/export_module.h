// What both export drivers share: their table of entries and the little words they write files in.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "zdk/export_driver.h"

namespace zdk::export_driver {

using EntryTable = zdk::ModuleEntries<export_operation::WEP.number>;

inline int ExitProcedure(int) { return 1; }

// Little-endian, as both file formats store their numbers.
inline void PutU16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

inline void PutU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares ASCII letters without their case, byte by byte.
inline bool SameNameNoCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (AsciiUpper(first[i]) != AsciiUpper(second[i])) return false;
  }
  return true;
}

// A status for the context, with the operation's result.
inline int Fail(ExportContext* context, ExportStatus status) {
  context->status = status;
  return 0;
}

}  // namespace zdk::export_driver
