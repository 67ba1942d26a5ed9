#include "data/sql/statement.h"

#include <algorithm>

#include "base/messages.h"
#include "base/text.h"

namespace zdk {

namespace {

constexpr std::size_t kMaxDatabaseName = 31;

bool IsAnswerOfARow(int result) { return result == 1 || result == -1 || result == -2; }

}  // namespace

Statement::Statement(SqlLibrary& itsLibrary, const Settings& settings)
    : library(itsLibrary), settings_(settings) {
  UpdateRules();
}

void Statement::UpdateRules() {
  const SourceTraits& traits = library.Traits();
  rules_.desktopSource = traits.IsDesktopFile();
  rules_.netWareSource = traits.Is(Platform::NetWareSql);
  rules_.keepRawText = settings_.charRaw;
  rules_.asciiEditor = settings_.asciiEditor;
  rules_.ansiText = settings_.collation.switches.databaseIsAnsi;
  rules_.revision = library.Revision();
}

void Statement::DatabaseFailure() const {
  const std::string text = library.LastErrorText();
  if (text.empty()) FatalError(Message::DatabaseFailedSilently);
  FatalError(Message::DatabaseAccess, {text});
}

void Statement::Fail(std::string* error) const {
  if (!error) DatabaseFailure();
  *error = FormatMessage(Message::DatabaseAccess, {library.LastErrorText()});
}

bool Statement::ExecuteStatement(Report& report, std::string_view text, const StatementPlan& plan,
                                 std::string* error) {
  if (!library.SetRowLimit(rowLimit_)) return false;
  leadingColumns_ = plan.leadingColumns;
  order_ = plan.order;
  joinOrder_.assign(plan.joinOrder.begin(), plan.joinOrder.end());
  // The flag belongs to this execution: closing the previous statement must not clear it.
  const bool positioned = positionedFetch_;
  if (positioned) library.HintPositionedFetch();
  const bool executed = ExecuteText(text, error);
  positionedFetch_ = positioned && executed;
  return executed && BindFields(report, true);
}

bool Statement::ExecuteText(std::string_view text, std::string* error) {
  CloseOpenStatement();
  UpdateRules();
  if (!library.Execute(text) || library.LastResult() != 0 || !library.HasStatement()) {
    Fail(error);
    return false;
  }
  return true;
}

bool Statement::ExecuteAndClose(std::string_view text, std::string* error) {
  const bool executed = ExecuteText(text, error);
  CloseOpenStatement();
  return executed;
}

bool Statement::ReexecuteStatement(Report& report) {
  const bool positioned = positionedFetch_;
  if (!library.HasStatement() || !library.Reexecute()) DatabaseFailure();
  positionedFetch_ = positioned;
  return BindFields(report, false);
}

FetchResult Statement::JudgeFetch(int answer) {
  if (answer == kFetched) return FetchResult::Row;
  const int result = library.LastResult();
  if (result == kEndOfRows || result == kNoMoreRows) return FetchResult::End;
  if (IsAnswerOfARow(result)) return FetchResult::Row;
  DatabaseFailure();
}

FetchResult Statement::FetchNext() {
  if (!library.HasStatement()) return FetchResult::End;
  return JudgeFetch(library.Fetch());
}

FetchResult Statement::FetchRowAt(std::int32_t row) {
  if (!library.HasStatement()) return FetchResult::End;
  return JudgeFetch(library.FetchRowAt(row));
}

void Statement::ConvertFetchedRow() {
  for (FieldRecord* field : bound_) ConvertColumn(*field, rules_, library);
}

void Statement::CloseStatement() {
  CloseOpenStatement();
  library.SetRowLimit(0);
}

void Statement::CloseOpenStatement() {
  if (library.HasStatement()) library.CloseStatement();
  positionedFetch_ = false;
}

bool Statement::BindColumn(int column, std::span<char> buffer, std::int32_t* lengthSlot) {
  if (!library.HasStatement()) return false;
  const std::int32_t before = *lengthSlot;
  *lengthSlot = static_cast<std::int32_t>(buffer.size());
  const bool bound = library.BindColumn(column, buffer, lengthSlot);
  *lengthSlot = before;
  if (!bound) DatabaseFailure();
  return true;
}

bool Statement::Bind(FieldRecord& field, int column, std::size_t maxLength, bool newBuffers) {
  const std::size_t length = std::clamp<std::size_t>(
      std::max<std::int32_t>(field.source.columnLength, 0) + 1, 1, maxLength);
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

bool Statement::BindFields(Report& report, bool newBuffers) {
  bound_.clear();
  for (int column = 1; column <= leadingColumns_; ++column) {
    if (!BindColumn(column, scratchWord_, &scratchLength_)) return false;
  }
  int column = leadingColumns_ + 1;
  const bool engineEval = library.Traits().alwaysEngineEval;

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
        if (!Bind(*field, leadingColumns_ + 1 + index - first, kMaxColumnText + 1, newBuffers)) {
          return false;
        }
      } else if (field->hasCurrentValue && field->IsNeeded()) {
        if (!Bind(*field, column++, kMaxColumnText + 1, newBuffers)) return false;
      }
    }
    if (order_ == BindOrder::TablePositions) return true;
  }

  for (FieldRecord& field : report.fields) {
    if (!field.IsNeeded() || field.IsDerived()) continue;
    const bool fromSource = field.optionWord.Has(OptionBit::FromDataSource);
    const bool sentAsSql = engineEval && field.IsCalculated() && !field.sqlText.empty();
    if (!fromSource && !sentAsSql) continue;
    if (!Bind(field, column++, kMaxColumnText, newBuffers)) return false;
  }
  return true;
}

