/*
 * Carries out the requests of an outside export library: it calls the library's entry point with a
 * table of callbacks, and these find their session through the pointer activeSession. The library
 * lists the offered fields, sets options on its type's record, chooses fields, names an output
 * file and asks for the export. The options have to come before the fields, because setting them
 * drops the choice made so far. An export borrows the report: settings, sort keys and, for chosen
 * fields or a summary, the layout are changed, the exporter runs, and the changes are undone.
 */
#include "engine/export/export_library.h"

#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "model/field_editing.h"
#include "model/measures.h"
#include "platform/os/code_page.h"
#include "platform/os/module.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace zdk {
namespace {

constexpr char kCodeInterfaceLibrary[] = "CODEDLL.DLL";
constexpr char kProgramExtension[] = ".EXE";
constexpr char kNotInRuntime[] = "Not available in runtime";
constexpr std::uint32_t kKindMask = 0xFF;
// What a field option asks for, by the type of the field.
constexpr std::uint32_t kAllFieldKinds = VQEXP_FIELDS_TEXT | VQEXP_FIELDS_MEMO |
                                         VQEXP_FIELDS_NUMBER | VQEXP_FIELDS_LOGICAL |
                                         VQEXP_FIELDS_DATE;

// The callbacks carry a type's handle but no session: the session of the entry point that runs.
ExportLibrarySession* activeSession = nullptr;

// Cuts the text to fit and ends it with a zero byte, so a size of 5 turns "Customer" into "Cust".
// The size counts the zero byte and must be at least 1, since size - 1 would wrap around at 0.
void CopyOut(char* out, std::string_view text, std::size_t size) {
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// Types without a case of their own count as text, so every field has exactly one bit and can be
// listed.
std::uint32_t FieldKindBit(ValueType type) {
  switch (type) {
    case ValueType::Memo:
      return VQEXP_FIELDS_MEMO;
    case ValueType::Number:
      return VQEXP_FIELDS_NUMBER;
    case ValueType::Logical:
      return VQEXP_FIELDS_LOGICAL;
    case ValueType::Date:
      return VQEXP_FIELDS_DATE;
    default:
      return VQEXP_FIELDS_TEXT;
  }
}

// The size test comes first because substr would otherwise start before the beginning of a shorter
// path.
bool IsProgramPath(std::string_view path) {
  return path.size() >= 4 && os::EqualNoCase(path.substr(path.size() - 4), kProgramExtension);
}

// A command's program and arguments, split at blanks outside double quotes.
std::vector<std::string> SplitCommand(std::string_view command) {
  // Quotes are dropped and may open in the middle of a word: view "my file" "" gives the words
  // view, my file and an empty one. A quote that is not closed runs to the end of the command.
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool inWord = false;
  for (const char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // A quote starts a word even if nothing stands inside, which is how "" becomes an empty
      // argument instead of vanishing.
      inWord = true;
    } else if (c == ' ' && !quoted) {
      // The test makes a run of several blanks count as one separator.
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The export kind that the options choose: xBase wins over the worksheet, which wins over text.
std::optional<ExportKind> ChosenKind(std::uint32_t options) {
  // Bits above the low byte do not take part in the choice. Without a known kind bit the result is
  // empty, and DoExport then reports that there is nothing to do.
  const std::uint32_t kind = options & kKindMask;
  if (kind & VQEXP_KIND_XBASE) return ExportKind::Xbase;
  if (kind & VQEXP_KIND_WORKSHEET) return ExportKind::Worksheet;
  if (kind & VQEXP_KIND_TEXT) return ExportKind::Text;
  return std::nullopt;
}

// The layout of the report while a library export lays it out anew: the lines, the groups, where
// every field stands, and the page's objects.
class SavedLayout {
 public:
  // Must be built before anything is laid out. It holds pointers to the field records, so these
  // have to stay where they are while fields are added during the export. Fields made later are
  // not recorded here and get no position back.
  explicit SavedLayout(Report& report)
      : report_(report),
        lines_{report.lines[0], report.lines[1]},
        lastLine_(report.lastLine),
        groups_(report.groups),
        pageObjects_(report.pageObjects) {
    for (FieldRecord& field : report.fields) {
      objects_.push_back({&field, field.line, field.x, field.endX});
    }
  }
  SavedLayout(const SavedLayout&) = delete;
  // Runs before the hidden totals and copies are deleted, so that the page's object list no longer
  // points to them when they go.
  ~SavedLayout() {
    report_.lines[0] = lines_[0];
    report_.lines[1] = lines_[1];
    report_.lastLine = lastLine_;
    report_.groups = groups_;
    for (const SavedObject& saved : objects_) {
      saved.field->line = saved.line;
      saved.field->x = saved.x;
      saved.field->endX = saved.endX;
    }
    report_.pageObjects = pageObjects_;
  }

 private:
  struct SavedObject {
    FieldRecord* field;
    int line;
    int x;
    int endX;
  };

  Report& report_;
  // Two lines are enough, since LayOutSelectedFields changes no others.
  ReportLine lines_[2];
  int lastLine_;
  GroupTable groups_;
  std::vector<ReportObject*> pageObjects_;
  std::vector<SavedObject> objects_;
};

// The chosen fields side by side on line 0, the only line, in the order of their choosing.
void LayOutSelectedFields(Report& report, Band band, const std::vector<FieldRecord*>& fields) {
  // The condition is taken off so that the line does not depend on a field of the old layout. The
  // line's other settings stay as they were.
  report.lines[0].bandCode = band;
  report.lines[0].conditionField = kNoField;
  report.lines[1] = ReportLine{};
  report.lastLine = 0;
  report.pageObjects.clear();
  // Each field as wide as its characters, with one blank between.
  const DesignGrid grid(report);
  int x = 0;
  for (FieldRecord* field : fields) {
    const int characters =
        std::max(field->charWidth > 0 ? field->charWidth : field->displayWidth, 1);
    // The right edge is inclusive. With cells of 10 dots, fields of 5 and 3 characters stand at 0
    // to 49 and at 60 to 89, the dots 50 to 59 being the blank between them.
    field->line = 0;
    field->x = x;
    field->endX = x + grid.CellsToDots(characters) - 1;
    x += grid.CellsToDots(characters + 1);
    report.pageObjects.push_back(field);
  }
}

// The longest name that HiddenTotalName builds, counting the suffix and the digit.
constexpr std::size_t kMaxFieldName = 42;
// A selection kind below this number is cast straight to TotalKind in a summary, so it has to
// agree with that enumeration.
constexpr int kTotalKinds = 7;
constexpr int kCountWidth = 3;
// A sum gets one more character than its source while width and decimals together stay below this:
// with 2 decimals a width of 17 becomes 18, and a width of 18 stays.
constexpr int kWideTotal = 20;

// Ignores case and looks at every field of the report, including hidden totals made earlier in the
// same export.
bool NameTaken(const Report& report, std::string_view name) {
  return std::ranges::any_of(
      report.fields, [&](const FieldRecord& field) { return os::EqualNoCase(field.name, name); });
}

// The source's name with the kind's suffix, the name cut so that the whole fits; a digit at the
// end makes it unique.
std::string HiddenTotalName(const Report& report, const FieldRecord& source, TotalKind kind) {
  // The suffix is found by adding the kind to the first suffix message, so the messages must stand
  // in the order of TotalKind.
  const std::string suffix(LoadMessageText(
      static_cast<Message>(static_cast<int>(Message::SuffixCount) + static_cast<int>(kind))));
  // With a suffix of 6 characters there is room for 36 of the source's name. A suffix that fills
  // the limit leaves no room, and the name is then the suffix alone.
  const std::size_t room = kMaxFieldName > suffix.size() ? kMaxFieldName - suffix.size() : 0;
  std::string name = source.name.substr(0, room) + suffix;
  if (!NameTaken(report, name)) return name;
  // One character less of the name makes place for the digit: 35 characters, a suffix of 6 and the
  // digit again make 42.
  const std::string base = source.name.substr(0, room > 0 ? room - 1 : 0) + suffix;
  for (char digit = '0'; digit <= '8'; ++digit) {
    name = base + digit;
    if (!NameTaken(report, name)) return name;
  }
  // Reached when the plain name and the nine names ending in 0 to 8 are all taken.
  FatalError(Message::NoUniqueName);
}

// A total of the source for each group of the export's last grouping level, or for the whole
// report when nothing groups it. It is nowhere in the stored report.
FieldRecord& MakeHiddenTotal(Report& report, const FieldRecord& source, TotalKind kind,
                             Level level) {
  // A minimum or maximum is a value of the source and keeps its type, so the earliest date is
  // still a date. Every other total is a number.
  const bool extreme = kind == TotalKind::Minimum || kind == TotalKind::Maximum;
  // Other totals of a logical field count records, so they get the narrow width and no decimals,
  // just like a count.
  const bool counts =
      kind == TotalKind::Count || (source.typeWord.Has(TypeBit::Logical) && !extreme);
  const std::string name = HiddenTotalName(report, source, kind);
  const int sourceIndex = source.index;
  // The source is still read after this call, so creating a field must not move the records that
  // exist already.
  FieldRecord& total = report.fields.CreateField();
  total.name = name;
  total.tableSlot = kUnknownSlot;
  total.typeWord = TypeWordOf(extreme ? source.Type() : ValueType::Number) | TypeBit::FromRecord;
  total.stateByte = StateBit::Total;
  total.sourceIndex = sourceIndex;
  total.total.kind = kind;
  total.total.resetLevel = level;
  total.total.accumulationLevel = kEveryRecord + 1;
  total.displayFormat = source.displayFormat;
  total.decimals = counts ? 0 : source.decimals;
  int width = source.charWidth > 0 ? source.charWidth : source.displayWidth;
  if (counts) {
    width = kCountWidth;
  } else if (kind == TotalKind::Sum && width < kWideTotal - total.decimals) {
    ++width;
  }
  // Both widths are set alike because LayOutSelectedFields takes charWidth first and falls back on
  // displayWidth.
  total.charWidth = total.displayWidth = width;
  // These positions hold until LayOutSelectedFields gives the total its place on the line.
  total.x = source.x;
  total.endX = source.endX;
  return total;
}

}  // namespace

// Makes this session the one that the callbacks reach, and remembers the one before it. Sessions
// may nest, but they have to end in the reverse order of their making, or the pointer would be
// left on the wrong one.
ExportLibrarySession::ExportLibrarySession(Report& report, ExportTypeTable& types,
                                           ReportExporter& exporter)
    : report_(report), types_(types), exporter_(exporter), outer_(activeSession) {
  activeSession = this;
}

ExportLibrarySession::~ExportLibrarySession() { activeSession = outer_; }

// Goes by currentHandle, since the listing callbacks carry no handle of their own. Options of 0,
// or a handle without a type, let all kinds through.
bool ExportLibrarySession::Listed(const FieldRecord& field) const {
  const ExportTypeRecord* type = types_.Find(currentHandle);
  const std::uint32_t wanted =
      type && type->fieldOptions != 0 ? type->fieldOptions : kAllFieldKinds;
  return (wanted & FieldKindBit(field.Type())) != 0;
}

// Each table's fields in the order of the tables; the report's own fields go with the master
// table. Derived fields, totals and what depends on them or on the page are not offered.
void ExportLibrarySession::BuildOfferedFields() {
  // The nodes point into the report's fields, so the list holds good as long as these fields
  // exist. It takes in all kinds; the filter by field options is applied later, in GetField.
  offered_.clear();
  nextOffered_ = 0;
  offeredBuilt_ = true;
  for (int slot = 0; slot < kMaxTables; ++slot) {
    const RelationSlot* table = report_.Table(slot);
    // The master slot is visited even without a table, because the report's own fields are offered
    // there, then with an empty table name.
    if (!table && slot != kMasterSlot) continue;
    for (FieldRecord& field : report_.fields) {
      const bool inSlot =
          field.tableSlot == slot || (slot == kMasterSlot && !IsTableSlot(field.tableSlot));
      if (!inSlot || field.name.empty()) continue;
      if (field.typeWord.HasAny({TypeBit::Derived, TypeBit::AfterTotals, TypeBit::UsesPageNumber}))
        continue;
      if (field.IsTotal() || field.IsPlaceholder()) continue;
      // The identifier keeps the low 16 bits of the index, so an index of 65537 would give 1.
      // GetFieldInfo compares against this same value.
      offered_.push_back({.table = table ? table->alias : std::string(),
                          .name = field.name,
                          .description = field.description.empty() ? field.name : field.description,
                          .identifier = static_cast<std::uint32_t>(field.index & 0xFFFF),
                          .field = &field});
    }
  }
}

int ExportLibrarySession::SetFieldOptions(int handle, std::uint32_t options) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  type->fieldOptions = options;
  return VQEXP_OK;
}

// Clears the chosen fields as well, so a library has to call this before it chooses them.
int ExportLibrarySession::SetExportOptions(int handle, std::uint32_t options) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  type->exportOptions = options;
  selected_.clear();
  return VQEXP_OK;
}

// A cursor over the offered fields: each call passes over the kinds that are not wanted, returns
// the next field and moves on. The first call builds the list anew, so that it follows the report
// as it is now. The table and field buffers are required; description and identifier may be null.
int ExportLibrarySession::GetField(bool first, char* table, char* field, char* description,
                                   std::uint32_t* identifier) {
  if (!table || !field) return VQEXP_NULL_ARGUMENT;
  if (first) {
    BuildOfferedFields();
    if (offered_.empty()) return VQEXP_NOTHING_TO_DO;
  } else if (!offeredBuilt_) {
    return VQEXP_NOTHING_TO_DO;
  }
  while (nextOffered_ < offered_.size() && !Listed(*offered_[nextOffered_].field)) ++nextOffered_;
  // Also the answer to a first call when fields are offered but none is of a wanted kind.
  if (nextOffered_ >= offered_.size()) return VQEXP_END;
  const ExportFieldNode& node = offered_[nextOffered_++];
  CopyOut(table, node.table, VQEXP_TABLE_NAME_SIZE);
  CopyOut(field, node.name, VQEXP_FIELD_NAME_SIZE);
  if (description) CopyOut(description, node.description, VQEXP_DESCRIPTION_SIZE);
  if (identifier) *identifier = node.identifier;
  return VQEXP_OK;
}

// A library that knows its fields already, from the data it keeps, may choose them without
// listing them first.
int ExportLibrarySession::SetField(bool first, int handle, const char* table, const char* field,
                                   std::uint32_t selection) {
  // The names must match the offered ones exactly, including case. The kind filter of the listing
  // is not applied, so a field that was not listed can still be chosen.
  if (!types_.Find(handle)) return VQEXP_BAD_HANDLE;
  // The old choice is dropped before the name is looked up, so a first field that is not found
  // leaves nothing chosen.
  if (first) selected_.clear();
  if (!table || !field) return VQEXP_NOT_FOUND;
  if (!offeredBuilt_) BuildOfferedFields();
  const auto node = std::ranges::find_if(
      offered_, [&](const ExportFieldNode& n) { return n.table == table && n.name == field; });
  if (node == offered_.end()) return VQEXP_NOT_FOUND;
  // The selection packs two numbers: 0x00020003 means kind 3 and level 2. The same field may be
  // added several times.
  selected_.push_back({.kind = static_cast<std::uint16_t>(selection & 0xFFFF),
                       .level = static_cast<std::uint16_t>(selection >> 16),
                       .field = node->field});
  return VQEXP_OK;
}

int ExportLibrarySession::SetOutputFile(int handle, const char* path) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  // A null path empties the name, and DoExport then has nothing to do.
  type->outputFile = path ? path : "";
  return VQEXP_OK;
}

