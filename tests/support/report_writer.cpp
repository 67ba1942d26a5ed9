/*
 * Turns each call into the bytes of one or more stored records and appends them to the library
 * object right away. Most bodies are built by Body from a lambda, and Record passes them on;
 * nothing is buffered or reordered, so the order of calls is the order in the file. The only state
 * that changes the output is the version given to the constructor, which decides how Output stores
 * a file name, and the own-column switch, which makes Placed add an attributes record behind
 * fields and texts.
 */
#include "tests/support/report_writer.h"

#include "zdk/bytes.h"

namespace zdk::test {
namespace {

// Flipped with exclusive or: the kind 0x8004 is stored as 0x0004, and 0x0004 as 0x8004.
constexpr std::uint16_t kInvertedKindBit = 0x8000;
// The same bit as above, but set in the stored word after the flip, so it does not depend on the
// kind given.
constexpr std::uint16_t kMayBeMissingBit = 0x8000;
// Object flags that place an object in its own character column.
constexpr std::uint8_t kOwnColumnFlags = 0x02;

// Collects what the callback writes into a string of its own. The record's length can then be
// taken from the finished body, and no caller has to count bytes.
std::string Body(auto write) {
  std::string body;
  ByteWriter writer(body);
  write(writer);
  return body;
}

}  // namespace

// The fields add up to 2 + 2 + 1 + 1 + 2 + 5 = 13 bytes. Column patches the kind at offsets 2 and
// 3, so a change to the order or size of the first two fields must be made there too.
std::string StoredFieldBytes(const StoredField& field) {
  return Body([&](ByteWriter& out) {
    out.U16(field.id)
        .U16(field.kind ^ kInvertedKindBit)
        .U8(field.flags)
        .U8(0)
        .U16(field.format)
        .U8(field.line)
        .U8(field.position)
        .U8(field.fontAndAlignment)
        .U8(field.width)
        .U8(field.decimals);
  });
}

// The version record is written here, so it precedes everything the chained calls add. The object
// is held by reference and must outlive the writer.
ReportWriter::ReportWriter(LibraryObject& object, int version, int subVersion)
    : object_(object), version_(version), subVersion_(subVersion) {
  Record(RecordType::Version, Body([&](ByteWriter& out) { out.U8(version).U8(subVersion); }));
}

ReportWriter& ReportWriter::Record(RecordType type, std::string_view body) {
  object_.Record(type, body);
  return *this;
}

ReportWriter& ReportWriter::EachInItsOwnColumn() {
  ownColumns_ = true;
  return *this;
}

// Attributes apply to the field or text written last, so this has to run directly after that
// record, before anything else is appended. Until EachInItsOwnColumn is called it adds nothing.
ReportWriter& ReportWriter::Placed() {
  if (!ownColumns_) return *this;
  return Attributes(Body([&](ByteWriter& out) { out.U8(kOwnColumnFlags).U8(0).U8(0); }));
}

ReportWriter& ReportWriter::CharacterPage(int lines) {
  constexpr int kLinesPerInch = 6;
  constexpr int kPitch = 10;
  constexpr int kLetterWidth = 850;
  // The height in hundredths of an inch, rounded up so that the last line fits whole.
  return PageHeight(kLinesPerInch, (lines * 100 + kLinesPerInch - 1) / kLinesPerInch)
      .Margins(0, 0, 0, 0, kPitch, kLetterWidth);
}

ReportWriter& ReportWriter::NoMaster() { return Record(RecordType::SearchedMaster); }
ReportWriter& ReportWriter::Master(std::string_view path) {
  return Record(RecordType::Master, path);
}
ReportWriter& ReportWriter::BackToMaster() { return Record(RecordType::BackToMaster); }

// The name carries a count because the directory follows it; the directory needs none, as it runs
// to the end of the record.
ReportWriter& ReportWriter::TextBlockFile(std::string_view name, std::string_view directory) {
  return Record(RecordType::TextBlockFile,
                Body([&](ByteWriter& out) { out.CountedText(name).Bytes(directory); }));
}

// The kind is written as given, without the flip of bit 15 that stored fields get. This record has
// to come before the Relation that uses the key.
ReportWriter& ReportWriter::RelationKey(std::string_view ownField, std::uint16_t kind) {
  return Record(RecordType::RelationKey,
                Body([&](ByteWriter& out) { out.U16(kind).Text(ownField); }));
}

// The stored order differs from the parameters: the parent's field precedes the path, and an
// always empty counted text stands between path and alias. The alias comes last and uncounted,
// taking the rest of the record.
ReportWriter& ReportWriter::Relation(int fileId, std::string_view path, std::string_view alias,
                                     std::string_view parentField, int parentFileId,
                                     std::uint8_t linkBits, std::uint16_t kind) {
  return Record(RecordType::Relation, Body([&](ByteWriter& out) {
                  out.U8(fileId)
                      .U8(linkBits)
                      .U8(parentFileId)
                      .U16(kind)
                      .CountedText(parentField)
                      .CountedText(path)
                      .CountedText("")
                      .Bytes(alias);
                }));
}

ReportWriter& ReportWriter::Column(std::string_view name, const StoredField& field,
                                   bool mayBeMissing) {
  std::string body = StoredFieldBytes(field);
  if (mayBeMissing) {
    // For the kind 0x8004 the flip gives 0x0004 and the added bit 0x8004, which goes into the body
    // as 04 80, low byte first. Without the flag, bytes 04 00 would stay.
    const std::uint16_t stored = (field.kind ^ kInvertedKindBit) | kMayBeMissingBit;
    body[2] = static_cast<char>(stored);
    body[3] = static_cast<char>(stored >> 8);
  }
  return Record(RecordType::DatabaseField, body + std::string(name)).Placed();
}

// The name is counted so that the formula can fill the rest of the record. The file id sits
// between the 13 attribute bytes and the name.
ReportWriter& ReportWriter::Calculated(std::string_view name, std::string_view formula,
                                       const StoredField& field, int fileId) {
  return Record(RecordType::CalculatedField, Body([&](ByteWriter& out) {
                  out.Bytes(StoredFieldBytes(field)).U8(fileId).CountedText(name).Bytes(formula);
                }))
      .Placed();
}

// The source is named by the id in its StoredField, not by its position among the fields. The
// total's own name comes last and has no count.
ReportWriter& ReportWriter::Total(std::string_view name, int sourceId, TotalKind kind,
                                  Level resetLevel, const StoredField& field,
                                  Level accumulationLevel) {
  return Record(RecordType::TotalField, Body([&](ByteWriter& out) {
                  out.Bytes(StoredFieldBytes(field))
                      .U16(sourceId)
                      .U8(static_cast<int>(kind))
                      .U8(resetLevel)
                      .U8(accumulationLevel)
                      .Bytes(name);
                }))
      .Placed();
}

// With own columns switched on, the attributes record that Total adds stands between the total and
// this condition.
ReportWriter& ReportWriter::TotalCondition(std::uint16_t kind, std::string_view condition) {
  return Record(RecordType::TotalCondition,
                Body([&](ByteWriter& out) { out.U16(kind).U8(0).Bytes(condition); }));
}

// No name is stored, only the id of the base field behind the attributes.
ReportWriter& ReportWriter::Derived(int baseId, const StoredField& field) {
  return Record(RecordType::DerivedField,
                Body([&](ByteWriter& out) { out.Bytes(StoredFieldBytes(field)).U16(baseId); }))
      .Placed();
}

ReportWriter& ReportWriter::Attributes(std::string_view bytes) {
  return Record(RecordType::ObjectAttributes, bytes);
}

ReportWriter& ReportWriter::Description(std::string_view text) {
  return Record(RecordType::FieldDescription, text);
}

ReportWriter& ReportWriter::Position(int x, int width, int column, std::uint8_t colour) {
  return Record(RecordType::ObjectPosition,
                Body([&](ByteWriter& out) { out.U16(x).U16(width).U16(column).U8(colour); }));
}

ReportWriter& ReportWriter::Grid(int dotsPerInchX, int dotsPerInchY, int linesPerInch) {
  return Record(RecordType::Grid, Body([&](ByteWriter& out) {
                  out.U16(dotsPerInchX).U16(dotsPerInchY).U8(0).U8(linesPerInch);
                }));
}

// One byte for each band in the order given, without a count: a page header and a detail band make
// a body of two bytes.
ReportWriter& ReportWriter::Bands(std::initializer_list<Band> bands) {
  return Record(RecordType::BandCodes, Body([&](ByteWriter& out) {
                  for (Band band : bands) out.U8(static_cast<int>(band));
                }));
}

ReportWriter& ReportWriter::LineFlags(std::initializer_list<std::uint8_t> flags) {
  return Record(RecordType::LineFlags, Body([&](ByteWriter& out) {
                  for (std::uint8_t flag : flags) out.U8(flag);
                }));
}

ReportWriter& ReportWriter::LineCondition(int line, int fieldId) {
  return Record(RecordType::LineCondition,
                Body([&](ByteWriter& out) { out.U8(line).U16(fieldId); }));
}

ReportWriter& ReportWriter::LineTable(int line, int fileId) {
  return Record(RecordType::LineTable, Body([&](ByteWriter& out) { out.U8(line).U8(fileId); }));
}

ReportWriter& ReportWriter::LineSpacing(int line, int kind, int amount) {
  return Record(RecordType::LineSpacing,
                Body([&](ByteWriter& out) { out.U8(line).U8(kind).U16(amount); }));
}

ReportWriter& ReportWriter::Sort(int level, int fieldId, bool ascending) {
  return Record(RecordType::SortKey,
                Body([&](ByteWriter& out) { out.U8(level).U16(fieldId).U8(ascending ? 1 : 0); }));
}

ReportWriter& ReportWriter::Group(int level, int fieldId, std::uint8_t flags) {
  return Record(RecordType::Group,
                Body([&](ByteWriter& out) { out.U8(level).U16(fieldId).U8(flags); }));
}

// The length is stored in one byte, so a text must not exceed 255 bytes. It counts bytes, not
// characters, which matters for text in a multi-byte encoding.
ReportWriter& ReportWriter::Text(int line, int column, std::string_view text, std::uint8_t style) {
  return Record(RecordType::PlainText, Body([&](ByteWriter& out) {
                  out.U8(line).U8(column).U8(std::ssize(text)).U8(style).Bytes(text);
                }))
      .Placed();
}

// Differs from Text by the format byte, which stands after the style and directly before the text.
ReportWriter& ReportWriter::AlignedText(int line, int column, std::string_view text,
                                        std::uint8_t format, std::uint8_t style) {
  return Record(RecordType::AlignedText, Body([&](ByteWriter& out) {
                  out.U8(line).U8(column).U8(std::ssize(text)).U8(style).U8(format).Bytes(text);
                }))
      .Placed();
}

// A body of fixed size, 19 bytes, with height before width and the line number at the end. Placed
// is not called, since the box carries its own x and column.
ReportWriter& ReportWriter::LineBox(const Box& box) {
  return Record(RecordType::LineBox, Body([&](ByteWriter& out) {
                  out.U16(box.flags)
                      .U16(box.x)
                      .U16(box.column)
                      .U8(box.format)
                      .U16(box.height)
                      .U16(box.width)
                      .U16(box.borders)
                      .U8(box.lineWidth)
                      .U8(box.hatch)
                      .U8(box.lineColour)
                      .U8(box.hatchColour)
                      .U8(box.fillColour)
                      .U8(box.line);
                }));
}

// The word struct is needed here because inside the class the method of the same name hides the
// type. Width precedes height, the reverse of LineBox, and the file name fills the record after 20
// fixed bytes.
ReportWriter& ReportWriter::Picture(const struct Picture& picture) {
  return Record(RecordType::Picture, Body([&](ByteWriter& out) {
                  out.U16(picture.x)
                      .U16(picture.column)
                      .U8(picture.format)
                      .U16(picture.width)
                      .U16(picture.height)
                      .U16(picture.left)
                      .U16(picture.top)
                      .U16(picture.right)
                      .U16(picture.bottom)
                      .U8(picture.scaling)
                      .U8(picture.line)
                      .U8(picture.locate)
                      .Bytes(picture.file);
                }));
}

// Takes 32-bit page numbers, making a body of 8 bytes, where ShortPageRange writes 16-bit ones
// into 4.
ReportWriter& ReportWriter::PageRange(std::int32_t first, std::int32_t last) {
  return Record(RecordType::LongPageRange,
                Body([&](ByteWriter& out) { out.U32(first).U32(last); }));
}

ReportWriter& ReportWriter::ShortPageRange(int first, int last) {
  return Record(RecordType::ShortPageRange,
                Body([&](ByteWriter& out) { out.U16(first).U16(last); }));
}

ReportWriter& ReportWriter::Copies(int copies) {
  return Record(RecordType::Copies, Body([&](ByteWriter& out) { out.U16(copies); }));
}

// The height is in hundredths of an inch, as CharacterPage computes it, so 1100 means 11 inches.
ReportWriter& ReportWriter::PageHeight(int linesPerInch, int height) {
  return Record(RecordType::PageHeight,
                Body([&](ByteWriter& out) { out.U8(linesPerInch).U16(height); }));
}

ReportWriter& ReportWriter::Margins(int top, int bottom, int left, int right, int pitch,
                                    int pageWidth) {
  return Record(RecordType::Margins, Body([&](ByteWriter& out) {
                  out.U16(top).U16(bottom).U16(left).U16(right).U16(pitch).U16(pageWidth);
                }));
}

ReportWriter& ReportWriter::Options(std::uint8_t bits) {
  return Record(RecordType::PrintOptions, Body([&](ByteWriter& out) { out.U8(bits); }));
}

// The summary flag is stored before the column count, although the parameters come the other way
// round. For three labels in a row pass 2 as the first argument.
ReportWriter& ReportWriter::Labels(int across, int pitch, int countFieldId, int down, int columns,
                                   bool summaryOwnPages) {
  return Record(RecordType::Labels, Body([&](ByteWriter& out) {
                  out.U8(across).U16(pitch).U16(countFieldId).U16(down);
                  out.U8(summaryOwnPages ? 1 : 0).U8(columns);
                }));
}

ReportWriter& ReportWriter::Output(int copies, std::uint8_t options, int outputKind,
                                   int exportFormat, std::string_view file) {
  return Record(RecordType::OutputSettings, Body([&](ByteWriter& out) {
                  // The comparison uses the constructor's version: 7.0 and anything below store
                  // the name uncounted, 7.1 and 8.0 counted. A version record added through Record
                  // does not change this.
                  out.U8(copies).U8(options).U8(outputKind).U8(exportFormat);
                  // After version 7.0 the name is counted.
                  const bool counted = version_ > 7 || (version_ == 7 && subVersion_ > 0);
                  // Without a file the body ends after the four setting bytes; not even a zero
                  // count is written.
                  if (file.empty()) return;
                  if (counted) {
                    out.CountedText(file);
                  } else {
                    out.Text(file);
                  }
                }));
}

// Writes two records, the separators first and then the currency. The currency's leading byte is 0
// when the symbol stands before the amount and 1 when it stands after, the reverse of the
// parameter.
ReportWriter& ReportWriter::Formats(char decimal, char thousand, std::string_view currency,
                                    bool before) {
  Record(RecordType::OldNumberFormat,
         Body([&](ByteWriter& out) { out.U8(decimal).U8(thousand).U8(0); }));
  return Record(RecordType::Currency,
                Body([&](ByteWriter& out) { out.U8(before ? 0 : 1).Bytes(currency); }));
}

// Both date pictures are counted, so either may be empty without shifting the other.
ReportWriter& ReportWriter::NationalFormats(char decimal, char thousand, int negativeForm,
                                            std::string_view longDate, std::string_view shortDate) {
  return Record(RecordType::NationalFormats, Body([&](ByteWriter& out) {
                  out.U8(decimal).U8(thousand).U8(negativeForm);
                  out.CountedText(longDate).CountedText(shortDate);
                }));
}

// The two texts go into separate records, each filling its whole body.
ReportWriter& ReportWriter::Logicals(std::string_view trueText, std::string_view falseText) {
  Record(RecordType::TrueText, trueText);
  return Record(RecordType::FalseText, falseText);
}

ReportWriter& ReportWriter::OemTexts() { return Record(RecordType::OemTexts); }

// Only appends the closing record. The writer does not remember that the report has ended, so
// later calls still add records behind it.
ReportWriter& ReportWriter::End() { return Record(RecordType::End); }

}  // namespace zdk::test
