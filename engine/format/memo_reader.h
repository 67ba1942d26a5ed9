// Reads text blocks for a run: joins their lines into paragraphs, inserts the fields that they
// name with their current values, and turns their attribute codes into the font, size and style
// of the characters that follow, which composition then writes as line commands.
//
// The blocks are read from the report's text-block file through a small cache, a byte at a time,
// so that a long text never has to be held whole. A block's text ends at its last character, at
// the end of the file, or at a zero byte, whichever comes first.

#pragma once

#include <string>
#include <string_view>

#include "data/criteria/criteria_evaluation.h"
#include "data/records/record_engine.h"
#include "data/text/text_attributes.h"
#include "data/text/text_cache.h"
#include "engine/bands/line_composer.h"
#include "engine/fonts/printer_fonts.h"
#include "engine/format/text_window.h"

namespace zdk {

// Fills blockReferences of every text block with the fields that it inserts, so that a run can
// give those fields values before it starts.
void FindBlockReferences(Report& report, const PrinterFontTable& fonts);

class MemoReader final : public FieldTextWindow, public TextWindowFiller, public MemoTexts {
 public:
  // With a driver, a font that an attribute code switches to is prepared by it.
  MemoReader(const Report& report, const PrinterFontTable& fonts, PageDriver* driver = nullptr);
  MemoReader(const MemoReader&) = delete;

  // The block that a memo value shows: a text block is its own, a formula's memo is the block it
  // gave. Null for an empty memo.
  static const FieldRecord* BlockOf(const FieldRecord& field, const FieldValue& value);

  // The field's window in one of its buffers, for composition.
  int Refill(FieldRecord& field, ValueBuffer& buffer, int used) override;
  bool IsLong(const FieldRecord& field) const override;

  // The field's window read afresh, for the record engine.
  bool RefillFieldText(FieldRecord& field) override;

  // The whole text of the memo's block with the current values inserted and the attribute codes
  // taken out. Valid until the next call.
  std::string_view PlainText(const FieldRecord& memo);
  std::string_view MemoText(const FieldRecord& memo) override { return PlainText(memo); }

  // Runs through the block once and returns the fields that it inserts.
  std::vector<FieldRecord*> NamedFields(const FieldRecord& block);

 private:
  // The bytes of one block, through the cache.
  class BlockText final : public TextSource {
   public:
    BlockText(MemoReader& reader, const FieldRecord& block);
    bool ByteAt(std::int32_t offset, char& byte) override;

   private:
    MemoReader& reader_;
    TextKey key_;
  };

  // The codes against the printer's faces.
  class Codes final : public AttributeCodes, public FontFaces {
   public:
    Codes(const PrinterFontTable& fonts, PageDriver* driver) : fonts_(fonts), driver_(driver) {}
    bool Apply(std::string_view codes, const FieldRecord& field, TextWindowState& window) override;
    // Only a window that keeps each character's font has the device make ready the fonts that
    // its codes switch to.
    bool preparesFonts = false;
    std::optional<int> FindFontFace(std::string_view name) const override {
      return fonts_.FindFontFace(name);
    }

   private:
    const PrinterFontTable& fonts_;
    PageDriver* driver_;
  };

  bool OpenFile();
  int ReadWindow(const FieldRecord& field, ValueBuffer& buffer, int used, bool longWindow);

  const Report& report_;
  FieldFormatter formatter_;
  Codes codes_;
  TextWindowReader reader_;
  TextCache cache_;
  os::File file_;
  std::optional<FileBlockSource> fileSource_;
  std::int64_t fileSize_ = 0;
  bool fileTried_ = false;
  ValueBuffer scratch_;
  std::string plain_;
};

}  // namespace zdk
