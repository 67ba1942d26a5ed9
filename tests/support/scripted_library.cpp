/*
 * Plays a database library from memory. Prepare keeps one text per connection; Execute matches it
 * against the scripted answers and opens a copy of the result under a new handle, through which
 * columns are described, bound and fetched until Close. Catalogue lists are opened the same way,
 * so they are read and closed like executed statements. Outcomes pass through Succeed, Fault and
 * FailsNow, which set the state that LastOutcome and LastErrorText report.
 */
#include "tests/support/scripted_library.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace zdk {

namespace {

// Text that does not start with a number, or whose number is out of range, leaves the initial
// zero: "abc" gives 0, and so does "40000" as Int16.
template <typename Number>
Number ParseNumber(const std::string& text) {
  Number number{};
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

template <typename Number>
std::int32_t StoreNumber(std::span<char> buffer, Number number) {
  // A buffer that is too small is left untouched; a number is never stored in part.
  if (buffer.size() < sizeof number) return db::kLengthCut;
  // Copied as bytes because a char buffer need not be aligned for the number.
  std::memcpy(buffer.data(), &number, sizeof number);
  return sizeof number;
}

// Writes a value into a bound buffer the way the real library does for the column's class.
std::int32_t Store(std::span<char> buffer, db::ColumnClass columnClass, const std::string& text) {
  switch (columnClass) {
    case db::ColumnClass::Int32:
      return StoreNumber(buffer, ParseNumber<std::int32_t>(text));
    case db::ColumnClass::Int16:
      return StoreNumber(buffer, ParseNumber<std::int16_t>(text));
    case db::ColumnClass::Real32:
      return StoreNumber(buffer, ParseNumber<float>(text));
    case db::ColumnClass::Real64:
      return StoreNumber(buffer, ParseNumber<double>(text));
    default:
      break;
  }
  // Without this check, size() - 1 below would wrap around for an empty buffer.
  if (buffer.empty()) return db::kLengthCut;
  // One byte is kept for the terminator: "abcdef" in a buffer of 4 is stored as "abc" and reported
  // as cut, while "abc" fits and reports 3.
  const std::size_t length = std::min(text.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), length);
  buffer[length] = '\0';
  return length < text.size() ? db::kLengthCut : static_cast<std::int32_t>(length);
}

}  // namespace

void ScriptedLibrary::Answer(std::string pattern, ResultSet result) {
  answers_.emplace_back(std::move(pattern), std::move(result));
}

// Holds one failure per kind of call: a second one set before the first is used replaces it.
void ScriptedLibrary::Fail(Call call, std::string text, db::Outcome outcome) {
  failures_[call] = {std::move(text), outcome};
}

// Leaves errorText_ alone, so the text of an earlier failure can still be read after a success;
// only outcome_ tells whether it is current.
bool ScriptedLibrary::Succeed() {
  outcome_ = db::Outcome::Ok;
  return true;
}

// Returns false so that calls with a bool result can return it directly.
bool ScriptedLibrary::Fault(std::string text) {
  outcome_ = db::Outcome::Failed;
  errorText_ = std::move(text);
  return false;
}

// Uses up the scripted failure, so the call after it works again. When true, the outcome is
// already set and the caller only returns its failure value; when false, nothing has been set yet.
bool ScriptedLibrary::FailsNow(Call call) {
  const auto failure = failures_.find(call);
  if (failure == failures_.end()) return false;
  outcome_ = failure->second.second;
  errorText_ = failure->second.first;
  failures_.erase(failure);
  return true;
}

// The pointer leads into the map, where it stays valid while other statements open and close,
// until this one is closed. Success is left for the caller to report.
ScriptedLibrary::Statement* ScriptedLibrary::Find(db::StatementHandle statement) {
  const auto found = open_.find(static_cast<std::uint16_t>(statement));
  if (found == open_.end()) {
    Fault("invalid statement handle");
    return nullptr;
  }
  return &found->second;
}