int ExportLibrarySession::SetCommand(int handle, const char* command, int show) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  type->command = command ? command : "";
  type->showValue = show;
  return VQEXP_OK;
}

int ExportLibrarySession::SetOpaqueData(int handle, int length, const void* data) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  // The data is taken by its length, so it may contain zero bytes. A length of 0 or less, or a
  // null pointer, removes what was kept.
  if (length <= 0 || !data) {
    type->opaqueData.clear();
  } else {
    type->opaqueData.assign(static_cast<const char*>(data), static_cast<std::size_t>(length));
  }
  return VQEXP_OK;
}

// Lends the type's own buffer, which stays valid until the data is set again. When none is kept
// the library gets length 0 and a null pointer.
int ExportLibrarySession::GetOpaqueData(int handle, int* length, const void** data) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  if (!length || !data) return VQEXP_NULL_ARGUMENT;
  *length = static_cast<int>(type->opaqueData.size());
  *data = type->opaqueData.empty() ? nullptr : type->opaqueData.data();
  return VQEXP_OK;
}

int ExportLibrarySession::SetState(int handle, int state, int enabled) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  type->state = static_cast<std::uint16_t>(state);
  type->enabled = static_cast<std::uint16_t>(enabled);
  return VQEXP_OK;
}

// Confirms that the field exists but gives no details: a match puts a fixed notice in the text,
// anything else an empty string. The text buffer must hold VQEXP_FIELD_INFO_SIZE characters.
int ExportLibrarySession::GetFieldInfo(const char* table, const char* field,
                                       std::uint32_t identifier, char* text) {
  if (!offeredBuilt_) BuildOfferedFields();
  const bool found = table && field && std::ranges::any_of(offered_, [&](const ExportFieldNode& n) {
                       return n.table == table && n.name == field && n.identifier == identifier;
                     });
  if (text) CopyOut(text, found ? kNotInRuntime : "", VQEXP_FIELD_INFO_SIZE);
  return found ? VQEXP_OK : VQEXP_NOT_FOUND;
}

