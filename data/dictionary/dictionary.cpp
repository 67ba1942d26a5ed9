/*
 * Applies an xBase dictionary to the fields of a report. ApplyDictionary opens the dictionary
 * table and its index for the length of one call, DescribeFields then looks up the existing fields
 * by key, and AddDictionaryFields scans the index for records with a formula and compiles them
 * into calculated fields. The struct Open carries what the call has open between these steps. The
 * one state that outlasts a call is settings_: when opening fails, its table name is cleared, and
 * later calls return before they touch a file.
 */
#include "data/dictionary/dictionary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "data/dictionary/index/index_file.h"
#include "data/dictionary/xbase_table.h"
#include "expr/calculated_fields.h"
#include "expr/name_qualifying.h"
#include "model/field_editing.h"
#include "platform/os/code_page.h"
#include "platform/os/path.h"

namespace zdk {
namespace {

using dictionary::IndexFile;
using dictionary::IndexKey;
using dictionary::SeekResult;
using dictionary::StepResult;
using dictionary::XbaseColumn;
using dictionary::XbaseTable;

constexpr std::size_t kLongestDescription = 80;
constexpr std::size_t kSecurityDigits = 5;
constexpr int kFirstSpecialTable = 128;
constexpr char kDeletedRecord = '*';

std::string TrimRight(std::string_view text) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is empty.
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

bool IsMark(std::string_view value) {
  // The cast keeps toupper defined for characters above 127. A blank or a missing column counts as
  // not marked.
  return !value.empty() && (std::toupper(static_cast<unsigned char>(value.front())) == 'T' ||
                            std::toupper(static_cast<unsigned char>(value.front())) == 'Y');
}

template <typename Number>
Number NumberIn(std::string_view text) {
  // from_chars does not skip blanks, and numbers may stand right-aligned in their column: "   42"
  // gives 42. Text without a number, or a number too large for the type, leaves the 0.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  text.remove_prefix(first);
  Number value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

// What one ApplyDictionary call has open. A column pointer is null when the table lacks the column
// or holds it with another type; only tableName, fieldName and comment are certain to be set once
// OpenDictionary has returned an Open.
struct DataDictionary::Open {
  std::unique_ptr<XbaseTable> table;
  std::unique_ptr<IndexFile> index;
  bool ansiText = false;   // the table's and the index's texts: as the collation file says
  bool ansiMemos = false;  // the formulas: only when the report keeps its texts in ANSI too
  const XbaseColumn* tableName = nullptr;
  const XbaseColumn* fieldName = nullptr;
  const XbaseColumn* comment = nullptr;
  const XbaseColumn* security = nullptr;
  const XbaseColumn* extended = nullptr;
  const XbaseColumn* fieldHide = nullptr;
  const XbaseColumn* filterHide = nullptr;
  const XbaseColumn* listHide = nullptr;
  const XbaseColumn* formula = nullptr;

  // A null column gives an empty text, which reads as false, 0 or "", so optional columns need no
  // test of their own. The view points into the record and must not outlive it.
  std::string_view Value(std::string_view record, const XbaseColumn* column) const {
    if (column == nullptr) return {};
    return record.substr(column->offset, column->length);
  }
  std::string Text(std::string_view record, const XbaseColumn* column) const {
    const std::string value = TrimRight(Value(record, column));
    return ansiText ? value : os::OemToAnsi(value);
  }

  // Null for a record that is deleted or cannot be read.
  std::optional<DictionaryEntry> ReadDictionaryRecord(std::uint32_t number) const {
    const auto record = table->ReadRecord(number);
    // An xBase record begins with its deletion mark, ahead of the columns.
    if (!record || record->front() == kDeletedRecord) return std::nullopt;
    DictionaryEntry entry;
    entry.extended = IsMark(Value(*record, extended));
    entry.hidden = IsMark(Value(*record, fieldHide));
    entry.hiddenFromSelection = IsMark(Value(*record, filterHide));
    entry.hiddenFromLists = IsMark(Value(*record, listHide));
    entry.fieldName = Text(*record, fieldName);
    // The field name must be read before this, since the level is computed from its characters
    // after their conversion to ANSI.
    entry.securityLevel = DictionarySecurityLevel(
        NumberIn<int>(Value(*record, security).substr(0, kSecurityDigits)), entry.fieldName);
    entry.description = Text(*record, comment).substr(0, kLongestDescription);
    // The cut at 80 characters can fall just behind a blank between two words, so the end is
    // trimmed a second time.
    entry.description = TrimRight(entry.description);
    entry.formulaBlock = NumberIn<std::uint32_t>(Value(*record, formula));
    return entry;
  }
};

int DictionarySecurityLevel(int stored, std::string_view fieldName) {
  if (stored == 0) return 0;
  // For the name "AB" the sum is (65 - 32) + (66 - 32) = 67, so a stored 70 gives level 3. A
  // stored number below the sum gives a negative level.
  int sum = 0;
  for (const char character : fieldName) sum += static_cast<unsigned char>(character) - ' ';
  return stored - sum;
}

std::string DictionaryTableName(std::string_view path, char identifierQuote) {
  const auto separator = path.find_last_of("\\/:");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  // With an opening quote at the front of the path, the closing one is the last character of the
  // name: "C:\data\orders.dbf" in quotes leaves orders.dbf", then orders. The opening quote is
  // part of the name only when there is no separator. The second test for empty covers a path that
  // is just one quote.
  if (!path.empty() && path.front() == identifierQuote && !name.empty()) {
    if (separator == std::string_view::npos) name.remove_prefix(1);
    if (!name.empty()) name.remove_suffix(1);
  }
  return std::string(name.substr(0, name.find('.')));
}

std::string DataDictionary::BuildDictionaryKey(std::string_view tableName,
                                               std::string_view fieldName) const {
  // Both parts come padded to the widths of their columns.
  std::string key(tableName);
  // The table part must come first: AddDictionaryFields finds a table's records by that prefix.
  key += fieldName;
  return os::AnsiUpper(key);
}

// IsOn looks at nothing but this name, so clearing it is what turns the dictionary off.
void DataDictionary::TurnOff() { settings_.table.clear(); }

// The index keeps the collation pointer, so the collation must outlive the returned object. On
// failure the dictionary is already turned off when null comes back.
std::unique_ptr<DataDictionary::Open> DataDictionary::OpenDictionary(bool ansiText, bool ansiMemos,
                                                                     const Collation* collation) {
  auto open = std::make_unique<Open>();
  open->ansiText = ansiText;
  open->ansiMemos = ansiMemos;
  open->table = XbaseTable::Open(settings_.table);
  if (!open->table) {
    TurnOff();
    return nullptr;
  }
  const auto column = [&](const std::string& name, std::string_view types) -> const XbaseColumn* {
    const XbaseColumn* found = open->table->FindColumn(name);
    return found && types.find(found->type) != std::string_view::npos ? found : nullptr;
  };
  open->tableName = column(settings_.tableNameColumn, "C");
  open->fieldName = column(settings_.fieldNameColumn, "C");
  open->comment = column(settings_.commentColumn, "C");
  open->security = column(settings_.securityColumn, "CN");
  // NumberIn reads whole numbers only, so a numeric column with decimals is treated as missing and
  // the stored levels then read as 0.
  if (open->security && open->security->type == 'N' && open->security->decimals != 0)
    open->security = nullptr;
  open->extended = column(settings_.extendedColumn, "L");
  open->fieldHide = column(settings_.fieldHideColumn, "L");
  open->filterHide = column(settings_.filterHideColumn, "L");
  open->listHide = column(settings_.listHideColumn, "L");
  open->formula = column(settings_.formulaColumn, "M");
  if (!open->tableName || !open->fieldName || !open->comment) {
    TurnOff();
    return nullptr;
  }
  dictionary::IndexError error;
  // The tag is named after the table file up to its first ".": fields.dbf asks for the tag
  // "fields".
  const std::string tag(
      os::FileNamePart(settings_.table).substr(0, os::FileNamePart(settings_.table).find('.')));
  open->index = IndexFile::Open(settings_.index, tag, {ansiText, collation}, error);
  if (!open->index) {
    TurnOff();
    return nullptr;
  }
  return open;
}

namespace {

// The result has exactly `width` characters: "id" in 4 becomes "id" and two blanks, and a longer
// text is cut. Keys match only when both parts have their full column widths.
std::string Padded(std::string_view text, int width) {
  std::string padded(text.substr(0, std::max(width, 0)));
  padded.resize(std::max(width, 0), ' ');
  return padded;
}

}  // namespace

void DataDictionary::DescribeFields(const FormulaScope& scope, Open& open, int firstField,
                                    char identifierQuote) {
  Report& report = scope.report;
  const int tableWidth = open.tableName->length;
  const int fieldWidth = open.fieldName->length;
  // Runs from firstField to the end of the report's fields, not just to the end of one table. The
  // index advances only past fields that stay; after DeleteField the same index is looked at
  // again.
  for (int index = firstField; index < report.fields.Count();) {
    FieldRecord& field = report.fields[index];
    // The order of the tests matters: the slot must be known to be below 128 before it is used as
    // an index into report.tables. Fields that already have a description are left as they are, so
    // those of tables opened earlier are not looked up again.
    const bool skipped = field.IsDerived() || field.IsTotal() || !field.description.empty() ||
                         (field.IsCalculated() && !field.fromDictionary) ||
                         field.tableSlot >= kFirstSpecialTable || !report.tables[field.tableSlot];
    if (skipped) {
      ++index;
      continue;
    }
    const std::string table =
        DictionaryTableName(report.tables[field.tableSlot]->path, identifierQuote);
    const std::string key =
        BuildDictionaryKey(Padded(table, tableWidth), Padded(field.name, fieldWidth));
    std::uint32_t record = 0;
    std::optional<DictionaryEntry> entry;
    if (open.index->Seek(key, record) == SeekResult::Exact)
      entry = open.ReadDictionaryRecord(record);
    // No exact key, or a record that is deleted or unreadable: the field stays, marked as extended
    // and with level 0.
    if (!entry) {
      field.extendedMark = true;
      field.securityLevel = 0;
      ++index;
      continue;
    }
    if (entry->hidden) {
      DeleteField(report, field);
      continue;
    }
    field.extendedMark = entry->extended;
    field.securityLevel = entry->securityLevel;
    field.description = entry->description;
    field.formatWord.Set(FormatBit::HiddenFromSelection, entry->hiddenFromSelection);
    field.formatWord.Set(FormatBit::HiddenFromLists, entry->hiddenFromLists);
    ++index;
  }
}

void DataDictionary::AddDictionaryFields(const FormulaScope& scope, Open& open,
                                         std::string_view tableName, std::string_view alias) {
  const int tableWidth = open.tableName->length;
  // An empty table name pads to blanks only, which is the prefix of the report-wide records.
  const std::string tablePart = os::AnsiUpper(Padded(tableName, tableWidth));
  std::uint32_t record = 0;
  const SeekResult sought = open.index->Seek(tablePart, record);
  // The key sought is only the table part, so the seek may stop at the first longer key behind it.
  // Whether that key belongs to the table is tested by starts_with in the loop.
  if (sought != SeekResult::Exact && sought != SeekResult::After) return;
  IndexKey key;
  StepResult step = open.index->Current(key);
  struct Pending {
    DictionaryEntry entry;
    std::string formula;
  };
  std::vector<Pending> pending;
  // The key with a blank field name is the record of the table itself, which is passed over.
  const std::string ownRecord = Padded(tablePart, tableWidth + open.fieldName->length);
  // A damaged index could lead round in circles; there are never more entries than records.
  std::uint32_t entriesLeft = open.table->RecordCount();
  while (step == StepResult::Done && key.key.starts_with(tablePart) && entriesLeft-- > 0) {
    if (key.key != ownRecord) {
      const auto entry = open.ReadDictionaryRecord(key.record);
      if (entry && entry->formulaBlock != 0 && open.table->Memo() != nullptr) {
        if (auto formula = open.table->Memo()->Read(entry->formulaBlock, open.ansiMemos)) {
          // Done once here, before the attempts to compile, so a retried formula is not qualified
          // twice.
          if (!alias.empty()) QualifyFieldNames(*formula, alias, CompilerNameScanner(scope));
          pending.push_back({*entry, std::move(*formula)});
        }
      }
    }
    step = open.index->Next(key);
  }
  // A formula may name a dictionary field that comes after it, so those that do not compile yet
  // are tried again for as long as others still compile.
  const bool reportWide = tableName.empty();
  // If A names B and B comes later, the first round makes only B and the second makes A. Two
  // formulas that name each other never compile; a round without progress ends the loop and they
  // are dropped. Each further round needs at least one entry erased in the last, so the loop ends.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto made = pending.begin(); made != pending.end();) {
      FieldRecord* field = CreateCalculatedField(scope, made->entry.fieldName, made->formula);
      if (field == nullptr) {
        ++made;
        continue;
      }
      progress = true;
      // The slot shows which data the compiled formula draws on. A report-wide field must depend
      // on no table, and a table's field must lie in an ordinary slot. One that does not fit is
      // deleted again and not retried.
      const bool fits =
          reportWide ? field->tableSlot == kConstantSlot : field->tableSlot < kFirstSpecialTable;
      if (!fits) {
        DeleteField(scope.report, *field);
      } else {
        // Without this mark DescribeFields would skip the field as a calculated one, even while it
        // has no description.
        field->fromDictionary = true;
        field->description = made->entry.description;
        field->securityLevel = made->entry.securityLevel;
        field->extendedMark = made->entry.extended;
        field->formatWord.Set(FormatBit::HiddenFromSelection, made->entry.hiddenFromSelection);
        field->formatWord.Set(FormatBit::HiddenFromLists, made->entry.hiddenFromLists);
      }
      made = pending.erase(made);
    }
  }
}

bool DataDictionary::ApplyDictionary(const FormulaScope& scope, int slot, char identifierQuote) {
  Report& report = scope.report;
  const bool forTable = slot != kConstantSlot;
  const RelationSlot* table = forTable && IsTableSlot(slot) ? &*report.tables[slot] : nullptr;
  // A table that is not there or has no fields is no failure, so the answer is true, as it is
  // below when the dictionary is off.
  if (forTable && (table == nullptr || table->firstField == nullptr)) return true;
  const Inclusion inclusion = report.job.inclusion;
  if (inclusion != Inclusion::AskAfresh && inclusion != Inclusion::AskFromStored) return true;
  if (!IsOn()) return true;
  const Collation& collation = report.settings.collation;
  const bool ansiText = collation.switches.databaseIsAnsi;
  const auto open = OpenDictionary(ansiText, ansiText && report.ansiMemos, &collation);
  if (!open) {
    // This empties the descriptions of every field in the report, including those that earlier
    // tables received.
    for (int index = 0; index < report.fields.Count(); ++index) {
      report.fields[index].description.clear();
    }
    return false;
  }
  if (table != nullptr) {
    DescribeFields(scope, *open, table->firstField->index, identifierQuote);
    // firstField is read again because DescribeFields may have deleted hidden fields. A table left
    // with none gets no calculated fields either.
    if (report.tables[slot]->firstField != nullptr) {
      AddDictionaryFields(scope, *open, DictionaryTableName(table->path, identifierQuote),
                          table->alias);
    }
  }
  // The report-wide fields come with the master table, or alone for kConstantSlot, so that further
  // tables do not add them again.
  if (slot == kMasterSlot || !forTable) AddDictionaryFields(scope, *open, {}, {});
  return true;
}

}  // namespace zdk