// Shared by the calls that describe one column, counted from 1. A failure scripted for Describe
// hits whichever of these or ColumnCount comes first.
const ScriptedLibrary::Column* ScriptedLibrary::ColumnOf(db::StatementHandle statement,
                                                         int column) {
  if (FailsNow(Call::Describe)) return nullptr;
  Statement* open = Find(statement);
  if (!open) return nullptr;
  if (column < 1 || column > static_cast<int>(open->result.columns.size())) {
    Fault("invalid column number");
    return nullptr;
  }
  Succeed();
  return &open->result.columns[column - 1];
}

bool ScriptedLibrary::Start() {
  if (FailsNow(Call::Start)) return false;
  started = true;
  return Succeed();
}

bool ScriptedLibrary::Shutdown() {
  if (FailsNow(Call::Shutdown)) return false;
  started = false;
  return Succeed();
}

db::ConnectionHandle ScriptedLibrary::Connect(std::string_view connectionString) {
  // Recorded before any check, so refused attempts are listed too.
  connectionStrings.emplace_back(connectionString);
  // Comes before FailsNow, so a scripted Connect failure is not used up while the library is
  // stopped.
  if (!started) {
    Fault("library not started");
    return db::ConnectionHandle::None;
  }
  if (FailsNow(Call::Connect)) return db::ConnectionHandle::None;
  ++connections;
  Succeed();
  return static_cast<db::ConnectionHandle>(nextConnection_++);
}

bool ScriptedLibrary::Disconnect(db::ConnectionHandle connection) {
  if (FailsNow(Call::Disconnect)) return false;
  if (connection == db::ConnectionHandle::None) return Fault("invalid connection handle");
  prepared_.erase(static_cast<std::uint16_t>(connection));
  --connections;
  return Succeed();
}

bool ScriptedLibrary::SetDatabase(db::ConnectionHandle, std::string_view database) {
  // Checked before recording, so the list holds only changes that succeeded.
  if (FailsNow(Call::SetDatabase)) return false;
  databases.emplace_back(database);
  return Succeed();
}

bool ScriptedLibrary::SetRowLimit(db::ConnectionHandle, std::int32_t rows) {
  if (FailsNow(Call::SetRowLimit)) return false;
  rowLimits.push_back(rows);
  return Succeed();
}

void ScriptedLibrary::ExpectRowNumbers(db::ConnectionHandle) { Succeed(); }

bool ScriptedLibrary::Prepare(db::ConnectionHandle connection, std::string_view sql) {
  if (FailsNow(Call::Prepare)) return false;
  // Replaces the connection's earlier text; nothing is added to statements until Execute.
  prepared_[static_cast<std::uint16_t>(connection)] = std::string(sql);
  return Succeed();
}

db::StatementHandle ScriptedLibrary::Open(ResultSet result) {
  const std::uint16_t handle = nextStatement_++;
  // Takes the result by value: each statement has its own rows, position and bindings, even when
  // one answer serves several.
  open_[handle] = Statement{std::move(result)};
  Succeed();
  return static_cast<db::StatementHandle>(handle);
}

db::StatementHandle ScriptedLibrary::Execute(db::ConnectionHandle connection) {
  const auto text = prepared_.find(static_cast<std::uint16_t>(connection));
  if (text == prepared_.end()) {
    Fault("no statement text");
    return db::StatementHandle::None;
  }
  // Recorded before the scripted failure is checked, so a failed execution is listed as well. The
  // text stays prepared and can be executed again.
  statements.push_back(text->second);
  if (FailsNow(Call::Execute)) return db::StatementHandle::None;
  for (const auto& [pattern, result] : answers_) {
    // The first match wins, so a specific pattern must be added before a general one; an empty
    // pattern is found in every text and hides all answers after it.
    if (text->second.find(pattern) != std::string::npos) return Open(result);
  }
  return Open({});
}

