// A report with an in-memory table and formulas written as C++ functions, driven through the
// record engine as the run loop would drive it.

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/messages.h"
#include "data/records/level_file.h"
#include "data/records/record_engine.h"
#include "data/records/value_buffers.h"
#include "tests/support/report_builder.h"

namespace zdk::test {

using Cell = std::variant<double, std::string>;
using Row = std::vector<Cell>;

// Rows of the master table. Each fetch is logged: 0 for the next row, else the number asked for.
class MemoryRows final : public RowSource {
 public:
  std::vector<FieldRecord*> columns;
  std::vector<Row> rows;
  bool byNumber = false;
  int failAt = 0;  // a row whose fetch fails, from 1
  std::vector<std::uint32_t> fetches;

  bool Execute() override {
    position_ = 0;
    return true;
  }
  bool Reexecute() override { return Execute(); }
  bool CanFetchByNumber() const override { return byNumber; }
  FetchResult FetchNext() override {
    fetches.push_back(0);
    return Land(position_ + 1);
  }
  FetchResult FetchAt(std::uint32_t number) override {
    fetches.push_back(number);
    return Land(number);
  }
  void ConvertFetchedRow() override {
    const Row& row = rows[position_ - 1];
    for (std::size_t column = 0; column < columns.size(); ++column) {
      FieldValue& value = columns[column]->current.value;
      if (const double* number = std::get_if<double>(&row[column])) {
        value.number = *number;
      } else {
        value.text = std::get<std::string>(row[column]);
      }
    }
  }

 private:
  FetchResult Land(std::uint32_t number) {
    if (static_cast<int>(number) == failAt) return FetchResult::Error;
    if (number < 1 || number > rows.size()) return FetchResult::End;
    position_ = number;
    return FetchResult::Row;
  }

  std::uint32_t position_ = 0;
};

// Byte code is a name here, and the name stands for a function.
class ScriptedEvaluator final : public FieldEvaluator {
 public:
  using Formula = std::function<EvaluationResult(FieldValue&)>;
  std::map<std::string, Formula> formulas;
  std::vector<std::string>* log = nullptr;

  EvaluationResult Evaluate(const CompiledCode& code, ValueType, FieldValue& result,
                            std::size_t) override {
    if (log) log->push_back(code);
    return formulas.at(code)(result);
  }
};

// Keeps the failures that the message channel records, so that a fatal one can be tested.
class RecordedFailures final : public FailureListener {
 public:
  RecordedFailures() {
    MessageChannel& channel = MessageChannel::Current();
    channel.listener = this;
    channel.displayErrors = false;
  }
  RecordedFailures(const RecordedFailures&) = delete;
  ~RecordedFailures() { MessageChannel::Current().listener = nullptr; }

  bool OnFailure(ResultLetter, std::string_view text, Severity) override {
    texts.emplace_back(text);
    return true;
  }

  std::vector<std::string> texts;
};

inline double NumberOr0(double number) { return IsMissingNumber(number) ? 0 : number; }

struct RecordFixture {
  ReportBuilder builder;
  Report& report = builder.report;
  MemoryRows rows;
  ScriptedEvaluator evaluator;
  RecordEngine engine{report, evaluator, &rows};

  RecordFixture() { report.job.paths.master = "orders"; }

  FieldRecord& Column(std::string name, ValueType type = ValueType::Number) {
    FieldRecord& field = builder.Column(std::move(name), kMasterSlot, type);
    report.tables[kMasterSlot]->path = "orders";
    field.source.columnLength = 10;
    rows.columns.push_back(&field);
    return field;
  }

  // A calculated field of the record list whose code is its name.
  FieldRecord& Calculated(const std::string& name, ScriptedEvaluator::Formula formula,
                          ValueType type = ValueType::Number) {
    FieldRecord& field = builder.Calculated(name, name, type);
    evaluator.formulas[name] = std::move(formula);
    report.lists.record.push_back(&field);
    return field;
  }

  FieldRecord& Total(const std::string& name, const FieldRecord& source, Level resetLevel) {
    FieldRecord& field = builder.Total(name, source, resetLevel);
    report.lists.record.push_back(&field);
    return field;
  }

  // Every field needed, each with a previous value; then the query runs.
  void Start() {
    for (FieldRecord& field : report.fields) {
      field.typeWord.Set(TypeBit::Needed);
      field.previousWanted = 1;
    }
    AllocFieldValueBuffers(report);
    ASSERT_TRUE(engine.StartQuery());
  }

  // The pass from where it stands to its end: the result of the last call of NextRunRecord.
  Status RunPass(const std::function<void()>& onRecord = {}) {
    for (;;) {
      const Status result = engine.NextRunRecord({});
      if (result != Status::Ok) return result;
      if (onRecord) onRecord();
    }
  }
};

// The pass ahead of the output as the run loop makes it, for a report grouped at level 0: every
// record's level values into the level file that `levels` has created.
inline void WriteLevelFileInOnePass(RecordEngine& engine, LookAheadLevels& levels) {
  Status result;
  while ((result = engine.NextRunRecord({})) == Status::Ok) {
    ASSERT_EQ(levels.WriteLevelRecords(false), Status::Ok);
    levels.ClearGroupMarks();
  }
  ASSERT_EQ(result, Status::EndOfData);
  for (const Level level : {Level{0}, kPageLevel, kReportLevel}) {
    ASSERT_EQ(levels.UpdateLevelFields(level), Status::Ok);
  }
  ASSERT_EQ(levels.WriteLevelRecords(true), Status::Ok);
  ASSERT_EQ(levels.FinishWriting(), Status::Ok);
}

}  // namespace zdk::test