bool Statement::FreeFetchBuffer(FieldRecord& field) {
  if (field.source.fetchBuffer.empty()) return false;
  std::string().swap(field.source.fetchBuffer);
  return true;
}

int Statement::ColumnCount() {
  const std::optional<int> count = library.ColumnCount();
  if (!count || library.LastResult() != 0) DatabaseFailure();
  return *count;
}

int Statement::ColumnTypeClass(int column) {
  const std::optional<int> libraryClass = library.ColumnClass(column);
  if (!libraryClass || library.LastResult() != 0) DatabaseFailure();
  return TypeClassOf(*libraryClass, ColumnSqlType(column), library.Traits().platform,
                     library.Revision());
}

int Statement::ColumnSqlType(int column) {
  const std::optional<int> type = library.ColumnSqlType(column);
  if (!type || library.LastResult() != 0) DatabaseFailure();
  return *type;
}

bool Statement::IsLongTextColumn(int column) {
  return IsLongTextType(ColumnSqlType(column), library.Revision());
}

std::string Statement::ColumnName(int column) {
  std::optional<std::string> name = library.ColumnName(column);
  if (!name || library.LastResult() != 0) DatabaseFailure();
  return std::move(*name);
}

std::int32_t Statement::ColumnLength(int column) {
  const std::optional<std::int32_t> length = library.ColumnLength(column);
  if (!length || library.LastResult() != 0) DatabaseFailure();
  return *length;
}

int Statement::ColumnPrecision(int column) {
  const std::optional<int> precision = library.ColumnPrecision(column);
  if (!precision || library.LastResult() != 0) DatabaseFailure();
  return *precision;
}

int Statement::ColumnScale(int column) {
  const std::optional<int> scale = library.ColumnScale(column);
  if (!scale || library.LastResult() != 0) DatabaseFailure();
  return *scale;
}

bool Statement::ColumnDateUsable(int column) {
  const std::optional<bool> usable = library.ColumnDateUsable(column);
  if (!usable || library.LastResult() != 0) DatabaseFailure();
  return *usable;
}

std::string Statement::RowColumnsText(int first, int last, char separator) {
  std::optional<std::string> text = library.RowColumnsText(first, last, separator);
  if (!text) DatabaseFailure();
  if (!text->empty() && text->front() == separator) text->erase(0, 1);
  return std::move(*text);
}

void Statement::OpenTableCatalogue(std::string_view pattern) {
  CloseOpenStatement();
  if (!library.OpenTableCatalogue(pattern) || !library.HasStatement()) DatabaseFailure();
}

std::string Statement::GetCurrentDatabaseName() {
  ExecuteText(LoadMessageText(Message::SqlCurrentDatabase));
  if (FetchNext() != FetchResult::Row) FatalError(Message::NoCurrentDatabase);
  std::string name = RowColumnsText(1, 1, '.');
  if (name.size() > kMaxDatabaseName) name.resize(kMaxDatabaseName);
  name.resize(TrimmedLength(name));
  CloseOpenStatement();
  return name;
}

bool Statement::SetDatabase(std::string_view name) {
  CloseOpenStatement();
  if (!library.SetDatabase(name)) DatabaseFailure();
  return true;
}

void Statement::EnsureDatabase(std::string_view name) {
  if (name.empty() || name == GetCurrentDatabaseName()) return;
  SetDatabase(name);
}

}  // namespace zdk
