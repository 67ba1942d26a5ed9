// A database library that answers from a script: each statement text has its columns and rows,
// and a fetch writes a row into the bound buffers the way the real library does.

#pragma once

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/sql/sql_library.h"

namespace zdk::test {

// A fetch copies a value's bytes without looking at these properties, so the script itself must
// supply bytes that fit libraryClass.
struct ScriptedColumn {
  std::string name;
  LibraryClass libraryClass = LibraryClass::Text;
  int sqlType = 1;
  std::int32_t length = 10;
  int precision = 0;
  int scale = 0;
  bool dateUsable = true;
};

// A value as the driver hands it over: the bytes for the column's class, or nothing for NULL.
using ScriptedValue = std::optional<std::string>;
using ScriptedRow = std::vector<ScriptedValue>;

// Copies the object's bytes in the machine's own order. A 32-bit 1 becomes four bytes, three of
// them zero, so the result must be handled by its size and not as a terminated string.
template <typename Number>
std::string Native(Number value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Each row needs a value for every bound column, because a fetch indexes the row by column number
// without a check.
struct ScriptedResult {
  std::vector<ScriptedColumn> columns;
  std::vector<ScriptedRow> rows;
};

class ScriptedSqlLibrary final : public SqlLibrary {
 public:
  SourceTraits traits;
  int revision = 2;
  // Statements match by their exact text. The transparent comparison lets find take a string_view
  // without building a string.
  std::map<std::string, ScriptedResult, std::less<>> results;
  // Holds the calls in order, including statements that fail, "again" for a repeated run and "use
  // " with the name for a change of database.
  std::vector<std::string> executed;
  std::vector<std::int32_t> rowLimits;
  int hints = 0;
  std::string database = "sales";
  // Answers of the next fetches, in place of the row's: the answer and the last result after it.
  std::vector<std::pair<int, int>> fetchAnswers;
  // Pieces of the buffers given to each bound column, counted from 1.
  std::map<int, std::pair<std::span<char>, std::int32_t*>> bindings;

  const SourceTraits& Traits() const override { return traits; }
  int Revision() const override { return revision; }
  int LastResult() const override { return lastResult_; }
  std::string LastErrorText() const override { return error_; }

  // The limit is only recorded; fetches still return all scripted rows.
  bool SetRowLimit(std::int32_t rows) override {
    rowLimits.push_back(rows);
    return Ok();
  }
  void HintPositionedFetch() override { ++hints; }

  bool Execute(std::string_view text) override {
    executed.emplace_back(text);
    // The old statement and its bindings go before the lookup, so an unknown text leaves no
    // statement open.
    CloseStatement();
    const auto found = results.find(text);
    if (found == results.end()) return Fail("no such table or statement: " + std::string(text));
    open_ = &found->second;
    row_ = 0;
    return Ok();
  }
  // Unlike Execute, this keeps the bindings, so the same buffers are filled again from the first
  // row.
  bool Reexecute() override {
    if (!open_) return Fail("nothing to run again");
    executed.push_back("again");
    row_ = 0;
    return Ok();
  }
  bool HasStatement() const override { return open_ != nullptr; }
  void CloseStatement() override {
    open_ = nullptr;
    bindings.clear();
  }
  bool OpenTableCatalogue(std::string_view) override { return Fail("no catalogue"); }

  std::optional<int> ColumnCount() override {
    // The comma discards Fail's bool. Returned directly, false would turn into an optional that
    // holds 0.
    if (!open_) return Fail("no statement"), std::nullopt;
    Ok();
    return static_cast<int>(open_->columns.size());
  }
  std::optional<std::string> ColumnName(int column) override {
    return Column(column) ? std::optional(Column(column)->name) : std::nullopt;
  }
  std::optional<int> ColumnClass(int column) override {
    return Column(column) ? std::optional(static_cast<int>(Column(column)->libraryClass))
                          : std::nullopt;
  }
  std::optional<int> ColumnSqlType(int column) override {
    return Column(column) ? std::optional(Column(column)->sqlType) : std::nullopt;
  }
  std::optional<std::int32_t> ColumnLength(int column) override {
    return Column(column) ? std::optional(Column(column)->length) : std::nullopt;
  }
  std::optional<int> ColumnPrecision(int column) override {
    return Column(column) ? std::optional(Column(column)->precision) : std::nullopt;
  }
  std::optional<int> ColumnScale(int column) override {
    return Column(column) ? std::optional(Column(column)->scale) : std::nullopt;
  }
  std::optional<bool> ColumnDateUsable(int column) override {
    return Column(column) ? std::optional(Column(column)->dateUsable) : std::nullopt;
  }

  // The buffer and slot are written by later fetches, so they must live until the statement is
  // closed. The buffer needs at least one byte for the terminator.
  bool BindColumn(int column, std::span<char> buffer, std::int32_t* lengthSlot) override {
    if (!Column(column)) return false;
    bindings[column] = {buffer, lengthSlot};
    return Ok();
  }

  // The position moves only when a row is delivered. With two rows, the third call asks for row 3,
  // reports the end and leaves the position at 2, as does each call after it.
  int Fetch() override { return FetchRowAt(row_ + 1); }
  int FetchRowAt(std::int32_t row) override {
    // A queued answer replaces the whole fetch: neither the position nor the bound buffers change.
    if (!fetchAnswers.empty()) {
      const auto [answer, result] = fetchAnswers.front();
      fetchAnswers.erase(fetchAnswers.begin());
      lastResult_ = result;
      if (result != 0 && result != kEndOfRows && result != kNoMoreRows) error_ = "fetch failed";
      return answer;
    }
    if (!open_ || row < 1 || row > static_cast<int>(open_->rows.size())) {
      lastResult_ = kEndOfRows;
      return 1;
    }
    row_ = row;
    for (auto& [column, binding] : bindings) WriteValue(open_->rows[row - 1][column - 1], binding);
    lastResult_ = 0;
    return kFetched;
  }

  // The separator goes before each value, the first included, and NULL adds no text. A negative
  // last means up to the final column: a, NULL, c with ';' gives ";a;;c".
  std::optional<std::string> RowColumnsText(int first, int last, char separator) override {
    if (!open_ || row_ < 1) return Fail("no row"), std::nullopt;
    const ScriptedRow& row = open_->rows[row_ - 1];
    std::string text;
    const int end = last < 0 ? static_cast<int>(row.size()) : last;
    for (int column = first; column <= end; ++column) {
      text += separator;
      text += row[column - 1].value_or("");
    }
    Ok();
    return text;
  }

  // The library's form of a decimal, in this script, is its text.
  std::optional<double> DecimalToReal(std::span<const char> buffer, int, int) override {
    // The length is bounded by the buffer because the text may fill it without a terminator.
    return std::strtod(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())).c_str(),
                       nullptr);
  }

