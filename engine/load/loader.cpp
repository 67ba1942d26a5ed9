/*
 * Rebuilds a report from the library's record stream. Load reads records up to the end record, and
 * Offer passes a body to its entry in kHandlers, or to the table loader when there is none.
 * Handlers fill the report directly and leave notes in the loader's members for records that
 * follow, so the order of records matters: an attribute record applies to the object read last, a
 * condition to the next total. References between fields arrive as stored ids; Finish turns those
 * still left into indexes, compiles the remaining formulas and places the objects.
 */
#include "engine/load/loader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "data/criteria/criteria_fields.h"
#include "data/records/run_setup.h"
#include "data/sql/text_blocks.h"
#include "data/tables/relation_slots.h"
#include "data/tables/table_names.h"
#include "engine/load/field_records.h"
#include "engine/run/run_preparation.h"
#include "expr/calculated_fields.h"
#include "expr/dependencies.h"
#include "expr/name_qualifying.h"
#include "expr/sql/translation.h"
#include "model/field_editing.h"
#include "model/layout_records.h"
#include "model/measures.h"
#include "model/page_objects.h"
#include "platform/os/code_page.h"
#include "platform/os/file.h"

namespace zdk {
namespace {

constexpr int kMaxReportVersion = 8;
constexpr int kOemVersion = 7;         // reports before it store their texts in OEM
constexpr int kOldFontVersion = 4;     // reports before it keep a font index in a style byte
constexpr int kExportNameVersion = 8;  // text export records from it on keep a byte more
// A body of 600 bytes is still taken; 601 ends the load as damaged, unless the type is one of
// kLongBodies.
constexpr std::size_t kMaxBodyInArea = 600;
constexpr std::size_t kMaxFontAtoms = 199;
constexpr std::size_t kFieldAttributesSize = 13;
constexpr std::int32_t kAllPagesShort = 9999;
constexpr std::uint16_t kMayBeMissingBit = 0x8000;
constexpr std::uint16_t kColumnKindMask = 0x2304;
constexpr std::uint8_t kPlainTextFormat = 16;
constexpr std::uint8_t kOldStyleMask = 0x07;
constexpr std::uint8_t kOldFontShift = 3;
constexpr std::uint8_t kVerticalOptionBit = 0x08;
constexpr std::uint8_t kLandscapeBit = 0x04;
constexpr std::uint8_t kFontBitsMask = 0x03;
constexpr std::uint8_t kPrintDetailsBit = 0x02;
constexpr std::uint16_t kRecord62KeptFormatBits = 0x06;
constexpr int kPictureObjectFlags = 0x10;
constexpr std::uint8_t kSkipLibraryBit = 0x10;  // of a picture's locate flags
constexpr int kPercent = 100;
constexpr int kCellTenths = 10;
constexpr int kCountedOutputFileVersion = 7;  // and a sub-version above 0
constexpr int kSpacingTimesTenFirst = 2;      // the old spacing kinds 2 and 3 are stored in tenths
constexpr int kSpacingTimesTenLast = 3;
constexpr std::size_t kPageUnitCodes = 7;  // the last, for the fixed detail height, is optional

// The body of these types may be longer than the body area; their handlers read them whole.
constexpr std::array kLongBodies{RecordType::Selection, RecordType::UserSql,
                                 RecordType::DesignerData, RecordType::ExportType};

struct DamagedRecord {
  std::uint16_t typeWord;
};

// Serves one load: its members are not reset, so a second report needs a new loader. The report is
// filled in place, and after a failure it holds whatever was read up to then.
class ReportLoader {
 public:
  ReportLoader(LoadContext& context) : context_(context), report_(context.report) {}

  LoadResult Load(LibraryFile& library, std::uint32_t firstChunk, bool keepSourceName);

 private:
  enum class Step { Go, Refuse };
  using Handler = Step (ReportLoader::*)(ByteReader& body);
  struct HandlerEntry {
    RecordType type;
    Handler handler;
  };
  static const HandlerEntry kHandlers[];

  Step Offer(ReportRecordHeader header, ByteReader body);
  void Finish();

  // File names do not pass through here and are taken with their stored bytes.
  std::string Name(std::string_view stored) const {
    return report_.version < kOemVersion ? os::OemToAnsi(stored) : std::string(stored);
  }
  // The line must exist already, as this does not add one. Some handlers call it just for the
  // check and drop the result.
  ReportLine& Line(std::size_t index) {
    if (index >= report_.lines.size()) throw MalformedData{};
    return report_.lines[index];
  }
  // An attribute or position record with no current object counts as damaged.
  ReportObject& Last() {
    if (!last_.object) throw MalformedData{};
    return *last_.object;
  }

  // The fields.
  // A field made from the common part of a field record; null for one that the report drops.
  FieldRecord* NewStoredField(ByteReader& body);
  Step DerivedField(ByteReader& body);
  Step CalculatedField(ByteReader& body);
  Step DatabaseField(ByteReader& body);
  Step TotalField(ByteReader& body);
  Step TotalCondition(ByteReader& body);
  Step Attributes(ByteReader& body);
  Step Position(ByteReader& body);
  Step FieldDescription(ByteReader& body);
  Step Refuse(ByteReader&) { return Step::Refuse; }
  Step Ignore(ByteReader&) { return Step::Go; }

  // The layout.
  Step BandCodes(ByteReader& body);
  Step LineFlags(ByteReader& body);
  Step LineCondition(ByteReader& body);
  Step LineTableSlot(ByteReader& body);
  Step LineSpacing(ByteReader& body);
  Step OldLineSpacing(ByteReader& body);
  Step SortKey(ByteReader& body);
  Step Group(ByteReader& body);
  Step Text(ByteReader& body);
  Step AlignedText(ByteReader& body);
  Step LineBox(ByteReader& body);
  Step Picture(ByteReader& body);
  Step CellPicture(ByteReader& body);
  Step Grid(ByteReader& body);
  Step FontFace(ByteReader& body);
  Step Printer(ByteReader& body);
  Step FontFile(ByteReader& body);
  Step MasterAlias(ByteReader& body);
  Step TextBlockFile(ByteReader& body);
  int CurrentSlot() const { return slotOverride_.value_or(context_.tables.CurrentTableSlot()); }

  // The settings.
  Step ShortPageRange(ByteReader& body);
  Step LongPageRange(ByteReader& body);
  Step OutputSettings(ByteReader& body);
  Step Selection(ByteReader& body);
  Step NumberFormat(ByteReader& body);
  Step Currency(ByteReader& body);
  Step TrueText(ByteReader& body);
  Step FalseText(ByteReader& body);
  Step NationalFormats(ByteReader& body);
  Step PrintDetails(ByteReader& body);
  Step OldPrintOptions(ByteReader& body);
  Step PrintOptions(ByteReader& body);
  Step FieldOption(ByteReader& body);
  Step DetailOptions(ByteReader& body);
  Step PageUnits(ByteReader& body);
  Step PageHeight(ByteReader& body);
  Step Margins(ByteReader& body);
  Step OldMargins(ByteReader& body);
  Step Labels(ByteReader& body);
  Step Copies(ByteReader& body);
  Step CharacterSet(ByteReader& body);
  Step TextExport(ByteReader& body);
  Step XbaseExport(ByteReader& body);
  Step WorksheetExport(ByteReader& body);
  Step ExportType(ByteReader& body);
  Step MeasureSystemRecord(ByteReader& body);
  Step NotRunnable(ByteReader& body);
  Step OemTexts(ByteReader&) {
    report_.oemText = true;
    return Step::Go;
  }