// Checks everything that can be refused before the report is touched. RunLibraryExport relies on
// this, as it takes the export kind without testing it again.
int ExportLibrarySession::DoExport(int handle) {
  ExportTypeRecord* type = types_.Find(handle);
  if (!type) return VQEXP_BAD_HANDLE;
  if (type->outputFile.empty()) return VQEXP_NOTHING_TO_DO;
  const std::optional<ExportKind> kind = ChosenKind(type->exportOptions);
  if (!kind) return VQEXP_NOTHING_TO_DO;
  const bool selectedFields = (type->exportOptions & VQEXP_SELECTED_FIELDS) != 0;
  // A line made of chosen fields needs at least one. Without either option the report keeps its
  // own layout and the choice does not matter.
  if ((selectedFields || (type->exportOptions & VQEXP_SUMMARY) != 0) && selected_.empty())
    return VQEXP_NOTHING_TO_DO;
  if (!RunLibraryExport(*type)) return VQEXP_NOT_FOUND;
  exported = true;
  // The command is run after the export succeeded, so the program it starts can open the finished
  // file.
  if (!type->command.empty()) {
    const std::vector<std::string> words = SplitCommand(type->command);
    // A command of blanks gives no words. The offset 0 then keeps the iterator from passing the
    // end, and the next test makes the case fatal.
    const std::vector<std::string> arguments(words.begin() + (words.empty() ? 0 : 1), words.end());
    if (words.empty() || !os::StartProgram(words.front(), arguments))
      FatalErrorWithValue(Message::ExportCommandFailed, type->command);
  }
  return VQEXP_OK;
}

