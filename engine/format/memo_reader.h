// Reads text blocks: joins their lines into paragraphs, inserts the fields that they name, and
// follows their attribute codes.

#pragma once

#include <string_view>

#include "engine/fonts/printer_fonts.h"

namespace zdk {

// Fills blockReferences of every text block, so that those fields have values when the run starts.
void FindBlockReferences(Report& report, const PrinterFontTable& fonts);

class MemoReader {
 public:
  MemoReader(const Report& report, const PrinterFontTable& fonts);

  // With the current values inserted. Valid until the next call.
  std::string_view PlainText(const FieldRecord& block);
};

}  // namespace zdk