bool ScriptedLibrary::Close(db::StatementHandle statement) {
  if (FailsNow(Call::Close)) return false;
  // Erasing drops the bindings too; closing the same handle a second time is a fault.
  if (open_.erase(static_cast<std::uint16_t>(statement)) == 0) {
    return Fault("invalid statement handle");
  }
  return Succeed();
}

// Zero stands for a failure as well as for a statement without columns; LastOutcome tells them
// apart.
int ScriptedLibrary::ColumnCount(db::StatementHandle statement) {
  if (FailsNow(Call::Describe)) return 0;
  Statement* open = Find(statement);
  if (!open) return 0;
  Succeed();
  return static_cast<int>(open->result.columns.size());
}

std::optional<std::string> ScriptedLibrary::ColumnName(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  if (!found) return std::nullopt;
  return found->name;
}

std::optional<db::ColumnClass> ScriptedLibrary::ClassOf(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  if (!found) return std::nullopt;
  return found->columnClass;
}

// Here and in the calls below, a failure gives a plain fallback value that a real column may also
// have, so callers need LastOutcome to be sure.
db::SqlType ScriptedLibrary::SqlTypeOf(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  return found ? found->sqlType : db::SqlType::Unknown;
}

std::int32_t ScriptedLibrary::ColumnLength(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  return found ? found->length : 0;
}

std::int16_t ScriptedLibrary::ColumnPrecision(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  return found ? found->precision : 0;
}

std::int16_t ScriptedLibrary::ColumnScale(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  return found ? found->scale : 0;
}

bool ScriptedLibrary::UsableAsDate(db::StatementHandle statement, int column) {
  const Column* found = ColumnOf(statement, column);
  return found && found->usableAsDate;
}

bool ScriptedLibrary::Bind(db::StatementHandle statement, int column, std::span<char> buffer,
                           std::int32_t* lengthSlot) {
  if (FailsNow(Call::Bind)) return false;
  Statement* open = Find(statement);
  if (!open) return false;
  if (column < 1 || column > static_cast<int>(open->result.columns.size())) {
    return Fault("invalid column number");
  }
  // Only remembers the buffer and slot, which stay the caller's and must outlive the fetches that
  // write to them. Binding a column again replaces its entry.
  open->bindings[column] = {buffer, lengthSlot};
  return Succeed();
}

// Common to both fetches: moves to a row counted from 1 and fills the bound buffers.
db::Fetched ScriptedLibrary::MoveTo(Statement& statement, std::int32_t row) {
  // Checked before the range, so a failure can take the place of the end: with 2 rows and
  // failAtRow 3, the third fetch fails. The position does not move, so the next FetchNext fails
  // again.
  if (statement.result.failAtRow == row) {
    Fault(statement.result.failText);
    return db::Fetched::Failed;
  }
  if (row < 1 || row > static_cast<std::int32_t>(statement.result.rows.size())) {
    // Parks one past the last row, whichever side the request missed on. With 3 rows the position
    // becomes 4; another FetchNext asks for 5 and lands on 4 again, so the end repeats.
    statement.row = static_cast<std::int32_t>(statement.result.rows.size()) + 1;
    Succeed();
    return db::Fetched::End;
  }
  statement.row = row;
  const Row& values = statement.result.rows[row - 1];
  for (auto& [column, binding] : statement.bindings) {
    // A row may list fewer values than there are columns; the missing ones count as NULL.
    const std::optional<std::string>& value =
        column <= static_cast<int>(values.size()) ? values[column - 1] : std::nullopt;
    // For NULL the buffer keeps its previous content, so only the length slot shows it.
    const std::int32_t length =
        value ? Store(binding.buffer, statement.result.columns[column - 1].columnClass, *value)
              : db::kLengthNull;
    if (binding.lengthSlot) *binding.lengthSlot = length;
  }
  Succeed();
  return db::Fetched::Row;
}

db::Fetched ScriptedLibrary::FetchNext(db::StatementHandle statement) {
  Statement* open = Find(statement);
  if (!open) return db::Fetched::Failed;
  // The position starts at 0, so the first call reaches row 1.
  return MoveTo(*open, open->row + 1);
}