// The report's export settings and layout are its own again afterwards, and the copies made for
// fields chosen twice are gone.
bool ExportLibrarySession::RunLibraryExport(ExportTypeRecord& type) {
  const ExportKind kind = *ChosenKind(type.exportOptions);
  const ExportSettings savedExports = report_.exports;
  report_.exports.kind = kind;
  // This refers into the report's settings, which is why the copy above is taken first and
  // assigned back at the end.
  ExportTarget& target = report_.exports.Target(kind);
  target.file = type.outputFile;

  const bool summary = (type.exportOptions & VQEXP_SUMMARY) != 0;
  const bool newLayout = summary || (type.exportOptions & VQEXP_SELECTED_FIELDS) != 0;
  const SortKeyTable savedSortKeys = report_.sortKeys;
  std::vector<FieldRecord*> copies;
  bool done = false;
  {
    // Lives until the block ends, so the new layout is in force while the exporter runs and is
    // gone before the copies are deleted.
    std::optional<SavedLayout> saved;
    if (newLayout) {
      saved.emplace(report_);
      // The band for plain chosen fields, one row for each detail record. SummariseBy replaces it
      // with a footer.
      target.band = Band::Detail;
      std::vector<FieldRecord*> grouping;
      for (const ExportSelectedField& chosen : selected_) {
        if (chosen.kind == VQEXP_SELECT_FIELD) grouping.push_back(chosen.field);
      }
      const int levels = static_cast<int>(grouping.size());
      // Sets the footer band that LayOutSelectedFields later puts on the line, so it has to come
      // before that call.
      if (summary) SummariseBy(grouping, target);
      std::vector<FieldRecord*> fields;
      for (const ExportSelectedField& chosen : selected_) {
        FieldRecord* field = chosen.field;
        // In a summary such a choice becomes a hidden total. Without the summary option the kind
        // is ignored and the field itself is placed.
        if (summary && chosen.kind < kTotalKinds) {
          const Level level =
              levels == 0 ? kReportLevel : static_cast<Level>(std::min(levels, kMaxGroups) - 1);
          // Totals start again with the innermost group: two grouping fields give level 1,
          // matching the footer of group 1, and none gives the whole report.
          field = &MakeHiddenTotal(report_, *field, static_cast<TotalKind>(chosen.kind), level);
          copies.push_back(field);
          fields.push_back(field);
          continue;
        }
        // Each place on the line needs a field of its own.
        if (std::ranges::find(fields, field) != fields.end()) {
          // For the choice A, B, A the first two places use the records themselves and the third a
          // derived copy. Its widths and format are set from the chosen field, so both columns
          // look alike.
          field = &CreateDerivedField(report_, *field);
          field->charWidth = chosen.field->charWidth;
          field->displayWidth = chosen.field->displayWidth;
          field->decimals = chosen.field->decimals;
          field->displayFormat = chosen.field->displayFormat;
          field->x = chosen.field->x;
          field->endX = chosen.field->endX;
          copies.push_back(field);
        }
        fields.push_back(field);
      }
      LayOutSelectedFields(report_, target.band, fields);
      // The new totals and copies have to enter the evaluation lists before the export runs, or
      // they would not be computed. A report that gained no fields keeps its lists.
      if (!copies.empty() && report_.hooks.rebuildEvaluationLists) {
        report_.hooks.rebuildEvaluationLists(report_);
      }
    }
    done = exporter_.ExportReport();
  }
  report_.exports = savedExports;
  report_.sortKeys = savedSortKeys;
  // By now layout, settings and sort keys are the report's own again, so none of them refers to
  // the fields deleted here.
  for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) DeleteField(report_, **copy);
  return done;
}