  void ReadMargins(ByteReader& body);
  void ReadDataExport(ByteReader& body, ExportKind kind);
  void SizePicturesInDesignUnits();
  TextObjectRecord& NewText(ByteReader& body, std::uint8_t& style);

  LoadContext& context_;
  Report& report_;
  // Set by field and text records. Boxes and pictures leave it alone, so an attribute record after
  // one of them still goes to the field or text before.
  LoadedObject last_;
  // The column that DatabaseField holds open. Code that deletes this field must clear or replace
  // the pointer, or the next column record would use a dead field.
  FieldRecord* lastDatabaseField_ = nullptr;
  // A condition record comes before its total; TotalField takes the condition and empties this.
  std::optional<std::pair<std::uint16_t, std::string>> pendingCondition_;
  // Face names in the order read. An object's font index counts into this list when Printer copies
  // the names.
  std::vector<std::string> fontAtoms_;
  int fieldOption_ = 0;
  // True until a Margins record has been read. PageUnits passes it on, so the order of those two
  // records counts.
  bool layoutFlag_ = true;
  bool verticalFlag_ = false;
  int designDpiX_ = 0;
  int designDpiY_ = 0;
  // The pictures placed like fields, with the tenth of an inch they start at.
  std::vector<std::pair<std::size_t, int>> cellPictures_;
  // Empty without a measure record; Finish then converts no units.
  std::optional<MeasureSystem> storedSystem_;
  std::optional<int> slotOverride_;  // the text-block file's, until a table record says otherwise
};

// A type without an entry goes to the table loader, so a type to be dropped here needs its Ignore
// entry. The search takes the first match; a second entry for a type would have no effect.
const ReportLoader::HandlerEntry ReportLoader::kHandlers[] = {
    {RecordType::MasterAlias, &ReportLoader::MasterAlias},
    {RecordType::TextBlockFile, &ReportLoader::TextBlockFile},
    {RecordType::DerivedField, &ReportLoader::DerivedField},
    {RecordType::CalculatedField, &ReportLoader::CalculatedField},
    {RecordType::RefusedField, &ReportLoader::Refuse},
    {RecordType::DatabaseField, &ReportLoader::DatabaseField},
    {RecordType::BandCodes, &ReportLoader::BandCodes},
    {RecordType::SortKey, &ReportLoader::SortKey},
    {RecordType::Group, &ReportLoader::Group},
    {RecordType::ShortPageRange, &ReportLoader::ShortPageRange},
    {RecordType::OutputSettings, &ReportLoader::OutputSettings},
    {RecordType::Selection, &ReportLoader::Selection},
    {RecordType::PlainText, &ReportLoader::Text},
    {RecordType::OldNumberFormat, &ReportLoader::NumberFormat},
    {RecordType::Currency, &ReportLoader::Currency},
    {RecordType::TrueText, &ReportLoader::TrueText},
    {RecordType::FalseText, &ReportLoader::FalseText},
    {RecordType::PrintDetails, &ReportLoader::PrintDetails},
    {RecordType::OldPrintOptions, &ReportLoader::OldPrintOptions},
    {RecordType::FieldOption, &ReportLoader::FieldOption},
    {RecordType::DetailOptions, &ReportLoader::DetailOptions},
    {RecordType::LineCondition, &ReportLoader::LineCondition},
    {RecordType::SettingsMark, &ReportLoader::Ignore},
    {RecordType::LineFlags, &ReportLoader::LineFlags},
    {RecordType::PageUnits, &ReportLoader::PageUnits},
    {RecordType::PageHeight, &ReportLoader::PageHeight},
    {RecordType::OldMargins, &ReportLoader::OldMargins},
    {RecordType::Labels, &ReportLoader::Labels},
    {RecordType::Copies, &ReportLoader::Copies},
    {RecordType::LineTable, &ReportLoader::LineTableSlot},
    {RecordType::RefusedRelation, &ReportLoader::Refuse},
    {RecordType::TotalField, &ReportLoader::TotalField},
    {RecordType::ObjectAttributes, &ReportLoader::Attributes},
    {RecordType::PageRange, &ReportLoader::LongPageRange},
    {RecordType::FontFile, &ReportLoader::FontFile},
    {RecordType::AlignedText, &ReportLoader::AlignedText},
    {RecordType::OldLineSpacing, &ReportLoader::OldLineSpacing},
    {RecordType::PrintOptions, &ReportLoader::PrintOptions},
    {RecordType::Margins, &ReportLoader::Margins},
    {RecordType::LineSpacing, &ReportLoader::LineSpacing},
    {RecordType::Printer, &ReportLoader::Printer},
    {RecordType::FontFace, &ReportLoader::FontFace},
    {RecordType::Picture, &ReportLoader::Picture},
    {RecordType::LineBox, &ReportLoader::LineBox},
    {RecordType::NationalFormats, &ReportLoader::NationalFormats},
    {RecordType::CharacterSet, &ReportLoader::CharacterSet},
    {RecordType::ObjectPosition, &ReportLoader::Position},
    {RecordType::Grid, &ReportLoader::Grid},
    {RecordType::TextExport, &ReportLoader::TextExport},
    {RecordType::MeasureSystem, &ReportLoader::MeasureSystemRecord},
    {RecordType::DesignerData, &ReportLoader::Ignore},
    {RecordType::LayoutMark, &ReportLoader::Ignore},
    {RecordType::TotalCondition, &ReportLoader::TotalCondition},
    {RecordType::CellPicture, &ReportLoader::CellPicture},
    {RecordType::NotRunnable, &ReportLoader::NotRunnable},
    {RecordType::FieldDescription, &ReportLoader::FieldDescription},
    {RecordType::XbaseExport, &ReportLoader::XbaseExport},
    {RecordType::WorksheetExport, &ReportLoader::WorksheetExport},
    {RecordType::LongPageRange, &ReportLoader::LongPageRange},
    {RecordType::ExportType, &ReportLoader::ExportType},
    {RecordType::OemTexts, &ReportLoader::OemTexts},
    {RecordType::ReportDescription, &ReportLoader::Ignore},
    {RecordType::MemoFile, &ReportLoader::Ignore},
    {RecordType::UnusedSource, &ReportLoader::Ignore},
};

// The types that take bit 15 of the type word; other records with it are skipped.
bool TakesFlaggedType(RecordType type) {
  // Relation has no handler above; it is on the list so that Offer passes its flagged form on to
  // the table loader.
  return type == RecordType::DerivedField || type == RecordType::CalculatedField ||
         type == RecordType::RefusedField || type == RecordType::Relation ||
         type == RecordType::TotalField;
}

LoadResult ReportLoader::Load(LibraryFile& library, std::uint32_t firstChunk, bool keepSourceName) {
  // Cleared before anything can fail, so a refused report has lost its data source too.
  if (!keepSourceName) report_.dataSource.clear();
  library.SeekLibraryRecord(firstChunk);
  const std::optional<ReportRecord> first = library.ReadReportRecord();
  if (!first) {
    return library.State() != LibraryState::Ok ? LoadResult::LibraryFailed : LoadResult::Refused;
  }
  if (first->header.Type() != RecordType::Version || first->header.Flagged()) {
    return LoadResult::Refused;
  }
  ByteReader version(first->body);
  if (version.Left() < 2) return LoadResult::Refused;
  report_.version = version.U8();
  report_.subVersion = version.U8();
  // The version is in the report by now, even when it is refused. The sub-version does not count:
  // 8.9 is taken, 9.0 is not.
  if (report_.version > kMaxReportVersion) return LoadResult::Refused;

  // The end record is the one way to success. A `break` means that the stream stopped short or
  // held an oversized body, and the test after the loop tells a failing library from a damaged
  // report.
  while (true) {
    const std::optional<ReportRecordHeader> header = library.ReadRecordHeader();
    if (!header) break;
    if (header->Type() == RecordType::End && !header->Flagged()) {
      Finish();
      return LoadResult::Loaded;
    }
    const bool longBody = std::ranges::find(kLongBodies, header->Type()) != kLongBodies.end();
    if (!longBody && header->length > kMaxBodyInArea) break;
    const std::optional<std::string> body = library.ReadLibraryBytes(header->length);
    if (!body) break;
    ReportRecordHeader offered = *header;
    // Before version 7 the number of PageRange stands for directories. Directories has no entry in
    // kHandlers, so the body goes to the table loader instead of being read as page numbers. The
    // flag bit is carried over for Offer's test.
    if (report_.version < kOemVersion && offered.Type() == RecordType::PageRange) {
      offered.typeWord = static_cast<std::uint16_t>(RecordType::Directories) |
                         (offered.typeWord & ReportRecordHeader::kFlagBit);
    }
    try {
      if (Offer(offered, ByteReader(*body)) == Step::Refuse) return LoadResult::Refused;
    } catch (const MalformedData&) {
      FatalError(Message::DamagedRecord, {offered.typeWord, report_.job.reportName});
    }
  }
  return library.State() != LibraryState::Ok ? LoadResult::LibraryFailed : LoadResult::Damaged;
}

ReportLoader::Step ReportLoader::Offer(ReportRecordHeader header, ByteReader body) {
  const RecordType type = header.Type();
  if (header.Flagged() && !TakesFlaggedType(type)) return Step::Go;
  const auto own = std::ranges::find(kHandlers, type, &HandlerEntry::type);
  if (own != std::end(kHandlers)) return (this->*own->handler)(body);
  // The call has to come first in the condition, as it does the work for records without a handler
  // here. A table record that it accepts ends the text-block file's hold on CurrentSlot.
  if (context_.tables.HandleRecord(header, body) &&
      (type == RecordType::BackToMaster || type == RecordType::Relation ||
       type == RecordType::Master || type == RecordType::SearchedMaster)) {
    slotOverride_.reset();
  }
  return Step::Go;
}

// The fields.

FieldRecord* ReportLoader::NewStoredField(ByteReader& body) {
  // The field has to exist before the record can be read into it; one that proves unused is
  // deleted again. For a kept field `body` is left at the part that the caller reads.
  FieldRecord& field = report_.fields.CreateField();
  if (ConvertFieldRecord(report_, field, body, fieldOption_ != 0, last_)) return &field;
  DeleteField(report_, field);
  return nullptr;
}

ReportLoader::Step ReportLoader::DerivedField(ByteReader& body) {
  FieldRecord* made = NewStoredField(body);
  if (!made) return Step::Go;
  FieldRecord& field = *made;
  // No name and no table are stored: Finish copies both from the source once it has resolved the
  // id.
  field.sourceIndex = body.I16();
  field.optionWord.Set(OptionBit::SourceIsId);
  return Step::Go;
}

ReportLoader::Step ReportLoader::CalculatedField(ByteReader& body) {
  FieldRecord* made = NewStoredField(body);
  if (!made) return Step::Go;
  FieldRecord& field = *made;
  // An unknown file id is let through as kUnknownSlot, while LineTableSlot treats one as damage.
  field.tableSlot = TableSlotForFileId(report_, body.U8()).value_or(kUnknownSlot);
  field.name = Name(body.CountedText());
  // The text ends at a zero byte, if there is one, and loses its trailing blanks. A text of
  // nothing but blanks becomes empty, because npos + 1 is 0.
  std::string_view formula = body.Rest();
  formula = formula.substr(0, formula.find('\0'));
  formula = formula.substr(0, formula.find_last_not_of(' ') + 1);
  field.formula = Name(formula);
  // A first try whose result is ignored: a formula naming a field from a later record fails here
  // and is compiled again in Finish.
  CompileLoadedFormula(context_.formulas, field, false);
  return Step::Go;
}

ReportLoader::Step ReportLoader::DatabaseField(ByteReader& body) {
  // A copy of the reader looks ahead for the kind and name that are needed to find the column: 2
  // bytes of id, 2 of kind, 9 more up to the name. `body` itself stays at the start for
  // ConvertFieldRecord.
  ByteReader peek = body;
  peek.Skip(2);
  const std::uint16_t storedKind = peek.U16();
  peek.Skip(kFieldAttributesSize - 4);
  const std::string name = Name(peek.Text(peek.Left()));
  const int slot = CurrentSlot();
  const TypeWord kind =
      TypeWord::FromStored((storedKind ^ ReportRecordHeader::kFlagBit) & kColumnKindMask);
  FieldRecord* found = FindFieldByName(report_, kind, name, slot);
  if (!found) {
    if ((storedKind & kMayBeMissingBit) != 0) return Step::Go;
    const Message message =
        kind.Has(TypeBit::Memo) ? Message::MemoFieldMissing : Message::ColumnMissing;
    FatalWarning(message, {FieldKindName(kind), name, TableSlotName(report_, slot)});
  }
  // A column that a record marks unused is kept as the last one until the next column record
  // decides between the two.
  const bool keep = ConvertFieldRecord(report_, *found, body, fieldOption_ != 0, last_);
  // Take unused A, unused B, used C and unused D. A waits; B deletes A and waits; C deletes B and
  // becomes the last; D finds a needed column in that place and is deleted at once.
  if (!keep) {
    if (lastDatabaseField_ && lastDatabaseField_->IsNeeded()) {
      // The record may name the same column again, so the pointer must go before the field does.
      if (found == lastDatabaseField_) lastDatabaseField_ = nullptr;
      DeleteField(report_, *found);
      return Step::Go;
    }
    if (lastDatabaseField_ && lastDatabaseField_ != found)
      DeleteField(report_, *lastDatabaseField_);
    lastDatabaseField_ = found;
    return Step::Go;
  }
  // With nothing waiting, a used column does not become the last one; a later unused column will
  // then wait in its turn.
  if (lastDatabaseField_ && lastDatabaseField_ != found && !lastDatabaseField_->IsNeeded()) {
    DeleteField(report_, *lastDatabaseField_);
    lastDatabaseField_ = found;
  }
  found->name = name;
  return Step::Go;
}

ReportLoader::Step ReportLoader::TotalField(ByteReader& body) {
  FieldRecord* made = NewStoredField(body);
  if (!made) {
    // The condition belonged to the dropped total and must not pass to the next one.
    pendingCondition_.reset();
    return Step::Go;
  }
  FieldRecord& field = *made;
  field.sourceIndex = body.I16();
  field.optionWord.Set(OptionBit::SourceIsId);
  field.typeWord.Set(TypeBit::FromRecord);
  field.stateByte.Set(StateBit::Total);
  const std::uint8_t kind = body.U8();
  // Checked before the cast, so that no kind beyond the last known one is stored.
  if (kind > static_cast<std::uint8_t>(TotalKind::Variance)) throw MalformedData{};
  field.total.kind = static_cast<TotalKind>(kind);
  field.total.resetLevel = body.U8();
  field.total.accumulationLevel = body.U8();
  field.name = Name(body.Text(body.Left()));
  if (pendingCondition_) {
    field.total.conditionKind = pendingCondition_->first;
    field.formula = std::move(pendingCondition_->second);
    pendingCondition_.reset();
  }
  // ResolveCalcFieldTable looks for the source just while the slot is unknown, so the slot is set
  // to that first. A source not read yet leaves it so, and Finish tries again.
  field.tableSlot = kUnknownSlot;
  ResolveCalcFieldTable(context_.formulas, field, false);
  return Step::Go;
}

ReportLoader::Step ReportLoader::TotalCondition(ByteReader& body) {
  const std::uint16_t kind = body.U16();
  body.Skip(1);
  std::string_view text = body.Text(body.Left());
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  pendingCondition_.emplace(kind, Name(text));
  return Step::Go;
}

// The record comes in several lengths, and a part is read when the length reaches it: flags at 0,
// font at 1, size at 3, width at 5, column at 7, option word at 9, format word at 11. With OEM
// texts there is no column and the option word is at 7. Shorter records give the options as one
// byte at 2.
ReportLoader::Step ReportLoader::Attributes(ByteReader& body) {
  ReportObject& object = Last();
  FieldRecord* field = last_.Field();
  const std::size_t length = body.Size();
  const auto wordAt = [&](std::size_t offset) { return ByteReader(body).Seek(offset).U16(); };
  // SourceIsId sits in the option word that is about to be replaced, yet it is the loader's own
  // note on `sourceIndex`. It is put back below, and a stored bit in its place is overruled.
  const bool keepsId = field && field->optionWord.Has(OptionBit::SourceIsId);
  object.objectFlags = Flags<ObjectFlag>::FromStored(body.U8());
  if (field) object.objectFlags.Set(ObjectFlag::Field);
  if (!report_.oemText) {
    if (length > 11 && field) {
      // Two bits survive from the field: with 0x0004 there and 0x0012 in the record the result is
      // 0x0014.
      const std::uint16_t kept = field->formatWord.Stored() & kRecord62KeptFormatBits;
      field->formatWord =
          Flags<FormatBit>::FromStored((wordAt(11) & ~kRecord62KeptFormatBits) | kept);
    }
    if (length > 9 && field) field->optionWord = Flags<OptionBit>::FromStored(wordAt(9));
    if (length > 7) object.column = wordAt(7);
  } else if (length > 7 && field) {
    field->optionWord = Flags<OptionBit>::FromStored(wordAt(7));
  }
  if (length > 5) object.width = wordAt(5);
  if (length > 3) object.fontSize = wordAt(3);
  // A record of one byte holds the flags alone; wrapping is then taken from the display format,
  // which was read with the field.
  if (length < 2 && field) {
    const bool wraps = field->Type() == ValueType::Text && field->displayFormat.IsWordWrapped();
    field->optionWord = Flags<OptionBit>::FromStored(wraps ? 1 : 0);
  }
  if (length >= 2) {
    object.fontIndex = ByteReader(body).Seek(1).U8();
    const std::size_t optionLimit = report_.oemText ? 7 : 9;
    if (field && length <= optionLimit) {
      field->optionWord = Flags<OptionBit>::FromStored(ByteReader(body).Seek(2).U8());
    }
  }
  if (!field) return Step::Go;
  field->optionWord.Set(OptionBit::SourceIsId, keepsId);

  // A field stored twice keeps one definition: the one that the record names.
  for (FieldRecord& other : report_.fields) {
    // The other field must carry the mark and match in name, table and value type. When both carry
    // it, the definition moves to the field just read; otherwise that field's own definition
    // stands.
    if (&other == field || !other.formatWord.Has(FormatBit::SharesDefinition)) continue;
    if (!SameFieldName(other.name, field->name) || other.tableSlot != field->tableSlot ||
        (other.typeWord & kValueTypeBits) != (field->typeWord & kValueTypeBits)) {
      continue;
    }
    if (field->formatWord.Has(FormatBit::SharesDefinition)) {
      field->formula = other.formula;
      field->code = other.code;
      field->description = other.description;
    }
    // No pointer may stay on the deleted field, and the loop ends after it because the list it
    // walks has changed.
    if (&other == lastDatabaseField_) lastDatabaseField_ = nullptr;
    DeleteField(report_, other);
    break;
  }
  return Step::Go;
}

ReportLoader::Step ReportLoader::Position(ByteReader& body) {
  ReportObject& object = Last();
  object.x = body.I16();
  // The record stores a width, while `endX` is the last unit covered: x 100 and width 50 give 149.
  object.endX = object.x + body.I16() - 1;
  object.column = body.I16();
  object.colourIndex = body.U8();
  return Step::Go;
}

ReportLoader::Step ReportLoader::FieldDescription(ByteReader& body) {
  FieldRecord* field = last_.Field();
  // The first description stays, including one taken over from a shared definition. After a text
  // or a dropped field the record has no effect.
  if (field && field->description.empty()) field->description = Name(body.Text(body.Left()));
  return Step::Go;
}

// The layout.

ReportLoader::Step ReportLoader::BandCodes(ByteReader& body) {
  // One byte for each line from the top. Fewer bytes leave the other lines as they were; more
  // bytes than lines count as damage.
  for (std::size_t line = 0; !body.AtEnd(); ++line) {
    Line(line).bandCode = static_cast<Band>(body.U8());
  }
  return Step::Go;
}

ReportLoader::Step ReportLoader::LineFlags(ByteReader& body) {
  for (std::size_t line = 0; !body.AtEnd(); ++line) {
    Line(line).lineFlags = Flags<LineFlag>::FromStored(body.U8());
  }
  return Step::Go;
}

ReportLoader::Step ReportLoader::LineCondition(ByteReader& body) {
  ReportLine& line = Line(body.U8());
  // Still a stored id; Finish looks up the field.
  line.conditionField = body.I16();
  return Step::Go;
}

ReportLoader::Step ReportLoader::LineTableSlot(ByteReader& body) {
  ReportLine& line = Line(body.U8());
  const std::optional<int> slot = TableSlotForFileId(report_, body.U8());
  if (!slot) throw MalformedData{};
  line.tableSlot = *slot;
  return Step::Go;
}

ReportLoader::Step ReportLoader::LineSpacing(ByteReader& body) {
  ReportLine& line = Line(body.U8());
  line.spacingKind = body.U8();
  line.spacing = body.I16();
  return Step::Go;
}

ReportLoader::Step ReportLoader::OldLineSpacing(ByteReader& body) {
  ReportLine& line = Line(body.U8());
  line.spacingKind = body.U8();
  line.spacing = body.I16();
  // A spacing of 15 with kind 2 is kept as 150; with kind 1 it stays 15.
  if (line.spacingKind >= kSpacingTimesTenFirst && line.spacingKind <= kSpacingTimesTenLast) {
    line.spacing *= kCellTenths;
  }
  return Step::Go;
}

ReportLoader::Step ReportLoader::SortKey(ByteReader& body) {
  // The `zdk::` is needed because the handler of the same name hides the type. The field is a
  // stored id until Finish, as it is in the groups.
  zdk::SortKey& key = report_.sortKeys[body.IndexBelow(kMaxSortKeys)];
  key.field = body.I16();
  key.ascending = body.U8() != 0;
  return Step::Go;
}

ReportLoader::Step ReportLoader::Group(ByteReader& body) {
  GroupLevel& level = report_.groups[body.IndexBelow(kMaxGroups)];
  level.field = body.I16();
  level.flags = Flags<GroupFlag>::FromStored(body.U8());
  return Step::Go;
}

TextObjectRecord& ReportLoader::NewText(ByteReader& body, std::uint8_t& style) {
  const int line = body.U8();
  const int column = body.U8();
  const std::size_t length = body.U8();
  style = body.U8();
  TextObjectRecord& text = CreateTextObject(report_);
  text.line = line;
  text.column = column;
  text.charWidth = static_cast<int>(length);
  if (HasOldFontStyles(report_)) {
    style = static_cast<std::uint8_t>((style & ~kOldStyleMask) | ConvertOldFontStyle(style));
  }
  // With style 0x1A, 26 / 8 - 1 gives font index 2, and the low three bits remain as style. A
  // style of 7 or less names no font, and the index stays as created.
  if (report_.version < kOldFontVersion && style > kOldStyleMask) {
    text.fontIndex = style / (1 << kOldFontShift) - 1;
    style &= kOldStyleMask;
  }
  text.attributes = FontAttributes::FromStored(style);
  last_.object = &text;
  return text;
}

ReportLoader::Step ReportLoader::Text(ByteReader& body) {
  std::uint8_t style = 0;
  // NewText reads past the length without handing it on, so a copy of the reader fetches it first.
  ByteReader lengthOf = body;
  lengthOf.Skip(2);
  const std::size_t length = lengthOf.U8();
  TextObjectRecord& text = NewText(body, style);
  text.format = kPlainTextFormat;
  // A body shorter than its stated length gives a shorter text, not an error.
  text.text = Name(body.Text(std::min(length, body.Left())));
  return Step::Go;
}

ReportLoader::Step ReportLoader::AlignedText(ByteReader& body) {
  std::uint8_t style = 0;
  ByteReader lengthOf = body;
  lengthOf.Skip(2);
  const std::size_t length = lengthOf.U8();
  TextObjectRecord& text = NewText(body, style);
  // The format byte stands between the style and the text, so it must be read before the bytes
  // left are counted.
  text.format = body.U8();
  text.text = Name(body.Text(std::min(length, body.Left())));
  return Step::Go;
}

ReportLoader::Step ReportLoader::LineBox(ByteReader& body) {
  LineBoxRecord box;
  box.objectFlags = Flags<ObjectFlag>::FromStored(body.U16());
  box.x = body.I16();
  box.column = body.I16();
  box.format = body.U8();
  box.height = body.I16();
  box.endX = box.x + body.I16() - 1;
  box.borders = Flags<BoxSide>::FromStored(body.U16());
  box.lineWidth = body.U8();
  box.hatch = body.U8();
  box.lineColour = body.U8();
  box.hatchColour = body.U8();
  box.fillColour = body.U8();
  box.line = body.U8();
  // Called for its check: a box on a line that does not exist must not reach the report.
  Line(static_cast<std::size_t>(box.line));
  report_.boxes.push_back(std::move(box));
  return Step::Go;
}

// A picture's size in hundredths of an inch, from tenths of a millimetre when `metric`, and in
// layout pixels.
void SizePicture(PictureRecord& picture, bool metric) {
  // The size is brought to hundredths of an inch first, since the pixel size below divides by 100:
  // 250 gives 2.5 times kLayoutPpi. The caller must have set `x`, from which `endX` is counted.
  if (metric) {
    picture.measuredWidth =
        ConvertMeasurePitch(picture.measuredWidth, WidthUnit::Hundredths, WidthUnit::Metric);
    picture.measuredHeight =
        ConvertMeasure(picture.measuredHeight, HeightUnit::Hundredths, HeightUnit::Metric);
  }
  picture.width = MulDiv(kLayoutPpi, picture.measuredWidth, kPercent);
  picture.height = MulDiv(kLayoutPpi, picture.measuredHeight, kPercent);
  picture.endX = picture.x + picture.width;
}

ReportLoader::Step ReportLoader::Picture(ByteReader& body) {
  PictureRecord& picture = report_.pictures.emplace_back();
  picture.objectFlags = Flags<ObjectFlag>::FromStored(kPictureObjectFlags);
  picture.x = body.I16();
  picture.column = body.I16();
  picture.format = body.U8();
  picture.measuredWidth = body.I16();
  picture.measuredHeight = body.I16();
  picture.shownPart.left = body.I16();
  picture.shownPart.top = body.I16();
  picture.shownPart.right = body.I16();
  picture.shownPart.bottom = body.I16();
  picture.scaling = static_cast<PictureScaling>(body.U8());
  picture.line = body.U8();
  const std::uint8_t locate = body.U8();
  picture.fileName = body.Text(body.Left());
  // A missing file is a matter for a warning; the picture stays in the report under its stored
  // name.
  LocatePictureFile(report_, picture.fileName, (locate & kSkipLibraryBit) != 0);
  // The size is in the report's own measure: the one its measure record gave, when that came
  // first, else the runtime's.
  SizePicture(picture, storedSystem_.value_or(report_.measureSystem) == MeasureSystem::Metric);
  Line(static_cast<std::size_t>(picture.line));
  return Step::Go;
}

ReportLoader::Step ReportLoader::CellPicture(ByteReader& body) {
  PictureRecord& picture = report_.pictures.emplace_back();
  picture.objectFlags = Flags<ObjectFlag>::FromStored(kPictureObjectFlags);
  picture.line = body.U8();
  const int cell = body.U8();
  body.Skip(3);
  const std::uint8_t locate = body.U8();
  picture.scaling = static_cast<PictureScaling>(body.U8());
  picture.measuredWidth = body.I16();
  body.Skip(2);
  picture.measuredHeight = body.I16();
  picture.fileName = body.Text(body.Left());
  LocatePictureFile(report_, picture.fileName, (locate & kSkipLibraryBit) != 0);
  constexpr std::uint8_t kMetricSizeBit = 0x02;
  picture.column = 0;
  // Provisional, so that SizePicture can set `endX`: cell 25 is 2.5 inches. Finish places the
  // picture anew from the cell number, by the design grid.
  picture.x = cell * kLayoutPpi / kCellTenths;
  // Kept by index, not by address, as more pictures may be appended.
  cellPictures_.emplace_back(report_.pictures.size() - 1, cell);
  picture.format = kPlainTextFormat;
  // This record gives its own measure in a bit, so the measure record plays no part in the size.
  SizePicture(picture, (locate & kMetricSizeBit) != 0);
  Line(static_cast<std::size_t>(picture.line));
  return Step::Go;
}

ReportLoader::Step ReportLoader::Grid(ByteReader& body) {
  designDpiX_ = body.I16();
  designDpiY_ = body.I16();
  report_.snapToGrid = body.U8() != 0;
  report_.gridLinesPerInch = body.U8();
  return Step::Go;
}

ReportLoader::Step ReportLoader::FontFace(ByteReader& body) {
  // Faces after the 199th are dropped; an object that refers to one keeps its face name unchanged.
  if (fontAtoms_.size() < kMaxFontAtoms) fontAtoms_.emplace_back(body.Text(body.Left()));
  return Step::Go;
}

ReportLoader::Step ReportLoader::Printer(ByteReader& body) {
  report_.printer.device = body.CountedText();
  report_.printer.driver = body.CountedText();
  report_.printer.port = body.Text(body.Left());
  // Runs over the objects read so far, so the fields, texts and faces have to come before this
  // record. An index outside the list leaves the name alone.
  const auto face = [&](ReportObject& object) {
    if (object.kind != ObjectKind::Field && object.kind != ObjectKind::Text) return;
    if (object.fontIndex >= 0 && object.fontIndex < std::ssize(fontAtoms_)) {
      object.faceName = fontAtoms_[object.fontIndex];
    }
  };
  ForEachReportObject(report_, face);
  fontAtoms_.clear();
  return Step::Go;
}

ReportLoader::Step ReportLoader::FontFile(ByteReader& body) {
  const std::string_view file = body.Text(body.Left());
  if (!file.empty()) report_.fontFile = file;
  return Step::Go;
}

ReportLoader::Step ReportLoader::MasterAlias(ByteReader& body) {
  std::optional<RelationSlot>& master = report_.tables[kMasterSlot];
  // Makes the slot when no record has made it yet, so that the alias has a place.
  if (!master) master.emplace();
  master->alias = Name(body.Text(body.Left()));
  return Step::Go;
}

[[noreturn]] void ReportFileError(std::string_view path, Status status) {
  FatalError(FormatText("%s: %s", {path, StatusCodeText(status)}));
}

// Finds the file, cuts it into blocks and makes a field of each block. Column records that follow
// look these fields up by name, so they must exist before the handler returns.
ReportLoader::Step ReportLoader::TextBlockFile(ByteReader& body) {
  const std::string name(body.CountedText());
  const std::string directory(body.Text(body.Left()));
  std::string path;
  const PathOverride applied = ApplyPathOverride(path, name, report_.job.paths.memo, {}, true);
  if (applied == PathOverride::TooLong) JobFailure(Message::BadParameter, {"RI_MEMO"});
  std::optional<std::string> content = os::ReadWholeFile(path);
  const bool overridden =
      applied == PathOverride::TableNamed || applied == PathOverride::DirectoryApplied;
  // The stored directory is a second choice, taken when the first path cannot be read and no
  // override decided it. A path set by an override is final.
  if (!content && !overridden && !directory.empty()) {
    std::string inDirectory(directory);
    if (inDirectory.back() != '\\' && inDirectory.back() != '/') inDirectory += '/';
    inDirectory += FilePartOf(path);
    // `path` changes just when the read succeeds, so an error still names the first path tried.
    if ((content = os::ReadWholeFile(inDirectory))) path = std::move(inDirectory);
  }
  if (!content) ReportFileError(path, Status::CannotOpenTextBlockFile);
  const TextBlockList blocks = ReadTextBlocks(*content, FilePartOf(path));
  if (blocks.status != Status::Ok) ReportFileError(path, blocks.status);
  for (const TextBlock& block : blocks.blocks) {
    CreateTextBlockField(report_, block.name, block.first, block.last);
  }
  report_.textBlockFile = path;
  // From here CurrentSlot answers with the text-block slot until Offer sees an accepted table
  // record.
  slotOverride_ = kTextBlockSlot;
  return Step::Go;
}

// The settings.

ReportLoader::Step ReportLoader::ShortPageRange(ByteReader& body) {
  report_.firstPage = body.U16();
  const std::int32_t last = body.U16();
  // A stored 9999 means no limit and becomes kLastPossiblePage; 9998 stays 9998.
  report_.lastPage = last == kAllPagesShort ? kLastPossiblePage : last;
  return Step::Go;
}

ReportLoader::Step ReportLoader::LongPageRange(ByteReader& body) {
  report_.firstPage = body.I32();
  report_.lastPage = body.I32();
  return Step::Go;
}

ReportLoader::Step ReportLoader::OutputSettings(ByteReader& body) {
  OutputSettingsRecord record;
  record.copies = body.U8();
  record.options = body.U8();
  record.outputKind = body.U8();
  record.exportFormat = body.U8();
  // Up to version 7.0 the file name fills the rest of the record; later it is counted.
  const bool counted = report_.version > kCountedOutputFileVersion ||
                       (report_.version == kCountedOutputFileVersion && report_.subVersion > 0);
  if (!body.AtEnd()) {
    record.outputFile = std::string(counted ? body.CountedText() : body.Text(body.Left()));
  }
  ApplyOutputSettings(report_, record);
  return Step::Go;
}

ReportLoader::Step ReportLoader::Selection(ByteReader& body) {
  const Inclusion inclusion = report_.job.inclusion;
  // With the other choices the stored selection is passed over and `criteria` keeps what it had.
  if (inclusion == Inclusion::Stored || inclusion == Inclusion::AskFromStored) {
    report_.criteria = body.Rest();
  }
  return Step::Go;
}

ReportLoader::Step ReportLoader::NumberFormat(ByteReader& body) {
  FormatSettings& formats = report_.formats;
  formats.decimalSeparator = static_cast<char>(body.U8());
  formats.thousandSeparator = static_cast<char>(body.U8());
  formats.formatByte3 = body.U8();
  constexpr std::size_t kSignOffset = 6;
  // The sign is at offset 6; a record of six bytes or fewer leaves the negative format as it is.
  if (body.Size() > kSignOffset) {
    formats.negativeFormat = ByteReader(body).Seek(kSignOffset).U8() == '-' ? 1 : 0;
  }
  return Step::Go;
}

ReportLoader::Step ReportLoader::Currency(ByteReader& body) {
  const int position = body.U8();
  constexpr int kAfterBit = 1;  // positions 1 and 3 put the text after the number
  report_.formats.currencyBefore = (position & kAfterBit) == 0;
  report_.formats.currencyText = Name(body.Text(body.Left()));
  return Step::Go;
}

ReportLoader::Step ReportLoader::TrueText(ByteReader& body) {
  report_.formats.trueText = Name(body.Text(body.Left()));
  return Step::Go;
}

ReportLoader::Step ReportLoader::FalseText(ByteReader& body) {
  report_.formats.falseText = Name(body.Text(body.Left()));
  return Step::Go;
}

ReportLoader::Step ReportLoader::NationalFormats(ByteReader& body) {
  FormatSettings& formats = report_.formats;
  // Sets the same separators as a NumberFormat record; the later of the two in the stream wins.
  formats.decimalSeparator = static_cast<char>(body.U8());
  formats.thousandSeparator = static_cast<char>(body.U8());
  formats.negativeFormat = body.U8();
  formats.longDateFormat = body.CountedText();
  formats.shortDateFormat = body.CountedText();
  return Step::Go;
}

ReportLoader::Step ReportLoader::PrintDetails(ByteReader& body) {
  report_.print.printDetails = (body.U8() & kPrintDetailsBit) != 0;
  return Step::Go;
}

ReportLoader::Step ReportLoader::OldPrintOptions(ByteReader& body) {
  const std::uint8_t bits = body.U8();
  // Bits 0x0D, for instance, give font bits 1, landscape and the vertical flag. That flag waits
  // for Finish, because texts may still follow; PrintOptions puts the same bit in a setting
  // instead.
  report_.print.fontBits = bits & kFontBitsMask;
  report_.print.landscape = (bits & kLandscapeBit) != 0;
  verticalFlag_ = (bits & kVerticalOptionBit) != 0;
  return Step::Go;
}

ReportLoader::Step ReportLoader::PrintOptions(ByteReader& body) {
  const std::uint8_t bits = body.U8();
  report_.print.fontBits = bits & kFontBitsMask;
  report_.print.landscape = (bits & kLandscapeBit) != 0;
  report_.print.setting36 = (bits & kVerticalOptionBit) != 0;
  return Step::Go;
}

ReportLoader::Step ReportLoader::FieldOption(ByteReader& body) {
  const int option = body.U8();
  const Inclusion inclusion = report_.job.inclusion;
  // A job that picks records in its own way may name fields that the stored report does not use,
  // so none are dropped for it. Field records read before this one are not affected.
  const bool jobChoosesRecords = !report_.job.filter.empty() || inclusion == Inclusion::AskAfresh ||
                                 inclusion == Inclusion::Filter ||
                                 inclusion == Inclusion::AskFromStored;
  fieldOption_ = jobChoosesRecords ? 0 : option;
  return Step::Go;
}

ReportLoader::Step ReportLoader::DetailOptions(ByteReader& body) {
  PrintSettingsBlock& print = report_.print;
  print.setting38 = body.U8() != 0;
  if (body.Size() > 1) {
    print.pageMeasure12 = body.U8();
    print.setting48 = body.U8() != 0;
    print.setting50 = body.U8();
  }
  constexpr std::size_t kWideFixedHeight = 4;
  // The 16-bit height replaces the byte read above, which could hold 255 at most.
  if (body.Size() > kWideFixedHeight) print.pageMeasure12 = ByteReader(body).Seek(4).U16();
  return Step::Go;
}

ReportLoader::Step ReportLoader::PageUnits(ByteReader& body) {
  const std::string_view bytes = body.Rest();
  const std::string_view codes = bytes.substr(0, kPageUnitCodes);
  const std::vector<std::uint8_t> units(codes.begin(), codes.end());
  ApplyPageSettingUnits(report_, units, layoutFlag_);
  return Step::Go;
}

ReportLoader::Step ReportLoader::PageHeight(ByteReader& body) {
  report_.print.linesPerInch = body.U8();
  report_.print.pageHeight = body.I16();
  return Step::Go;
}

void ReportLoader::ReadMargins(ByteReader& body) {
  PrintSettingsBlock& print = report_.print;
  constexpr std::size_t kPitchAfter = 8;
  constexpr std::size_t kWidthAfter = 10;
  constexpr int kDefaultPitch = 10;
  // The first four values take 8 bytes. A longer record goes on with the pitch, which is 10
  // otherwise; one of more than 10 bytes has a page width too, and without it the width is left as
  // it is.
  const std::size_t length = body.Size();
  print.topMargin = body.I16();
  print.bottomMargin = body.I16();
  print.leftMargin = body.I16();
  print.pageMeasure6 = body.I16();
  report_.pitch = length > kPitchAfter ? body.I16() : kDefaultPitch;
  if (length > kWidthAfter) print.pageWidth = body.I16();
}

ReportLoader::Step ReportLoader::OldMargins(ByteReader& body) {
  ReadMargins(body);
  return Step::Go;
}

ReportLoader::Step ReportLoader::Margins(ByteReader& body) {
  ReadMargins(body);
  // Tells a PageUnits record further on that this form of margins was read.
  layoutFlag_ = false;
  return Step::Go;
}

ReportLoader::Step ReportLoader::Labels(ByteReader& body) {
  PrintSettingsBlock& print = report_.print;
  constexpr std::size_t kFullLabels = 4;
  constexpr std::size_t kSnakingAfter = 9;
  print.labelsAcross = body.U8();
  print.labelPitch = body.I16();
  // The short form holds the labels across and the pitch alone. The rest is set outright, so that
  // nothing from before survives.
  if (body.Size() < kFullLabels) {
    report_.labelCountField = kNoField;
    print.labelsDown = 1;
    print.summaryOwnPages = false;
    print.setting52 = 1;
    return Step::Go;
  }
  report_.labelCountField = body.I16();
  const int down = body.I16();
  print.labelsDown = down == 0 ? 1 : down;
  print.summaryOwnPages = body.U8() != 0;
  // The values up to here take 8 bytes, so the ninth is this setting; without it the old value
  // stays.
  if (body.Size() >= kSnakingAfter) print.setting52 = body.U8();
  return Step::Go;
}

ReportLoader::Step ReportLoader::Copies(ByteReader& body) {
  report_.print.copies = body.U16();
  return Step::Go;
}

ReportLoader::Step ReportLoader::CharacterSet(ByteReader& body) {
  report_.ansiMemos = body.U8() != 0;
  return Step::Go;
}

ReportLoader::Step ReportLoader::TextExport(ByteReader& body) {
  report_.exports.kind = static_cast<ExportKind>(body.U8());
  report_.exports.text.band = static_cast<Band>(body.U8());
  if (report_.version >= kExportNameVersion) body.Skip(1);
  report_.exports.text.file = body.Text(body.Left());
  return Step::Go;
}

void ReportLoader::ReadDataExport(ByteReader& body, ExportKind kind) {
  // The kind comes from the record, while the target filled depends on the record's type. Of
  // several export records the last one read sets the kind.
  report_.exports.kind = static_cast<ExportKind>(body.U8());
  ExportTarget& target = report_.exports.Target(kind);
  target.band = static_cast<Band>(body.U8());
  target.file = body.Text(body.Left());
}

ReportLoader::Step ReportLoader::XbaseExport(ByteReader& body) {
  ReadDataExport(body, ExportKind::Xbase);
  return Step::Go;
}

ReportLoader::Step ReportLoader::WorksheetExport(ByteReader& body) {
  ReadDataExport(body, ExportKind::Worksheet);
  return Step::Go;
}

ReportLoader::Step ReportLoader::ExportType(ByteReader& body) {
  StoredExportType& type = report_.exportTypes.emplace_back();
  type.showValue = body.U8();
  body.Skip(1);
  type.name = body.Text();
  type.path = body.Text();
  type.opaqueData = body.Rest();
  return Step::Go;
}

ReportLoader::Step ReportLoader::MeasureSystemRecord(ByteReader& body) {
  storedSystem_ = body.U8() == static_cast<int>(MeasureSystem::Inch) ? MeasureSystem::Inch
                                                                     : MeasureSystem::Metric;
  if (body.Left() >= 2) report_.paperSize = body.U16();
  return Step::Go;
}

ReportLoader::Step ReportLoader::NotRunnable(ByteReader& body) {
  if (body.U16() != 0) FatalError(Message::ReportNotRunnable);
  return Step::Go;
}

// The finishing pass.

template <typename Table>
void ResolveTableIds(const Report& report, Table& table) {
  // An id that matches no field, or matches a placeholder, becomes kNoField before
  // EndAtFirstUnused looks at the table.
  for (auto& entry : table) {
    entry.field = FieldIndexOfId(report, entry.field);
    const FieldRecord* field = report.fields.FieldByIndex(entry.field);
    if (!field || field->IsPlaceholder()) entry.field = kNoField;
  }
  EndAtFirstUnused(table);
}

// A picture's place and size were taken in layout pixels while it was read, before the report's
// pitch and grid were known; it is placed in design units like every other object, so that it
// prints where and as large as the report says whatever the grid.
void ReportLoader::SizePicturesInDesignUnits() {
  const DesignGrid grid(report_);
  for (const auto& [index, cell] : cellPictures_) {
    // Cell 25 lands at 2.5 times the design units per inch, replacing the pixel position set on
    // reading.
    report_.pictures[index].x = MulDiv(cell, grid.DesignPerInchX(), kCellTenths);
  }
  for (PictureRecord& picture : report_.pictures) {
    // A picture 2 inches wide has 2 * kLayoutPpi before and 2 * DesignPerInchX() after; a second
    // run would scale it again. `endX` comes last, from the new `x` and width.
    picture.width = MulDiv(picture.width, grid.DesignPerInchX(), kLayoutPpi);
    picture.height = MulDiv(picture.height, grid.DesignPerInchY(), kLayoutPpi);
    picture.endX = picture.x + picture.width;
  }
}

// Runs once, at the end record, when the stored fields are all known. The steps lean on each
// other: units are converted first, fields are settled before the ids elsewhere become indexes,
// and evaluation lists, selection and names are worked out on those. Positions come late because
// they need the converted margins.
void ReportLoader::Finish() {
  const FormulaScope& scope = context_.formulas;
  if (storedSystem_) {
    ConvertPictureUnits(report_, *storedSystem_, report_.measureSystem);
    ConvertPageSettingUnits(report_, *storedSystem_, report_.measureSystem);
    ConvertLineUnits(report_, *storedSystem_, report_.measureSystem);
  }
  // Set here and not on reading the version: Attributes chooses its offsets by this flag, so an
  // earlier change would make it read the records of these versions differently.
  if (report_.version < kOemVersion) report_.oemText = true;
  if (verticalFlag_) {
    for (auto& text : report_.texts) text->objectFlags.Set(ObjectFlag::StartsRun);
    // Fields take the mark in reports before version 4 alone; texts take it in any version that
    // has the old option bit.
    if (report_.version < kOldFontVersion) {
      for (FieldRecord& field : report_.fields) field.objectFlags.Set(ObjectFlag::StartsRun);
    }
  }

  // There is no step forward after a deletion, since the next field has moved into the place: when
  // field 2 goes, field 3 becomes 2 and must be looked at too.
  for (int index = 0; index < report_.fields.Count();) {
    FieldRecord& field = report_.fields[index];
    bool kept = true;
    if (field.typeWord.Has(TypeBit::Derived)) {
      // A derived field cannot stand without its source and is deleted without a warning.
      if (ResolveBaseFieldIndex(report_, field)) {
        const FieldRecord& base = report_.fields[field.sourceIndex];
        field.tableSlot = base.tableSlot;
        field.name = base.name;
      } else {
        DeleteField(report_, field);
        kept = false;
      }
    } else if (field.typeWord.Has(TypeBit::Calculated)) {
      // The last try for what failed on reading. Later fields are there now, so a failure is final
      // and the field is dropped.
      kept = CompileLoadedFormula(scope, field, true);
    } else if (field.stateByte.Has(StateBit::Total)) {
      kept = ResolveCalcFieldTable(scope, field, true);
    }
    if (kept) ++index;
  }
  // Sources are indexes by now; a flag left set would have them looked up as ids again.
  for (FieldRecord& field : report_.fields) field.optionWord.Clear(OptionBit::SourceIsId);

  // Done after the loop above, as an index found earlier could be shifted by a deletion.
  ResolveTableIds(report_, report_.sortKeys);
  ResolveTableIds(report_, report_.groups);
  for (ReportLine& line : report_.lines) {
    // Lines from the end mark on keep whatever id they hold.
    if (line.bandCode == Band::End) break;
    line.conditionField = FieldIndexOfId(report_, line.conditionField);
  }
  report_.labelCountField = FieldIndexOfId(report_, report_.labelCountField);
  const FieldRecord* labels = report_.fields.FieldByIndex(report_.labelCountField);
  if (!labels || labels->Type() != ValueType::Number) report_.labelCountField = kNoField;
  // The layout's references are indexes from here on; LoadReportDefinition set the flag before the
  // first record.
  report_.layoutHoldsFieldIds = false;

  if (FieldRecord* looping = BuildEvaluationLists(scope, CompiledCodeAnalyzer(scope))) {
    FatalWarningWithValue(Message::BadFormula, looping->name);
  }
  // A field missing from the selection is fatal, while a sort key without its field is just given
  // up.
  if (!report_.criteria.empty() && !ResolveCriteriaFieldIds(report_, report_.criteria)) {
    FatalWarning(Message::SelectionFieldMissing);
  }
  ValidateRunSetupOrFail(report_, nullptr);
  ResolveDuplicateNames(report_, std::nullopt, CompilerNameScanner(scope));

  for (FieldRecord& field : report_.fields) {
    field.previousWanted = 0;
    field.hasPreviousValue = false;
  }
  if (report_.version < kOldFontVersion) ApplyOldSummaryOption(report_);

  // A character-cell layout: each object stands in its cell of its line.
  if (report_.oemText || (report_.version == kOemVersion && report_.subVersion == 0)) {
    const DesignGrid grid(report_);
    // The margin was converted to the runtime's measure near the top, so it is turned from that
    // into hundredths of an inch, not from the stored system.
    const int margin =
        InchX(ConvertMeasurePitch(report_.print.leftMargin, WidthUnit::Hundredths,
                                  WidthUnitOf(report_.measureSystem), report_.pitch));
    const auto place = [&](ReportObject& object) {
      object.x = grid.CellsToDots(object.column) + margin;
      object.verticalOffset = 0;
    };
    for (FieldRecord& field : report_.fields) place(field);
    for (auto& text : report_.texts) place(*text);
  } else if (designDpiX_ > 0 && designDpiY_ > 0) {
    ScaleObjectsToScreen(report_, designDpiX_, designDpiY_);
  }
  SizePicturesInDesignUnits();

  CreateSelectionField(scope);
  TranslateListedFieldsToSql(scope);
  // A calculated field that links tables needs SQL text. The check has to follow the translation
  // just done; an empty text after it ends the load.
  for (const FieldRecord& field : report_.fields) {
    if (field.IsCalculated() && field.typeWord.Has(TypeBit::LinkField) && field.sqlText.empty()) {
      FatalWarningWithValue(Message::LinkFieldNotInSql, field.name);
    }
  }
}

}  // namespace

LoadResult LoadReportDefinition(LoadContext& context, LibraryFile& library,
                                std::uint32_t firstChunk, bool keepSourceName) {
  // Set before the first record, since references are read as stored ids. Finish clears it, so
  // after a failed load it stays set.
  context.report.layoutHoldsFieldIds = true;
  ReportLoader loader(context);
  return loader.Load(library, firstChunk, keepSourceName);
}

void LoadSelectedReport(LoadContext& context, LibraryFile& library, std::uint32_t firstChunk,
                        std::string_view reportName) {
  // The data source already in the report is kept. FatalError does not return, which is why the
  // cases that call it have no `break`.
  switch (LoadReportDefinition(context, library, firstChunk, true)) {
    case LoadResult::Loaded:
      return;
    case LoadResult::Refused:
      FatalError(Message::UnsupportedReport);
    case LoadResult::LibraryFailed:
      FatalError(Message::CannotReadReport, {LibraryErrorText(library.State()), reportName});
    case LoadResult::Damaged:
      FatalError(Message::DamagedReport);
  }
}

}  // namespace zdk
