/*
 * Turns stored field data into live fields and settles what they refer to. The compile and resolve
 * functions can be called while records are still arriving, with `dropBad` off, and again with it
 * on once the fields are there; a formula with code or a source that is already an index is not
 * redone. Deletion goes through DropField, after which the field reference is dead.
 * LocatePictureFile stands apart and searches the disk for a picture.
 */
#include "engine/load/field_records.h"

#include "base/messages.h"
#include "engine/run/run_preparation.h"
#include "expr/compile.h"
#include "expr/type_pass.h"
#include "model/field_editing.h"
#include "platform/os/file.h"

namespace zdk {
namespace {

constexpr std::uint16_t kStoredKindInversion = 0x8000;

// From this version on (and from 3.1) a report stores fields that it does not use, marked so.
constexpr int kUnusedMarkVersion = 4;
constexpr int kUnusedMarkOldVersion = 3;
constexpr int kUnusedMarkOldSubVersion = 1;

// Reports before this version keep a font index in the font byte.
constexpr int kFontInStyleVersion = 4;
// Reports before this version, and its first release, store old style codes.
constexpr int kNewStyleVersion = 7;

constexpr std::uint8_t kOldStyleMask = 0x07;
constexpr std::uint8_t kOldFontShift = 3;
constexpr std::uint8_t kOldFontMask = 0x0F;  // bits 3 to 6
constexpr std::uint8_t kTopBit = 0x80;

// A text format that wraps, and the format that a text field stored with it is given.
constexpr std::uint16_t kWrapFormatMask = 0x0FF0;
constexpr std::uint16_t kWrapFormatCode = 0x0040;
constexpr std::uint16_t kWrappedTextFormat = 320;

// Which bits of the field's kind a formula's result must agree with.
constexpr std::uint16_t kFieldKindMask = 0x2BCF;
// Together with kDefinedCalculated these two masks make up kFieldKindMask: 0x0047 | 0x2B00 |
// 0x0088 = 0x2BCF. A result bit added here must be added there too, or formulas with that bit
// would not match their fields.
constexpr std::uint16_t kResultLowMask = 0x0047;
constexpr std::uint16_t kResultHighMask = 0x2B00;
constexpr std::uint16_t kDefinedCalculated = 0x0088;
constexpr std::uint16_t kConditionKindMask = 0x2304;
constexpr std::uint16_t kAfterTotalsBit = 0x0040;

constexpr TypeWord kOrderedKinds{TypeBit::Number, TypeBit::Logical, TypeBit::Date};

// The warning comes first because it reads the name from the field that DeleteField removes. A
// field the run does not need goes silently.
void DropField(Report& report, FieldRecord& field, Message message) {
  if (field.IsNeeded()) WarningBoxIn(nullptr, message, {field.name});
  DeleteField(report, field);
}

}  // namespace

bool HasOldFontStyles(const Report& report) {
  return report.version < kNewStyleVersion ||
         (report.version == kNewStyleVersion && report.subVersion == 0);
}

bool ConvertFieldRecord(Report& report, FieldRecord& field, ByteReader& attributes, bool skipUnused,
                        LoadedObject& last) {
  const int storedId = attributes.I16();
  field.typeWord = TypeWord::FromStored(attributes.U16() ^ kStoredKindInversion);
  const bool marksUnused =
      report.version >= kUnusedMarkVersion ||
      (report.version == kUnusedMarkOldVersion && report.subVersion >= kUnusedMarkOldSubVersion);
  if (marksUnused && skipUnused && !field.IsNeeded()) {
    last.object = nullptr;
    // Id and type word took 4 of the 13 bytes. Skipping the other 9 leaves the reader at the same
    // place as a full read.
    attributes.Skip(9);
    return false;
  }

  field.storedId = storedId;
  field.previousWanted = 0;
  field.stateByte = Flags<StateBit>::FromStored(attributes.U8());
  attributes.Skip(1);
  field.displayFormat.word = attributes.U16();
  // A format word of 0x0043, for example, masks to 0x0040 and becomes 320. Numbers, logicals and
  // dates keep their word, whatever those bits hold.
  if (!field.typeWord.HasAny(kOrderedKinds) &&
      (field.displayFormat.word & kWrapFormatMask) == kWrapFormatCode) {
    field.displayFormat.word = kWrappedTextFormat;
  }

  field.line = attributes.U8();
  field.column = attributes.U8();
  std::uint8_t style = attributes.U8();
  if (HasOldFontStyles(report)) {
    style = static_cast<std::uint8_t>((style & ~kOldStyleMask) | ConvertOldFontStyle(style));
  }
  field.objectFlags = ObjectFlag::Field;
  field.fontIndex = 0;
  if (report.version < kFontInStyleVersion) {
    style &= ~kTopBit;
    // A stored style of 0x1A has 3 in these bits, so the font index is 2. With 0 there no font is
    // named and the index stays 0.
    const int font = style >> kOldFontShift & kOldFontMask;
    if (font != 0) {
      field.fontIndex = font - 1;
      style &= kOldStyleMask;
    }
    // These reports store no option word: a text that wraps is measured by its width, as the
    // short attribute record of the same reports says. A column keeps its other marks.
    field.optionWord.Set(OptionBit::WidthInInches, !field.typeWord.HasAny(kOrderedKinds) &&
                                                       field.displayFormat.IsWordWrapped());
  }
  field.attributes = FontAttributes::FromStored(style & kOldStyleMask);

  last.object = &field;
  field.charWidth = attributes.U8();
  field.decimals = attributes.U8();
  return true;
}

int FieldIndexOfId(const Report& report, int id) {
  if (id == kNoField) return kNoField;
  for (const FieldRecord& field : report.fields) {
    if (field.storedId == id) return field.index;
  }
  return kNoField;
}

bool ResolveBaseFieldIndex(Report& report, FieldRecord& field) {
  if (!field.optionWord.Has(OptionBit::SourceIsId)) {
    // A stored index must name another field of the report.
    return field.sourceIndex >= 0 && field.sourceIndex < report.fields.Count() &&
           field.sourceIndex != field.index;
  }
  // A failed lookup changes nothing, so the call can be repeated when more fields have been read.
  // After a success the flag is gone and a further call just checks the index.
  const int index = FieldIndexOfId(report, field.sourceIndex);
  if (index == kNoField) return false;
  field.sourceIndex = index;
  field.optionWord.Clear(OptionBit::SourceIsId);
  return true;
}

bool CompileLoadedFormula(const FormulaScope& scope, FieldRecord& field, bool dropBad) {
  if (!field.code.empty()) return true;
  CompileResult result = CompileExpression(scope, field.formula, &field, CompileMode::Loaded);
  // A result type of 0x0001, say, asks for 0x0089 in the field's masked type word.
  const std::uint16_t wanted = (result.resultType.Stored() & kResultLowMask) | kDefinedCalculated |
                               (result.resultType.Stored() & kResultHighMask);
  if (!result || (field.typeWord.Stored() & kFieldKindMask) != wanted) {
    if (dropBad) {
      DropField(scope.report, field, Message::BadFormula);
      return false;
    }
    // Without `dropBad` a failure stays quiet: the formula may name a field that is read later,
    // and the empty code makes the next call compile it again.
    return true;
  }
  // The text grows by `nameGrowth` blanks. The test for code at the top keeps a second call from
  // adding them again.
  field.formula.resize(field.formula.size() + result.nameGrowth, ' ');
  field.code = std::move(result.code);
  InferFieldTypeKeepFormat(scope, field);
  return true;
}

bool CompileTotalCondition(const FormulaScope& scope, FieldRecord& field, bool dropBad) {
  if (field.formula.empty() || !field.code.empty()) return true;
  CompileResult result = CompileExpression(scope, field.formula, &field, CompileMode::Loaded);
  const std::uint16_t kind = result.resultType.Stored();
  // The result must agree with the stored kind in the bits of 0x2304 and must not carry 0x0040,
  // whatever the stored kind has there.
  if (!result || (kind & kConditionKindMask) != (field.total.conditionKind & kConditionKindMask) ||
      (kind & kAfterTotalsBit) != 0) {
    if (dropBad) {
      DropField(scope.report, field, Message::BadTotalCondition);
      return false;
    }
    return true;
  }
  field.formula.resize(field.formula.size() + result.nameGrowth, ' ');
  field.code = std::move(result.code);
  return true;
}

bool ResolveCalcFieldTable(const FormulaScope& scope, FieldRecord& field, bool dropBad) {
  Report& report = scope.report;
  // A known slot skips the search for the source but not the condition, which may still lack its
  // code.
  if (field.tableSlot == kUnknownSlot) {
    const bool resolved = ResolveBaseFieldIndex(report, field);
    const FieldRecord* base = resolved ? report.fields.FieldByIndex(field.sourceIndex) : nullptr;
    if (!base || base->IsPlaceholder()) {
      if (dropBad) {
        DropField(report, field, Message::TotalSourceMissing);
        return false;
      }
    } else {
      field.tableSlot = base->tableSlot == kConstantSlot ? kRunSlot : base->tableSlot;
    }
  }
  return CompileTotalCondition(scope, field, dropBad);
}

namespace {

// What follows the last separator of a stored path, which may be a directory or a drive.
std::string_view FilePart(std::string_view path) {
  // `C:logo.bmp` gives `logo.bmp`. The colon is a separator here but not in DirectoryPart, where
  // the same path has an empty directory.
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view DirectoryPart(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string Joined(std::string_view directory, std::string_view file) {
  while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) {
    directory.remove_suffix(1);
  }
  return std::string(directory) + "/" + std::string(file);
}

}  // namespace

bool LocatePictureFile(const Report& report, std::string& name, bool skipLibrary) {
  // `file` points into `name`, so `name` may be replaced just before a return but not earlier; the
  // warning at the end still reads the view.
  const std::string_view file = FilePart(name);
  std::string besideLibrary;
  if (!skipLibrary) {
    const std::string_view directory = DirectoryPart(report.job.paths.library);
    besideLibrary = directory.empty() ? std::string(file) : Joined(directory, file);
    if (os::FileExists(besideLibrary)) {
      name = besideLibrary;
      return true;
    }
  }
  // The comparison saves testing the path tried beside the library a second time.
  if (name != besideLibrary && os::FileExists(name)) return true;
  const std::string& pictures = report.settings.pictureDirectory;
  if (!pictures.empty()) {
    std::string candidate = Joined(pictures, file);
    if (os::FileExists(candidate)) {
      name = std::move(candidate);
      return true;
    }
  }
  WarningBoxIn(nullptr, Message::PictureMissing, {file});
  return false;
}

}  // namespace zdk
