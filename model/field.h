// A field of a report: a column, a calculated field, a total, a text block, or a further placement
// of one of these (a derived field).

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_value.h"
#include "model/report_object.h"
#include "platform/os/code_page.h"

namespace zdk {

constexpr int kNoField = -1;
constexpr std::size_t kMaxFieldName = 42;
constexpr std::size_t kComparedNameLength = 40;  // names that agree this far are the same

// Whether two field names are the same, whatever their letter case.
inline bool SameFieldName(std::string_view first, std::string_view second) {
  return os::EqualNoCase(first.substr(0, kComparedNameLength),
                         second.substr(0, kComparedNameLength));
}

// Where a total resets or accumulates: a group level from 0 to 7, or one of these.
using Level = std::uint8_t;
constexpr Level kEveryRecord = 252;
constexpr Level kNoLevel = 253;
constexpr Level kPageLevel = 254;
constexpr Level kReportLevel = 255;

constexpr bool IsGroupLevel(Level level) { return level < 8; }

// What a field belongs to: a table from 0 (the master) to 99, or one of these.
constexpr int kMaxTables = 100;
constexpr int kMasterSlot = 0;
constexpr int kExcludedSlot = 240;
constexpr int kTextBlockSlot = 252;
constexpr int kUnknownSlot = 253;
constexpr int kRunSlot = 254;       // changes during the run without depending on a table
constexpr int kConstantSlot = 255;  // the same for the whole report

constexpr bool IsTableSlot(int slot) { return slot >= 0 && slot < kMaxTables; }

enum class TypeBit : std::uint16_t {
  UsesPrevious = 0x0001,
  Derived = 0x0002,
  Number = 0x0004,
  Calculated = 0x0008,
  // Two scratch bits. Each procedure that sets one clears it again before it returns, since each
  // has several uses: see the names below.
  ScratchMark = 0x0010,
  DeleteMark = 0x0020,
  AfterTotals = 0x0040,
  FromRecord = 0x0080,  // defined by the report, not by a table
  Logical = 0x0100,
  Date = 0x0200,
  UsesRecordNumber = 0x0400,
  UsesPageNumber = 0x0800,
  LinkField = 0x1000,
  Memo = 0x2000,
  KeepsPrevious = 0x4000,
  Needed = 0x8000,
};
using TypeWord = Flags<TypeBit>;

// The uses of the scratch bits.
constexpr TypeBit kDependencyRoot = TypeBit::ScratchMark;  // while dependent fields are deleted
constexpr TypeBit kPlacedMark = TypeBit::ScratchMark;      // while the evaluation lists are built
constexpr TypeBit kWasNeeded = TypeBit::ScratchMark;       // while a run activates a field
constexpr TypeBit kDependencyMark = TypeBit::DeleteMark;   // while needs are propagated

constexpr TypeWord kValueTypeBits{TypeBit::Number, TypeBit::Logical, TypeBit::Date, TypeBit::Memo};
constexpr TypeWord kDependenceBits{TypeBit::UsesPrevious, TypeBit::AfterTotals,
                                   TypeBit::UsesRecordNumber, TypeBit::UsesPageNumber};

constexpr TypeWord TypeWordOf(ValueType type) { return static_cast<TypeBit>(type); }

constexpr ValueType ValueTypeOf(TypeWord word) {
  if (word.Has(TypeBit::Number)) return ValueType::Number;
  if (word.Has(TypeBit::Logical)) return ValueType::Logical;
  if (word.Has(TypeBit::Date)) return ValueType::Date;
  return word.Has(TypeBit::Memo) ? ValueType::Memo : ValueType::Text;
}

enum class OptionBit : std::uint16_t {
  WidthInInches = 0x0001,
  NoLookAheadEvaluation = 0x0002,
  WidthInMetric = 0x0004,
  DescribesCriteria = 0x0008,
  Captured = 0x0010,  // by a level record
  MixedLevels = 0x0020,
  PageLevel = 0x0040,
  SourceIsId = 0x0080,  // sourceIndex is still a stored id
  Placeholder = 0x0100,
  FixedLength = 0x0200,
  UsedByCriteria = 0x0800,
  LookAheadCopy = 0x2000,
  FromDataSource = 0x4000,  // SQLEXP: the engine never evaluates it
  DependsOnSql = 0x8000,
};

enum class FormatBit : std::uint16_t {
  SharesDefinition = 0x01,
  HiddenFromSelection = 0x02,
  HiddenFromLists = 0x04,
};

enum class StateBit : std::uint8_t {
  ColumnOnly = 0x01,  // not placed on the page
  Total = 0x02,
  GroupValuePrinted = 0x04,
  Null = 0x08,  // the column had no value in the row fetched last
  LookAhead = 0x10,
  NoResult = 0x20,
  SelfReferencing = 0x40,
};

// How a value is shown. The meaning of the four half-bytes depends on the value type.
struct DisplayFormat {
  static constexpr std::uint16_t kText = 0x0011;
  static constexpr std::uint16_t kWrappedText = 0x0140;
  static constexpr std::uint16_t kNumber = 0x3005;
  static constexpr std::uint16_t kCurrency = 0x3006;
  static constexpr std::uint16_t kCommaNumber = 0x3007;
  static constexpr std::uint16_t kDate = 0xA100;