// Sorted and grouped by the chosen fields, in their order, and exported at the footer of the
// last group, one row for each of its groups; without a grouping field, one row for the report.
void ExportLibrarySession::SummariseBy(const std::vector<FieldRecord*>& grouping,
                                       ExportTarget& target) {
  const int levels = static_cast<int>(grouping.size());
  if (levels == 0) {
    target.band = Band::ReportFooter;
  } else if (levels <= kMaxGroups) {
    target.band = GroupFooter(levels - 1);
  } else {
    ErrorBeep();
  }
  // Unused keys are reset too, so that no sort order of the report itself remains behind the
  // chosen one.
  for (int key = 0; key < kMaxSortKeys; ++key) {
    report_.sortKeys[key] = key < levels ? SortKey{grouping[key]->index, true} : SortKey{};
  }
  for (int level = 0; level < kMaxGroups; ++level) {
    // The groups follow the sort keys position by position, since records of one group have to
    // arrive together.
    report_.groups[level] = GroupLevel{.field = report_.sortKeys[level].field};
  }
}

const VqexpCallbackTable& ExportLibrarySession::Callbacks() {
  // One table serves all sessions: its functions look up activeSession at each call and answer
  // with an error code when there is none. Being static, it stays valid after an entry point
  // returns.
  static const VqexpCallbackTable table = {
      .setFieldOptions = [](std::int32_t handle, std::uint32_t options) -> std::int32_t {
        return activeSession ? activeSession->SetFieldOptions(handle, options) : VQEXP_BAD_HANDLE;
      },
      .setExportOptions = [](std::int32_t handle, std::uint32_t options) -> std::int32_t {
        return activeSession ? activeSession->SetExportOptions(handle, options) : VQEXP_BAD_HANDLE;
      },
      .getFirstField = [](char* table, char* field, char* description,
                          std::uint32_t* identifier) -> std::int32_t {
        return activeSession ? activeSession->GetField(true, table, field, description, identifier)
                             : VQEXP_NOTHING_TO_DO;
      },
      .getNextField = [](char* table, char* field, char* description,
                         std::uint32_t* identifier) -> std::int32_t {
        return activeSession ? activeSession->GetField(false, table, field, description, identifier)
                             : VQEXP_NOTHING_TO_DO;
      },
      .setFirstField = [](std::int32_t handle, const char* table, const char* field, std::uint32_t,
                          std::uint32_t, std::uint32_t selection) -> std::int32_t {
        return activeSession ? activeSession->SetField(true, handle, table, field, selection)
                             : VQEXP_BAD_HANDLE;
      },
      .setNextField = [](std::int32_t handle, const char* table, const char* field, std::uint32_t,
                         std::uint32_t, std::uint32_t selection) -> std::int32_t {
        return activeSession ? activeSession->SetField(false, handle, table, field, selection)
                             : VQEXP_BAD_HANDLE;
      },
      .setOutputFile = [](std::int32_t handle, const char* path) -> std::int32_t {
        return activeSession ? activeSession->SetOutputFile(handle, path) : VQEXP_BAD_HANDLE;
      },
      .setCommand = [](std::int32_t handle, const char* command,
                       std::int32_t show) -> std::int32_t {
        return activeSession ? activeSession->SetCommand(handle, command, show) : VQEXP_BAD_HANDLE;
      },
      .setOpaqueData = [](std::int32_t handle, std::int32_t length,
                          const void* data) -> std::int32_t {
        return activeSession ? activeSession->SetOpaqueData(handle, length, data)
                             : VQEXP_BAD_HANDLE;
      },
      .getOpaqueData = [](std::int32_t handle, std::int32_t* length,
                          const void** data) -> std::int32_t {
        return activeSession ? activeSession->GetOpaqueData(handle, length, data)
                             : VQEXP_BAD_HANDLE;
      },
      .setState = [](std::int32_t handle, std::int32_t state,
                     std::int32_t enabled) -> std::int32_t {
        return activeSession ? activeSession->SetState(handle, state, enabled) : VQEXP_BAD_HANDLE;
      },
      .doExport = [](std::int32_t handle) -> std::int32_t {
        return activeSession ? activeSession->DoExport(handle) : VQEXP_BAD_HANDLE;
      },
      .getFieldInfo = [](const char* table, const char* field, std::uint32_t,
                         std::uint32_t identifier, char* text, std::int32_t) -> std::int32_t {
        return activeSession ? activeSession->GetFieldInfo(table, field, identifier, text)
                             : VQEXP_NOT_FOUND;
      },
  };
  return table;
}