db::Fetched ScriptedLibrary::FetchRow(db::StatementHandle statement, std::int32_t row) {
  Statement* open = Find(statement);
  if (!open) return db::Fetched::Failed;
  // Moves the same position as FetchNext, which then continues after this row.
  return MoveTo(*open, row);
}

std::optional<std::string> ScriptedLibrary::ColumnText(db::StatementHandle statement, int column,
                                                       std::string_view whenNull,
                                                       std::size_t maxLength) {
  Statement* open = Find(statement);
  if (!open) return std::nullopt;
  const auto rows = static_cast<std::int32_t>(open->result.rows.size());
  // True before the first fetch and after the end was reached.
  if (open->row < 1 || open->row > rows) {
    Fault("no current row");
    return std::nullopt;
  }
  const Row& values = open->result.rows[open->row - 1];
  if (column < 1 || column > static_cast<int>(values.size())) {
    Fault("invalid column number");
    return std::nullopt;
  }
  Succeed();
  // The length limit below applies to the replacement for NULL as well.
  const std::string text = values[column - 1].value_or(std::string(whenNull));
  return text.substr(0, maxLength);
}

std::optional<std::string> ScriptedLibrary::ColumnsText(db::StatementHandle statement, int first,
                                                        int last, char separator) {
  Statement* open = Find(statement);
  if (!open) return std::nullopt;
  // A negative last means through the last column.
  if (last < 0) last = static_cast<int>(open->result.columns.size());
  std::string text;
  for (int column = first; column <= last; ++column) {
    const std::optional<std::string> value = ColumnText(statement, column, "", 8000);
    if (!value) return std::nullopt;
    // The separator goes before each value, the first included: "a" and "b" with a comma give
    // ",a,b". NULL adds only the separator.
    text += separator;
    text += *value;
  }
  return text;
}

db::StatementHandle ScriptedLibrary::DataSources() {
  if (FailsNow(Call::DataSources)) return db::StatementHandle::None;
  // Two named columns with default settings, and no rows yet.
  ResultSet list{{{"name"}, {"description"}}, {}};
  for (const auto& [name, description] : dataSources) list.rows.push_back({name, description});
  return Open(std::move(list));
}

db::StatementHandle ScriptedLibrary::Tables(db::ConnectionHandle, std::string_view namePattern) {
  // Shares the list with executed statements: the pattern "ord%" is recorded as "tables ord%". It
  // does not filter the rows, which name every scripted table.
  statements.push_back("tables " + std::string(namePattern));
  if (FailsNow(Call::Tables)) return db::StatementHandle::None;
  ResultSet list{{{"catalogue"}, {"schema"}, {"name"}, {"type"}, {"remarks"}}, {}};
  for (const std::string& name : tables) {
    list.rows.push_back({std::nullopt, std::nullopt, name, "TABLE", std::nullopt});
  }
  return Open(std::move(list));
}

std::optional<std::string> ScriptedLibrary::InfoText(db::ConnectionHandle, int question) {
  const auto found = infoTexts.find(question);
  // A question without an entry is the way to script a failure here, as FailsNow is not consulted.
  if (found == infoTexts.end()) {
    Fault("information not available");
    return std::nullopt;
  }
  Succeed();
  return found->second;
}

std::optional<std::uint32_t> ScriptedLibrary::InfoNumber(db::ConnectionHandle, int question) {
  const auto found = infoNumbers.find(question);
  if (found == infoNumbers.end()) {
    Fault("information not available");
    return std::nullopt;
  }
  Succeed();
  return found->second;
}

// Leaves the outcome untouched. A missing section, a missing key and an empty value all give the
// same empty text.
std::string ScriptedLibrary::SourceSetting(std::string_view section, std::string_view key) const {
  const auto found = sourceSettings.find(std::string(section));
  if (found == sourceSettings.end()) return {};
  const auto value = found->second.find(std::string(key));
  return value == found->second.end() ? std::string() : value->second;
}

}  // namespace zdk
