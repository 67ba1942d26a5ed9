// A database library that answers from a script, for tests of code that sends SQL to platforms
// that cannot run here. It records every connection string and statement it is given, and answers
// each executed statement with the first scripted result set whose pattern its text contains.

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database/vqlib.h"

namespace zdk {

class ScriptedLibrary final : public db::Library {
 public:
  struct Column {
    std::string name;
    db::ColumnClass columnClass = db::ColumnClass::VarText;
    db::SqlType sqlType = db::SqlType::VarChar;
    std::int32_t length = 20;
    std::int16_t precision = 0;
    std::int16_t scale = 0;
    bool usableAsDate = true;
  };
  // A value is written as text whatever its class: "12", "1.5", "2024-02-29"; nothing is NULL.
  using Row = std::vector<std::optional<std::string>>;
  struct ResultSet {
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::optional<std::int32_t> failAtRow;  // fetching this row fails with `failText`
    std::string failText = "fetch failed";
  };

  // The calls that a script can make fail.
  enum class Call {
    Start,
    Shutdown,
    Connect,
    Disconnect,
    SetDatabase,
    SetRowLimit,
    Prepare,
    Execute,
    Close,
    Bind,
    Describe,
    DataSources,
    Tables,
  };

  // Statements whose text contains `pattern` (every statement, for an empty one) get `result`.
  // Earlier answers take precedence; a statement without an answer has no columns and no rows.
  void Answer(std::string pattern, ResultSet result);
  // The next call of that kind fails with the driver's `text`, or is cancelled.
  void Fail(Call call, std::string text, db::Outcome outcome = db::Outcome::Failed);

  // What was asked of the library, in order.
  std::vector<std::string> connectionStrings;
  std::vector<std::string> statements;  // as executed
  std::vector<std::string> databases;   // made current
  std::vector<std::int32_t> rowLimits;
  int connections = 0;  // open now
  bool started = false;

  // Answers of InfoText and InfoNumber; a question without one fails.
  std::map<int, std::string> infoTexts;
  std::map<int, std::uint32_t> infoNumbers;
  // The rows of DataSources: name and description.
  std::vector<std::pair<std::string, std::string>> dataSources;
  // The driver manager's settings of each source: section, then key and value.
  std::map<std::string, std::map<std::string, std::string>> sourceSettings;
  // The rows of Tables: names of tables.
  std::vector<std::string> tables;

  bool Start() override;
  bool Shutdown() override;
  db::ConnectionHandle Connect(std::string_view connectionString) override;
  bool Disconnect(db::ConnectionHandle connection) override;
  bool SetDatabase(db::ConnectionHandle connection, std::string_view database) override;
  bool SetRowLimit(db::ConnectionHandle connection, std::int32_t rows) override;
  void ExpectRowNumbers(db::ConnectionHandle connection) override;
  bool Prepare(db::ConnectionHandle connection, std::string_view sql) override;
  db::StatementHandle Execute(db::ConnectionHandle connection) override;
  bool Close(db::StatementHandle statement) override;
  int ColumnCount(db::StatementHandle statement) override;
  std::optional<std::string> ColumnName(db::StatementHandle statement, int column) override;
  std::optional<db::ColumnClass> ClassOf(db::StatementHandle statement, int column) override;
  db::SqlType SqlTypeOf(db::StatementHandle statement, int column) override;
  std::int32_t ColumnLength(db::StatementHandle statement, int column) override;
  std::int16_t ColumnPrecision(db::StatementHandle statement, int column) override;
  std::int16_t ColumnScale(db::StatementHandle statement, int column) override;
  bool UsableAsDate(db::StatementHandle statement, int column) override;
  bool Bind(db::StatementHandle statement, int column, std::span<char> buffer,
            std::int32_t* lengthSlot) override;
  db::Fetched FetchNext(db::StatementHandle statement) override;
  db::Fetched FetchRow(db::StatementHandle statement, std::int32_t row) override;
  std::optional<std::string> ColumnText(db::StatementHandle statement, int column,
                                        std::string_view whenNull, std::size_t maxLength) override;
  std::optional<std::string> ColumnsText(db::StatementHandle statement, int first, int last,
                                         char separator) override;
  db::StatementHandle DataSources() override;
  db::StatementHandle Tables(db::ConnectionHandle connection,
                             std::string_view namePattern) override;
  std::optional<std::string> InfoText(db::ConnectionHandle connection, int question) override;
  std::optional<std::uint32_t> InfoNumber(db::ConnectionHandle connection, int question) override;
  std::string SourceSetting(std::string_view section, std::string_view key) const override;
  db::Outcome LastOutcome() const override { return outcome_; }
  std::string LastErrorText() const override { return errorText_; }
  std::string VersionText() const override { return "scripted"; }

 private:
  struct Binding {
    std::span<char> buffer;
    std::int32_t* lengthSlot = nullptr;
  };
  struct Statement {
    ResultSet result;
    std::int32_t row = 0;  // the current row, from 1; 0 before the first
    std::map<int, Binding> bindings;
  };

  bool Succeed();
  bool FailsNow(Call call);
  bool Fault(std::string text);
  Statement* Find(db::StatementHandle statement);
  const Column* ColumnOf(db::StatementHandle statement, int column);
  db::StatementHandle Open(ResultSet result);
  db::Fetched MoveTo(Statement& statement, std::int32_t row);

  std::vector<std::pair<std::string, ResultSet>> answers_;
  std::map<Call, std::pair<std::string, db::Outcome>> failures_;
  std::map<std::uint16_t, std::string> prepared_;  // by connection
  std::map<std::uint16_t, Statement> open_;
  std::uint16_t nextConnection_ = 1;
  std::uint16_t nextStatement_ = 1;
  db::Outcome outcome_ = db::Outcome::Ok;
  std::string errorText_;
};

}  // namespace zdk
