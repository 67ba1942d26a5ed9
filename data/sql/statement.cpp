/*
 * Runs one SQL text at a time on the current connection and carries its result columns into field
 * records. The open handle lives in the connection record, so the functions act on whichever
 * connection is current, while the plan, the bound fields and the positioned-fetch flag live in
 * this object. ExecuteStatement stores the plan, runs the text through ExecuteText and binds a
 * buffer per field; a fetch then fills the buffers and ConvertFetchedRow turns them into current
 * values. ReexecuteStatement repeats the run and binds again from the stored plan.
 */
#include "data/sql/statement.h"

#include <algorithm>

#include "base/messages.h"
#include "base/text.h"
#include "platform/gui/cursor.h"

namespace zdk {

namespace {

constexpr std::size_t kMaxCurrentDatabaseName = 31;
// The library delivers an exact number as its text, which besides its digits may hold a sign, a
// zero before the point, and the point.
constexpr std::int32_t kExactNumberTextExtra = 3;

// The room that a column's value takes in its fetch buffer, without the terminator.
std::int32_t FetchedLength(const ColumnDescription& column) {
  // A negative length counts as 0, so that the cast to an unsigned size in Bind cannot wrap round
  // to a huge number.
  std::int32_t length = std::max<std::int32_t>(column.columnLength, 0);
  if (column.columnClass == column_class::kDecimal || column.columnClass == column_class::kMoney) {
    // The larger of the two, since a scale above the precision means more digits behind the point
    // than the precision counts. Precision 2 and scale 2 give 2 + 3 = 5, just enough for -0.25;
    // precision 10 and scale 2 give 13.
    const std::int32_t digits = std::max(column.precision, column.scale);
    length = std::max(length, digits + kExactNumberTextExtra);
  }
  return length;
}

}  // namespace

Statement::Statement(Connections& itsConnections, const Settings& settings)
    : connections(itsConnections), settings_(settings) {}

// Read afresh at each call, because the current connection may have changed since the last one.
// The reference is to a member that the next call overwrites.
const SourceTraits& Statement::Traits() {
  traits_ = CurrentSourceTraits(connections);
  return traits_;
}

db::ConnectionHandle Statement::Connection() const {
  const ConnectionRecord* current = connections.GetCurrentConnection();
  return current ? current->library : db::ConnectionHandle::None;
}

db::StatementHandle Statement::Handle() const {
  const ConnectionRecord* current = connections.GetCurrentConnection();
  return current ? current->statement : db::StatementHandle::None;
}

// Without a current connection this does nothing, and Handle() goes on answering None.
void Statement::SetHandle(db::StatementHandle handle) {
  if (ConnectionRecord* current = connections.GetCurrentConnection()) current->statement = handle;
}

bool Statement::IsOpen() const { return Handle() != db::StatementHandle::None; }

// ExecuteText calls this before it runs a text, so changed settings reach the conversion with the
// next text. ReexecuteStatement keeps the rules of the first run.
void Statement::UpdateRules() {
  const SourceTraits& traits = Traits();
  rules_.desktopSource = traits.IsDesktopFile();
  rules_.netWareSource = traits.Is(PlatformType::NetWareSql);
  rules_.keepRawText = settings_.charRaw;
  rules_.asciiEditor = settings_.asciiEditor;
  rules_.ansiText = settings_.collation.switches.databaseIsAnsi;
  rules_.revision = settings_.libraryRevision;
}

void Statement::DatabaseFailure() const { connections.ReportLastLibraryError(); }

// DatabaseFailure does not return, so the second call is reached only with a text to fill.
void Statement::Fail(std::string* error) const {
  if (!error) DatabaseFailure();
  connections.ReportLibraryError(error, nullptr);
}

bool Statement::ExecuteStatement(Report& report, std::string_view text, const StatementPlan& plan,
                                 std::string* error) {
  // Comes before this function closes or stores anything, so that a refused limit leaves the
  // stored plan as it was.
  if (connections.SetRowLimit(rowLimit_) != 0) return false;
  leadingColumns_ = plan.leadingColumns;
  order_ = plan.order;
  // Copied, because the plan's spans may point at arrays of the caller that are gone when
  // ReexecuteStatement binds by them again.
  joinOrder_.assign(plan.joinOrder.begin(), plan.joinOrder.end());
  tablePositions_.assign(plan.tablePositions.begin(), plan.tablePositions.end());
  // The flag belongs to this execution: closing the previous statement must not clear it.
  const bool positioned = positionedFetch_;
  if (positioned) Library().ExpectRowNumbers(Connection());
  bool executed = false;
  {
    const gui::BusyCursor busy;
    executed = ExecuteText(text, error);
  }
  // ExecuteText has cleared the flag by way of CloseOpenStatement. It is put back only for a
  // statement that did open.
  positionedFetch_ = positioned && executed;
  return executed && BindFields(report, true);
}

bool Statement::ExecuteText(std::string_view text, std::string* error) {
  CloseOpenStatement();
  UpdateRules();
  // A refused Prepare leaves the handle at None, as CloseOpenStatement set it, so the one test
  // below catches a missing connection, a failed Prepare and a failed Execute alike.
  if (Connection() != db::ConnectionHandle::None && Library().Prepare(Connection(), text)) {
    SetHandle(Library().Execute(Connection()));
  }
  if (!IsOpen()) {
    Fail(error);
    return false;
  }
  return true;
}

bool Statement::ExecuteAndClose(std::string_view text, std::string* error) {
  const gui::BusyCursor busy;
  const bool executed = ExecuteText(text, error);
  CloseOpenStatement();
  return executed;
}

// Executes what was last prepared on the connection, so no other text may be prepared there in
// between. The fields are bound anew because the pass may need different ones; one that has no
// buffer from the earlier run makes the result false.
bool Statement::ReexecuteStatement(Report& report) {
  const bool positioned = positionedFetch_;
  if (!IsOpen()) return false;
  Library().Close(Handle());
  if (positioned) Library().ExpectRowNumbers(Connection());
  SetHandle(Library().Execute(Connection()));
  if (!IsOpen()) DatabaseFailure();
  positionedFetch_ = positioned;
  return BindFields(report, false);
}

FetchResult Statement::JudgeFetch(db::Fetched answer) {
  if (answer == db::Fetched::Row) return FetchResult::Row;
  if (answer == db::Fetched::End) return FetchResult::End;
  DatabaseFailure();
}

FetchResult Statement::FetchNext() {
  // No open statement reads as the end of the rows and not as a failure, so a fetch loop simply
  // stops.
  if (!IsOpen()) return FetchResult::End;
  return JudgeFetch(Library().FetchNext(Handle()));
}

FetchResult Statement::FetchRowAt(std::int32_t row) {
  if (!IsOpen()) return FetchResult::End;
  return JudgeFetch(Library().FetchRow(Handle(), row));
}

// Works on whatever the buffers hold, so it belongs after a fetch that answered Row and before the
// next fetch.
void Statement::ConvertFetchedRow() {
  for (FieldRecord* field : bound_) ConvertColumn(*field, rules_);
}

void Statement::CloseStatement() {
  CloseOpenStatement();
  // Lifts the limit on the connection only; rowLimit_ stays, and the next ExecuteStatement hands
  // it over again.
  connections.SetRowLimit(0);
}

void Statement::CloseOpenStatement() {
  if (IsOpen()) Library().Close(Handle());
  SetHandle(db::StatementHandle::None);
  // A request for positioned fetching is lost here too, so it has to be made after any other text
  // has run and right before its own ExecuteStatement.
  positionedFetch_ = false;
}

bool Statement::BindColumn(int column, std::span<char> buffer, std::int32_t* lengthSlot) {
  if (!IsOpen()) return false;
  // The slot carries the buffer's size into the call and then gets its earlier value back, so that
  // binding leaves the stored length alone.
  const std::int32_t before = *lengthSlot;
  *lengthSlot = static_cast<std::int32_t>(buffer.size());
  const bool bound = Library().Bind(Handle(), column, buffer, lengthSlot);
  *lengthSlot = before;
  if (!bound) DatabaseFailure();
  return true;
}

// One byte more than FetchedLength is for the terminator, and maxLength caps the sum: a text
// column of length 20 gets 21 bytes. The library is given the string's own memory, so fetchBuffer
// must not be resized or freed while rows are still fetched into it.
bool Statement::Bind(FieldRecord& field, int column, std::size_t maxLength, bool newBuffers) {
  const std::size_t length = std::clamp<std::size_t>(
      static_cast<std::size_t>(FetchedLength(field.source)) + 1, 1, maxLength);
  std::string& buffer = field.source.fetchBuffer;
  if (newBuffers) {
    buffer.assign(length, '\0');
  } else if (buffer.empty()) {
    return false;
  }
  // The value takes the text of the buffer without growing while the rows go by.
  if (column_class::IsText(field.source.columnClass)) {
    field.current.value.text.reserve(
        std::max<std::size_t>(buffer.size(), std::max(field.source.columnLength, 0)));
  }
  if (!BindColumn(column, buffer, &field.source.lengthSlot)) return false;
  bound_.push_back(&field);
  return true;
}

// Fields and columns are paired by position alone, so the fields must be walked in the order in
// which the statement selects them. With one leading column and join order 2, 0, the needed fields
// of slot 2 start at column 2, those of slot 0 follow, and the computed ones come last. A false
// result leaves in bound_ the fields reached so far.
bool Statement::BindFields(Report& report, bool newBuffers) {
  bound_.clear();
  for (int column = 1; column <= leadingColumns_; ++column) {
    if (!BindColumn(column, scratchWord_, &scratchLength_)) return false;
  }
  int column = leadingColumns_ + 1;
  const bool engineEval = Traits().alwaysEngineEval;

  std::vector<int> slots = joinOrder_;
  if (slots.empty()) {
    for (int slot = 0; slot < kMaxTables; ++slot) {
      if (report.tables[slot]) slots.push_back(slot);
    }
  }
  for (const int slot : slots) {
    const RelationSlot* table = report.Table(slot);
    if (!table || !table->firstField) continue;
    const int first = table->firstField->index;
    for (int index = first; index < first + table->fieldCount; ++index) {
      FieldRecord* field = report.fields.FieldByIndex(index);
      if (!field) break;
      if (order_ == BindOrder::TablePositions) {
        const std::size_t offset = static_cast<std::size_t>(index - first);
        // With one leading column and positions 1, 3, the second field has offset 1, place 3 and
        // so column 4. Without positions its place is 2 and its column 3.
        const int place =
            offset < tablePositions_.size() ? tablePositions_[offset] : 1 + index - first;
        if (!Bind(*field, leadingColumns_ + place, kMaxColumnText + 1, newBuffers)) return false;
      } else if (field->hasCurrentValue && field->IsNeeded()) {
        // The number moves on only with a bound field, since a field that is passed over has no
        // column in the result.
        if (!Bind(*field, column++, kMaxColumnText + 1, newBuffers)) return false;
      }
    }
    // In this order only the first table that has fields is bound, and computed fields are left
    // out.
    if (order_ == BindOrder::TablePositions) return true;
  }

  for (FieldRecord& field : report.fields) {
    if (!field.IsNeeded() || field.IsDerived()) continue;
    const bool fromSource = field.optionWord.Has(OptionBit::FromDataSource);
    // A calculated field has a column of its own only where the source evaluates such fields and
    // this one has an SQL text.
    const bool sentAsSql = engineEval && field.IsCalculated() && !field.sqlText.empty();
    if (!fromSource && !sentAsSql) continue;
    if (!Bind(field, column++, kMaxColumnText, newBuffers)) return false;
  }
  return true;
}

bool Statement::FreeFetchBuffer(FieldRecord& field) {
  if (field.source.fetchBuffer.empty()) return false;
  // The swap gives the memory back, which clear() need not do. Binding this field again then takes
  // new buffers.
  std::string().swap(field.source.fetchBuffer);
  return true;
}

int Statement::ColumnCount() {
  const int count = Library().ColumnCount(Handle());
  if (count < 0) DatabaseFailure();
  return count;
}

int Statement::ColumnTypeClass(int column) {
  const std::optional<db::ColumnClass> libraryClass = Library().ClassOf(Handle(), column);
  if (!libraryClass) DatabaseFailure();
  return TypeClassOf(static_cast<int>(*libraryClass), ColumnSqlType(column),
                     connections.CurrentCapabilities() ? connections.CurrentCapabilities()->platform
                                                       : PlatformType::None,
                     settings_.libraryRevision);
}

int Statement::ColumnSqlType(int column) {
  return static_cast<int>(Library().SqlTypeOf(Handle(), column));
}

bool Statement::IsLongTextColumn(int column) {
  return IsLongTextType(ColumnSqlType(column), settings_.libraryRevision);
}

std::string Statement::ColumnName(int column) {
  std::optional<std::string> name = Library().ColumnName(Handle(), column);
  if (!name) DatabaseFailure();
  return std::move(*name);
}

std::int32_t Statement::ColumnLength(int column) {
  return Library().ColumnLength(Handle(), column);
}

int Statement::ColumnPrecision(int column) { return Library().ColumnPrecision(Handle(), column); }

int Statement::ColumnScale(int column) { return Library().ColumnScale(Handle(), column); }

bool Statement::ColumnDateUsable(int column) { return Library().UsableAsDate(Handle(), column); }

std::string Statement::RowColumnsText(int first, int last, char separator) {
  std::optional<std::string> text = Library().ColumnsText(Handle(), first, last, separator);
  if (!text) DatabaseFailure();
  if (!text->empty() && text->front() == separator) text->erase(0, 1);
  return std::move(*text);
}

// The catalogue's handle goes where an executed statement's would, so FetchNext and RowColumnsText
// read its rows in the same way. No field is bound to it.
void Statement::OpenTableCatalogue(std::string_view pattern) {
  CloseOpenStatement();
  SetHandle(Library().Tables(Connection(), pattern));
  if (!IsOpen()) DatabaseFailure();
}

std::optional<std::string> Statement::DatabaseName() {
  return Library().InfoText(Connection(), db::info::kDatabaseName);
}

// Closes the statement that is open, so it must not be called while the rows of a query are still
// wanted.
std::optional<std::string> Statement::GetCurrentDatabaseName() {
  // The platform's own question comes first. A source that does not understand it (the shipped
  // one is a server's) still says through its driver which database is current.
  std::string refused;
  // Passing a text turns a refusal into a false result instead of the end of the run; the text
  // itself is not used.
  if (!ExecuteText(LoadMessageText(Message::SqlCurrentDatabase), &refused)) return DatabaseName();
  if (FetchNext() != FetchResult::Row) FatalError(Message::NoCurrentDatabase);
  std::string name = RowColumnsText(1, 1, '.');
  // Cut before trimming, so that blanks left at the end by the cut go as well.
  if (name.size() > kMaxCurrentDatabaseName) name.resize(kMaxCurrentDatabaseName);
  name.resize(TrimmedLength(name));
  CloseOpenStatement();
  return name;
}

bool Statement::SetDatabase(std::string_view name) {
  CloseOpenStatement();
  if (!Library().SetDatabase(Connection(), name)) DatabaseFailure();
  return true;
}

void Statement::EnsureDatabase(std::string_view name) {
  // An unknown current name compares unequal to any text, so the database is set in that case too.
  if (name.empty() || GetCurrentDatabaseName() == name) return;
  SetDatabase(name);
}

}  // namespace zdk