  std::optional<std::string> DatabaseName() override { return database; }
  bool SetDatabase(std::string_view name) override {
    database = name;
    executed.push_back("use " + database);
    return Ok();
  }

  // From here on, calls that end in Ok fail with this text until an empty one is set. Fetches do
  // not pass through Ok and go on working.
  void Refuse(std::string text) { refusal_ = std::move(text); }

 private:
  bool Ok() {
    if (!refusal_.empty()) return Fail(refusal_);
    lastResult_ = 0;
    return true;
  }
  // Takes a copy, so passing refusal_ leaves the refusal in force for later calls.
  bool Fail(std::string text) {
    error_ = std::move(text);
    lastResult_ = 1;
    return false;
  }
  const ScriptedColumn* Column(int column) {
    if (!open_ || column < 1 || column > static_cast<int>(open_->columns.size())) {
      Fail("no such column");
      return nullptr;
    }
    Ok();
    return &open_->columns[column - 1];
  }
  // Text is cut to the buffer and terminated; the slot says how long the value really was.
  static void WriteValue(const ScriptedValue& value,
                         const std::pair<std::span<char>, std::int32_t*>& binding) {
    const auto [buffer, slot] = binding;
    // For NULL only the slot is written; the buffer keeps the bytes of the row before.
    if (!value) {
      *slot = kNullValue;
      return;
    }
    // One byte is kept for the terminator. Ten characters into a buffer of five copy four, and the
    // slot still says 10.
    const std::size_t length = std::min(value->size(), buffer.size() - 1);
    std::memcpy(buffer.data(), value->data(), length);
    buffer[length] = '\0';
    *slot = static_cast<std::int32_t>(value->size());
  }

  // Points into results, so the entry must stay in the map while its statement is open.
  const ScriptedResult* open_ = nullptr;
  // Counted from 1; 0 means before the first row.
  int row_ = 0;
  int lastResult_ = 0;
  std::string error_;
  std::string refusal_;
};

}  // namespace zdk::test