  std::uint16_t word = 0;

  constexpr int Nibble(int index) const { return word >> (4 * index) & 0xF; }

  // Numbers.
  constexpr int Code() const { return Nibble(0); }
  constexpr bool ZeroIsNoValue() const { return (word & 0x0200) != 0; }

  // Dates.
  constexpr int DateCode() const { return word & 0xF00F; }
  constexpr bool HasFullYear() const { return Nibble(1) != 0; }

  // Texts, logicals and memos.
  constexpr bool IsWordWrapped() const { return Nibble(1) == 4; }
};

enum class TotalKind : std::uint8_t { Count, Sum, Average, Minimum, Maximum, Deviation, Variance };

// Byte code, which the expression layer writes and reads. Empty for a formula that did not
// compile.
using CompiledCode = std::string;

// What the data source says of the column behind a field, and where a fetched value lands. The
// data layer writes these.
struct ColumnDescription {
  int columnClass = 0;
  int sqlType = 0;
  int precision = 0;
  int scale = 0;
  std::int32_t columnLength = 0;
  std::int32_t lengthSlot = 0;  // the length or null indicator of the value fetched last
  std::string fetchBuffer;
};

struct TotalDefinition {
  TotalKind kind = TotalKind::Count;
  Level resetLevel = kReportLevel;
  // 0 to 7: accumulates only on records that start a group of that level; kEveryRecord and above:
  // on every record.
  Level accumulationLevel = kEveryRecord;
  std::uint16_t conditionKind = 0;  // as the report stores it with the condition
  std::int64_t count = 0;
  // The running sums of the kinds that add values up, each with the rounding error that its
  // additions have left over so far, which the run adds back.
  double sum = 0;
  double sumOfSquares = 0;
  double sumCompensation = 0;
  double squaresCompensation = 0;
};

struct FieldRecord : ReportObject {
  // The stored id of a column that no record of the report has named. While the report loads,
  // formulas cannot see such a column.
  static constexpr int kUnclaimed = -1;

  FieldRecord() : ReportObject(ObjectKind::Field) { objectFlags = ObjectFlag::Field; }

  int index = kNoField;  // in the field list, which keeps it current
  int storedId = 0;      // how the stored report refers to the field
  std::string name;      // compared by SameFieldName
  std::string description;
  int tableSlot = kMasterSlot;
  bool isColumn = false;  // made by opening its table