// The session passed must be the active one, because the callbacks go to activeSession and not to
// this argument.
void CallExportRuntimeEntry(ExportLibrarySession& session, std::string_view typeName, bool toFile,
                            const std::string& outputPath) {
  ExportTypeTable& types = session.Types();
  const std::optional<int> handle = types.FindByName(typeName);
  if (!handle) FatalErrorWithValue(Message::UnknownExportType, std::string(typeName));
  // A copy, so the name handed to the library stays valid while its callbacks change the
  // registered record.
  const ExportTypeRecord type = *types.Find(*handle);
  // Both ways through this block are fatal. Loading the interface library merely decides which
  // message is shown.
  if (IsProgramPath(type.path)) {
    // A program has no unattended entry.
    if (os::Module::Load(kCodeInterfaceLibrary))
      FatalErrorWithValue(Message::NoRuntimeEntry, type.name);
    FatalErrorWithValue(Message::ExportDllNotLoaded, std::string(kCodeInterfaceLibrary));
  }
  const os::Module library = os::Module::Load(type.path);
  if (!library) FatalErrorWithValue(Message::ExportDllNotLoaded, type.path);
  const auto entry = library.Find<VqexpRuntimeEntry>(VQEXP_RUNTIME_ENTRY);
  if (!entry) FatalErrorWithValue(Message::NoRuntimeEntry, type.name);
  // Must be set before the call, since the field listing looks up its options by this handle.
  session.currentHandle = *handle;
  entry(*handle, nullptr, nullptr, &ExportLibrarySession::Callbacks(), VQEXP_CALLBACK_COUNT,
        type.name.c_str(), toFile ? 1 : 0, "", outputPath.c_str());
}

