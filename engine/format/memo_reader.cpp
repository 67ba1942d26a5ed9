/*
 * Fills text windows from the report's text-block file. ReadWindow finds the block that a field
 * shows, has OpenFile open the file on first use, wraps the block's bytes in a BlockText over the
 * shared cache and hands over to the text window reader, which calls back into Codes for each
 * attribute code. Composition and the record engine pass the field's own buffers, while PlainText
 * and NamedFields read through scratch_, so a window that is being composed keeps its place.
 */
#include "engine/format/memo_reader.h"

#include <algorithm>

namespace zdk {
namespace {

// The cache tells texts apart by kind and start; the blocks of the text-block file are one kind.
constexpr std::uint16_t kTextBlockKind = 1;

// The window keeps this many characters when it moves on by a whole window.
constexpr int kMoveOn = kWindowCharacters - 1;

// The style bits that attribute codes set; an attribute byte's other bits stay as they were.
constexpr std::uint8_t kStyleBits = 0x07;

Flags<TextStyle> StyleOf(std::uint8_t attributeByte) {
  return Flags<TextStyle>::FromStored(attributeByte & kStyleBits);
}

}  // namespace

// No driver is passed, so attribute codes are still recognised but no font is prepared on a
// device.
void FindBlockReferences(Report& report, const PrinterFontTable& fonts) {
  MemoReader reader(report, fonts);
  for (FieldRecord& field : report.fields) {
    if (field.tableSlot != kTextBlockSlot || !field.IsMemo()) continue;
    field.blockReferences = reader.NamedFields(field);
  }
}

// reader_ is given the address of codes_, a member of this same object, so a copied reader would
// call back into the one it was copied from.
MemoReader::MemoReader(const Report& report, const PrinterFontTable& fonts, PageDriver* driver)
    : report_(report),
      formatter_(report, nullptr),
      codes_(fonts, driver),
      reader_(report, formatter_, &codes_) {}

// A memo set in the value wins over the field itself. Otherwise a field with a base is judged by
// that base.
const FieldRecord* MemoReader::BlockOf(const FieldRecord& field, const FieldValue& value) {
  if (const FieldRecord* block = value.memo) return block;
  const FieldRecord& own = field.base ? *field.base : field;
  return own.tableSlot == kTextBlockSlot && own.IsMemo() ? &own : nullptr;
}

// The attempt is remembered whether it succeeds or not, so a file that cannot be opened costs one
// try for the whole life of the reader. An empty file name counts as a failed try.
bool MemoReader::OpenFile() {
  if (!fileTried_) {
    fileTried_ = true;
    if (!report_.textBlockFile.empty()) file_ = os::File::OpenForReading(report_.textBlockFile);
    if (file_) {
      fileSize_ = file_.Size();
      fileSource_.emplace(file_);
    }
  }
  return fileSource_.has_value();
}

// Needs a successful OpenFile first, since the source is dereferenced here. Both offsets are
// inclusive and are held to the file: offsets 100 to 149 in a file of 120 bytes give a last offset
// of 119 and a length of 20. A negative last offset means the end of the file, and a last offset
// before the first gives length 0.
MemoReader::BlockText::BlockText(MemoReader& reader, const FieldRecord& block) : reader_(reader) {
  const std::int64_t first = std::max<std::int32_t>(block.blockFirstOffset, 0);
  const std::int64_t last =
      block.blockLastOffset < 0
          ? reader.fileSize_ - 1
          : std::min<std::int64_t>(block.blockLastOffset, reader.fileSize_ - 1);
  key_.kind = kTextBlockKind;
  key_.start = static_cast<std::int32_t>(first);
  key_.length = static_cast<std::int32_t>(std::max<std::int64_t>(last - first + 1, 0));
  reader_.cache_.Open(*reader_.fileSource_, key_, 0, false);
}

// Offsets count from the block's start, not the file's. A failed read ends the text just as a zero
// byte does.
bool MemoReader::BlockText::ByteAt(std::int32_t offset, char& byte) {
  if (offset < 0 || offset >= key_.length) return false;
  const std::optional<char> read = reader_.cache_.Read(*reader_.fileSource_, key_, offset);
  if (!read || *read == '\0') return false;
  byte = *read;
  return true;
}

// False tells the window reader that this is no code, and it then keeps the characters as ordinary
// text. True swallows the code, even where the window is left as it was.
bool MemoReader::Codes::Apply(std::string_view codes, const FieldRecord& field,
                              TextWindowState& window) {
  const TextAttributes current{window.fontIndex, window.fontSize, StyleOf(window.attributeByte)};
  const TextAttributes own{field.fontIndex, field.fontSize,
                           StyleOf(static_cast<std::uint8_t>(field.attributes.Stored()))};
  const std::optional<AttributeCodeResult> result =
      ReadTextAttributeCodes(codes, current, own, *this);
  if (!result) return false;
  if (result->returnsToText) return true;
  // Saved before the new attributes are written and merged back after them: of 0x1A, the part 0x18
  // is kept and only the low three bits can change.
  const auto kept = static_cast<std::uint8_t>(window.attributeByte & ~kStyleBits);
  ApplyTextAttributes(window, result->attributes);
  window.attributeByte |= kept;
  // The window has its new font by now, with or without a driver. The driver's answer is dropped,
  // because the call is made only so that the device readies the font.
  if (preparesFonts && driver_ && driver_->Offers(page_operation::PWFINDATT)) {
    driver_->FindAttributes(window.fontIndex, FontAttributes::FromStored(window.attributeByte));
  }
  return true;
}

int MemoReader::ReadWindow(const FieldRecord& field, ValueBuffer& buffer, int used,
                           bool longWindow) {
  const FieldRecord* block = BlockOf(field, buffer.value);
  if (!block || !OpenFile()) {
    // Text and side block are emptied together, since a long window pairs their entries character
    // by character.
    buffer.value.text.clear();
    buffer.window.sideBlock.clear();
    return 0;
  }
  BlockText source(*this, *block);
  // One Codes object serves long and short windows alike, so this is set anew for every refill.
  codes_.preparesFonts = longWindow;
  return reader_.RefillFieldText(field, buffer, source, used, longWindow);
}

int MemoReader::Refill(FieldRecord& field, ValueBuffer& buffer, int used) {
  return ReadWindow(field, buffer, used, IsLong(field));
}

// Only a word-wrapped text prints each character in its own font; any other shows the start of its
// text in the field's font.
bool MemoReader::IsLong(const FieldRecord& field) const {
  // The answer must not change between two refills of a window: a long text takes two bytes a
  // character, and the reader drops used characters by that width.
  return !field.stateByte.Has(StateBit::ColumnOnly) && field.displayFormat.IsWordWrapped();
}

bool MemoReader::RefillFieldText(FieldRecord& field) {
  // An empty memo counts as refilled too, since its count is 0.
  return Refill(field, field.current, kRestartWindow) >= 0;
}

// Joins short windows, which hold one byte a character. A full window may have more behind it, so
// all but its last character are taken and that one opens the next window. A text that exactly
// fills a window thus gives kMoveOn characters, then a window of one.
std::string_view MemoReader::PlainText(const FieldRecord& memo) {
  plain_.clear();
  const FieldRecord* block = BlockOf(memo, memo.CurrentValue());
  if (!block) return plain_;
  scratch_.value.memo = block;
  int held = ReadWindow(*block, scratch_, kRestartWindow, false);
  while (held == kWindowCharacters) {
    plain_.append(scratch_.value.text, 0, kMoveOn);
    held = ReadWindow(*block, scratch_, kMoveOn, false);
  }
  plain_.append(scratch_.value.text);
  return plain_;
}

std::vector<FieldRecord*> MemoReader::NamedFields(const FieldRecord& block) {
  std::vector<FieldRecord*> named;
  // The reader adds to this local list during the run, so the pointer has to be taken back before
  // returning. While it is set, insertions are not formatted, and no field needs a value yet.
  reader_.CollectNamedFields(&named);
  scratch_.value.memo = &block;
  ReadWindow(block, scratch_, kRunThroughText, false);
  reader_.CollectNamedFields(nullptr);
  return named;
}

}  // namespace zdk