  TypeWord typeWord;
  Flags<OptionBit> optionWord;
  Flags<FormatBit> formatWord;
  Flags<StateBit> stateByte;
  int linkUseCount = 0;
  bool extendedMark = false;
  int securityLevel = 0;
  bool fromDictionary = false;  // a calculated field that the site's dictionary defines

  // What a derived field or a total is taken of; for a field evaluated after totals, the total that
  // decides its level. A stored id instead while OptionBit::SourceIsId is set.
  int sourceIndex = 0;

  DisplayFormat displayFormat;
  int displayWidth = 0;
  int decimals = 0;

  ColumnDescription source;

  // The formula of a calculated field, or the condition of a total.
  std::string formula;
  CompiledCode code;
  int declaredWidth = 0;  // the longest text that the formula can give; 0 when unknown
  std::string sqlText;    // empty when the data source cannot compute the formula

  TotalDefinition total;

  // A text block: where it stands in its file (a last offset of -1 runs to the end of the file),
  // its text, and the fields that it inserts.
  std::int32_t blockFirstOffset = 0;
  std::int32_t blockLastOffset = -1;
  std::string blockText;
  std::vector<FieldRecord*> blockReferences;

  // The values, while a report runs. A derived field has none of its own and shows its base's.
  // previousWanted is nonzero when the previous value is needed, and kColumnsOfOpenedMaster for
  // the columns once a master table is opened.
  static constexpr int kColumnsOfOpenedMaster = -1;
  int previousWanted = 0;
  bool hasCurrentValue = false;
  bool hasPreviousValue = false;
  ValueBuffer current;
  ValueBuffer previous;  // of the last selected record, for the bands that print after it
  const FieldRecord* base = nullptr;

  ValueType Type() const { return ValueTypeOf(typeWord); }
  bool IsNeeded() const { return typeWord.Has(TypeBit::Needed); }
  bool IsDerived() const { return typeWord.Has(TypeBit::Derived); }
  bool IsMemo() const { return typeWord.Has(TypeBit::Memo); }
  bool IsAfterTotals() const { return typeWord.Has(TypeBit::AfterTotals); }
  bool IsFromRecord() const { return typeWord.Has(TypeBit::FromRecord); }
  bool IsPlaceholder() const { return optionWord.Has(OptionBit::Placeholder); }
  bool IsTextWindow() const { return IsMemo(); }

  // A column of a table that no record of the report defines; such fields are never evaluated.
  bool IsPlainColumn() const { return !IsDerived() && !IsFromRecord(); }
  bool IsLookAhead() const { return stateByte.Has(StateBit::LookAhead); }

  // A derived field carries its base's bits but is neither of these.
  bool IsCalculated() const { return typeWord.Has(TypeBit::Calculated) && !IsDerived(); }
  bool IsTotal() const { return stateByte.Has(StateBit::Total) && !IsDerived(); }

  bool HasMeasuredWidth() const {
    return optionWord.HasAny({OptionBit::WidthInInches, OptionBit::WidthInMetric});
  }
  bool IsPlaced() const {
    return !stateByte.Has(StateBit::ColumnOnly) &&
           !objectFlags.HasAny({ObjectFlag::Hidden, ObjectFlag::Unplaced});
  }

  const FieldValue& CurrentValue() const { return Holder().current.value; }

  // The current value for a field that keeps no previous one.
  const FieldValue& PreviousValue() const {
    const FieldRecord& holder = Holder();
    return holder.hasPreviousValue ? holder.previous.value : holder.current.value;
  }

  // What a formula reads as the value of the record before: the copy that the buffer keeps beside
  // the current value, for a field that keeps one; else the separate previous value.
  const FieldValue& FormulaPreviousValue() const {
    const FieldRecord& holder = Holder();
    return holder.typeWord.Has(TypeBit::KeepsPrevious) ? holder.current.before : PreviousValue();
  }

 private:
  const FieldRecord& Holder() const { return base ? *base : *this; }
};

}  // namespace zdk