bool CallExportInteractiveEntry(ExportLibrarySession& session, int handle, std::string_view path,
                                void* window) {
  const ExportTypeRecord* type = session.Types().Find(handle);
  if (!type) return false;
  // Name and path are copied before the entry point runs, so changes to the type's record cannot
  // pull them away.
  const std::string name = type->name;
  while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
  const std::string file(path);
  session.currentHandle = handle;
  // Cleared so that the result tells about this call and not about an earlier export of the
  // session.
  session.exported = false;
  // A program cannot be called directly, so the interface library is loaded in its place and is
  // given the program's path as an extra argument.
  if (IsProgramPath(file)) {
    const os::Module library = os::Module::Load(kCodeInterfaceLibrary);
    if (!library)
      FatalErrorWithValue(Message::ExportLibraryNotLoaded, std::string(kCodeInterfaceLibrary));
    const auto entry = library.Find<CodeInteractiveEntry>(CODE_INTERACTIVE_ENTRY);
    if (!entry) FatalError(Message::NoCodeInteractiveEntry);
    entry(handle, window, nullptr, &ExportLibrarySession::Callbacks(), VQEXP_CALLBACK_COUNT,
          name.c_str(), file.c_str());
  } else {
    const os::Module library = os::Module::Load(file);
    if (!library) FatalErrorWithValue(Message::ExportLibraryNotLoaded, file);
    const auto entry = library.Find<VqexpInteractiveEntry>(VQEXP_INTERACTIVE_ENTRY);
    if (!entry) FatalError(Message::NoInteractiveEntry);
    entry(handle, window, nullptr, &ExportLibrarySession::Callbacks(), VQEXP_CALLBACK_COUNT,
          name.c_str());
  }
  return session.exported;
}

}  // namespace zdk
