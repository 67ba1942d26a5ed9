/*
 * Drives the record engine over rows held in memory and checks what each step reads, selects,
 * evaluates and reports. The fixtures declare fields and rows, Start prepares the run, and
 * RunPass, NextRunRecord or StepNextRecord move it forward, while callbacks and logs note the
 * order of events. Pass mode, criteria and callbacks are set on the engine's state before the
 * steps they are to affect. The later tests cover the replay of selected records, fields activated
 * in mid-run, conditions on totals, memo windows and evaluation on the previous record.
 */
#include <gtest/gtest.h>

#include <limits>

#include "expr/opcodes.h"
#include "expr/udf_library.h"
#include "tests/data/record_fixture.h"
#include "tests/shell/fatal_text.h"
#include "zdk/bytes.h"

namespace zdk::test {
namespace {

// amount >= 5 selects.
struct SelectionFixture : RecordFixture {
  // Declared before the selection formula, which reads it through this.
  FieldRecord& amount = Column("AMOUNT");
  FieldRecord& big = Calculated(
      "BIG",
      [this](FieldValue& value) {
        value.logical = amount.current.value.number >= 5;
        return EvaluationResult::Ok;
      },
      ValueType::Logical);

  SelectionFixture() {
    report.selectionField = &big;
    // The tests on previous values need the field to keep the one before.
    amount.typeWord.Set(TypeBit::KeepsPrevious);
    // Rows 1, 3 and 5 pass the selection; each rejected row lies between two selected ones.
    rows.rows = {{5.0}, {1.0}, {7.0}, {2.0}, {9.0}};
  }
};

TEST(RecordEngine, RejectedRecordsAreNobodysPreviousRecord) {
  SelectionFixture fixture;
  fixture.Start();
  std::vector<double> selected;
  std::vector<double> previous;
  std::vector<double> inBuffer;
  const Status end = fixture.RunPass([&] {
    // At the record with 7 the previous value is 5, although the row with 1 was read in between.
    // The first selected record has no predecessor and sees the missing number.
    selected.push_back(fixture.amount.current.value.number);
    previous.push_back(fixture.amount.PreviousValue().number);
    inBuffer.push_back(fixture.amount.current.before.number);
  });
  EXPECT_EQ(end, Status::EndOfData);
  EXPECT_EQ(selected, (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(previous, (std::vector<double>{kMissingNumber, 5, 7}));
  EXPECT_EQ(inBuffer, (std::vector<double>{kMissingNumber, 5, 7}));
  EXPECT_EQ(fixture.engine.state.recordsRead, 5u);
  EXPECT_EQ(fixture.engine.state.recordsSelected, 3u);
  // The end of the data leaves the last selected record as the previous one.
  EXPECT_EQ(fixture.amount.PreviousValue().number, 9);
}

// Accepts the records whose amount is odd, and notes how it was asked.
class OddAmounts final : public SelectionCriteria {
 public:
  explicit OddAmounts(const FieldRecord& amount) : amount_(amount) {}
  std::vector<bool> asked;
  bool Accepts(bool lookAhead) override {
    // Notes the argument of every call, so a test can tell in which way the engine asked.
    asked.push_back(lookAhead);
    return static_cast<int>(amount_.current.value.number) % 2 == 1;
  }

 private:
  const FieldRecord& amount_;
};

TEST(RecordEngine, SelectionAppliesWhereAndAsThePassAllows) {
  // One way of running a pass over the five rows, and the amounts it should select.
  struct Case {
    const char* what;
    bool criteria;
    bool enabled;
    PassMode mode;
    bool callback;
    bool selectionUsesLookAhead;
    std::vector<double> selected;
    // Compared with the first call only, and only if the criteria were consulted at all.
    bool askedLookAhead;
  };
  // A selection that depends on totals computed ahead cannot be decided in the pre-pass, so all
  // five rows pass there and the output pass does the filtering. The criteria reject only the 2.
  // They are asked with the look-ahead flag in the pre-pass, and also in an output pass that has
  // no callback. With criteria disabled, all rows come through.
  const std::vector<Case> cases = {
      {"selection field", false, true, PassMode::Output, true, false, {5, 7, 9}, false},
      {"selection on totals ahead, pre-pass",
       false,
       true,
       PassMode::LookAhead,
       true,
       true,
       {5, 1, 7, 2, 9},
       false},
      {"selection on totals ahead, output",
       false,
       true,
       PassMode::Output,
       true,
       true,
       {5, 7, 9},
       false},
      {"criteria, output", true, true, PassMode::Output, true, false, {5, 1, 7, 9}, false},
      {"criteria, pre-pass", true, true, PassMode::LookAhead, true, false, {5, 1, 7, 9}, true},
      {"criteria, nobody listens", true, true, PassMode::Output, false, false, {5, 1, 7, 9}, true},
      {"criteria left to the data source",
       true,
       false,
       PassMode::Output,
       true,
       false,
       {5, 1, 7, 2, 9},
       false},
  };
  for (const Case& test : cases) {
    SelectionFixture fixture;
    OddAmounts odd(fixture.amount);
    if (test.criteria) {
      // The selection field would filter as well, so it is removed to leave the criteria alone in
      // charge.
      fixture.report.selectionField = nullptr;
      fixture.engine.criteria = &odd;
    }
    fixture.engine.state.criteriaEnabled = test.enabled;
    fixture.report.selectionUsesLookAhead = test.selectionUsesLookAhead;
    fixture.engine.state.passMode = test.mode;
    if (test.callback) {
      fixture.engine.state.recordCallback = [](FieldRecord*, RecordEvent) { return Status::Ok; };
    }
    fixture.Start();
    std::vector<double> selected;
    EXPECT_EQ(fixture.RunPass([&] { selected.push_back(fixture.amount.current.value.number); }),
              Status::EndOfData);
    EXPECT_EQ(selected, test.selected) << test.what;
    // The list stays empty where the case attaches no criteria.
    if (!odd.asked.empty()) {
      EXPECT_EQ(odd.asked[0], test.askedLookAhead) << test.what;
    }
  }
}

TEST(RecordEngine, FirstStepOfAPassFetchesRowOneByNumberWhereItCan) {
  for (const bool byNumber : {true, false}) {
    SelectionFixture fixture;
    fixture.rows.byNumber = byNumber;
    fixture.Start();
    EXPECT_EQ(fixture.RunPass(), Status::EndOfData);
    // A 1 is a fetch of row one by its number and a 0 is a fetch of whatever comes next. There are
    // six entries for five rows because the last fetch is the one that finds the end.
    const std::vector<std::uint32_t> expected = byNumber
                                                    ? std::vector<std::uint32_t>{1, 0, 0, 0, 0, 0}
                                                    : std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0};
    EXPECT_EQ(fixture.rows.fetches, expected) << byNumber;
  }
}

// A record field, a total, a field after that total, and a total of the page, each logged.
struct OrderFixture : RecordFixture {
  // Filled from two sides: the evaluator logs the calculated fields, and the record callback logs
  // totals and events.
  std::vector<std::string> log;
  FieldRecord& amount = Column("AMOUNT");
  FieldRecord& doubled = Calculated("DOUBLED", [this](FieldValue& value) {
    value.number = 2 * amount.current.value.number;
    return EvaluationResult::Ok;
  });
  FieldRecord& sum = Total("SUM", amount, kReportLevel);
  // Copies the total, so its value shows whether it was evaluated before or after the total was
  // brought up to date.
  FieldRecord& share = Calculated("SHARE", [this](FieldValue& value) {
    value.number = sum.current.value.number;
    return EvaluationResult::Ok;
  });
  FieldRecord& pageSum = Total("PAGESUM", amount, kPageLevel);
  // What the callback returns. A test can replace it even after construction, because the callback
  // looks it up at each call.
  std::function<Status(FieldRecord*, RecordEvent)> answer = [](FieldRecord*, RecordEvent) {
    return Status::Ok;
  };

  OrderFixture() {
    // Both settings tie the field to the total: it is evaluated after totals, and its source is
    // sum.
    share.typeWord.Set(TypeBit::AfterTotals);
    share.sourceIndex = sum.index;
    evaluator.log = &log;
    rows.rows = {{3.0}, {4.0}};
    engine.state.passMode = PassMode::Output;
    engine.state.recordCallback = [this](FieldRecord* field, RecordEvent event) {
      // Events that concern no field come with a null pointer and are logged by their number.
      log.push_back(field ? field->name : "event " + std::to_string(static_cast<int>(event)));
      // Plays the part of the run loop for this total. The missing start value counts as 0, so
      // after the first record the sum is 3.
      if (field == &sum) sum.current.value.number = NumberOr0(sum.current.value.number) + 3;
      // Asked last, so a total that is refused still appears in the log.
      return answer(field, event);
    };
  }
};

TEST(RecordEngine, StepRunsItsSubPassesInOrderAndStopsWhereAskedTo) {
  struct Case {
    const char* what;
    bool stop;
    Status answerAtSum;
    Status expected;
    std::vector<std::string> log;
  };
  // A whole step goes from record fields to totals, to fields after totals, to the page total,
  // with an event ahead of each group of totals. A stop request takes effect after the first
  // group, and a refused total ends the step with the callback's own status, before SHARE is
  // evaluated.
  const std::vector<Case> cases = {
      {"whole step",
       false,
       Status::Ok,
       Status::Ok,
       {"DOUBLED", "event 1", "SUM", "SHARE", "event 2", "PAGESUM"}},
      {"stop after the first sub-pass", true, Status::Ok, Status::Stopped, {"DOUBLED"}},
      {"a total refused",
       false,
       Status::CannotWriteLevelFile,
       Status::CannotWriteLevelFile,
       {"DOUBLED", "event 1", "SUM"}},
  };
  for (const Case& test : cases) {
    OrderFixture fixture;
    fixture.answer = [&](FieldRecord* field, RecordEvent) {
      return field == &fixture.sum ? test.answerAtSum : Status::Ok;
    };
    fixture.Start();
    // An empty callback means that nobody asks to stop. The second argument is the outcome of the
    // step before.
    const Status result = fixture.engine.StepNextRecord(
        test.stop ? StopCallback([] { return true; }) : StopCallback(), Status::Ok);
    EXPECT_EQ(result, test.expected) << test.what;
    EXPECT_EQ(fixture.log, test.log) << test.what;
    if (result == Status::Ok) {
      // The first row holds 3, so doubled is 6.
      EXPECT_EQ(fixture.doubled.current.value.number, 6);
      EXPECT_EQ(fixture.share.current.value.number, 3);  // after the total, not before
    }
  }
}

TEST(RecordEngine, NoPageChecksOutsideAnOutputPass) {
  OrderFixture fixture;
  // Overrides the output mode that the fixture has set.
  fixture.engine.state.passMode = PassMode::LookAhead;
  fixture.Start();
  ASSERT_EQ(fixture.engine.StepNextRecord({}, Status::Ok), Status::Ok);
  // Only event 2 is gone compared with an output pass; the page total is still announced.
  EXPECT_EQ(fixture.log,
            (std::vector<std::string>{"DOUBLED", "event 1", "SUM", "SHARE", "PAGESUM"}));
}

TEST(RecordEngine, AnEvaluationErrorIsKeptWhileTheRecordCompletes) {
  RecordFixture fixture;
  FieldRecord& amount = fixture.Column("AMOUNT");
  FieldRecord& broken = fixture.Calculated("BROKEN", [&](FieldValue& value) {
    value.number = 0;
    // Fails on the first row only, so the second shows what remains of an error once a record
    // succeeds.
    return amount.current.value.number == 1 ? EvaluationResult::BadCall : EvaluationResult::Ok;
  });
  FieldRecord& after = fixture.Calculated("AFTER", [&](FieldValue& value) {
    value.number = amount.current.value.number + 1;
    return EvaluationResult::Ok;
  });
  fixture.rows.rows = {{1.0}, {2.0}};
  fixture.Start();
  EXPECT_EQ(fixture.engine.NextRunRecord({}), Status::EvaluationFailed);
  // The field after the broken one was still evaluated, as 1 + 1, and the record counts as
  // selected.
  EXPECT_EQ(after.current.value.number, 2);
  EXPECT_EQ(fixture.engine.state.recordsSelected, 1u);
  EXPECT_EQ(fixture.engine.state.failingField, &broken);
  EXPECT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  // The first error outlives the successful record that follows it.
  EXPECT_EQ(fixture.engine.state.firstEvaluationError, EvaluationResult::BadCall);
}

TEST(RecordEngine, AFailedFormulaEndsTheRunWithTheMessageOfItsFirstFailure) {
  struct Case {
    EvaluationResult failure;
    const char* text;
  };
  // Only the stack overflow has a text for the user, which names the table by its alias. The
  // others are reported as internal errors, and a bad call and an unknown function share a number.
  const Case cases[] = {
      {EvaluationResult::StackOverflow,
       "A formula on the records of table \"ORDERS\" nests too deeply to be evaluated."},
      {EvaluationResult::TextCut, "Internal error (9)"},
      {EvaluationResult::BadCall, "Internal error (2)"},
      {EvaluationResult::UnknownFunction, "Internal error (2)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    RecordFixture fixture;
    fixture.Column("AMOUNT");
    fixture.report.tables[kMasterSlot]->alias = "ORDERS";
    fixture.Calculated("BROKEN", [&](FieldValue& value) {
      value.number = 0;
      return test.failure;
    });
    fixture.rows.rows = {{1.0}};
    fixture.Start();
    // Made anew for each case, ahead of the call whose text is read.
    const RecordedFailures failures;
    const Status status = fixture.engine.NextRunRecord({});
    ASSERT_EQ(status, Status::EvaluationFailed);
    EXPECT_EQ(FatalText([&] { FatalStatusMessage(fixture.engine, status); }), test.text);
  }
  // Any other status ends the run with its own text.
  RecordFixture fixture;
  const RecordedFailures failures;
  EXPECT_EQ(FatalText([&] { FatalStatusMessage(fixture.engine, Status::CannotReadWorkFile); }),
            StatusCodeText(Status::CannotReadWorkFile));
}

TEST(RecordEngine, FetchFailuresEndTheStepAndKeepTheValues) {
  SelectionFixture fixture;
  // The first record is row 1. The second call rejects row 2 by itself and goes on to row 3, where
  // the fetch fails.
  fixture.rows.failAt = 3;
  fixture.Start();
  EXPECT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  EXPECT_EQ(fixture.engine.NextRunRecord({}), Status::FetchFailed);
  EXPECT_FALSE(fixture.engine.state.rowsPending);
  // This is the value of the rejected row 2: the failed fetch has not touched it.
  EXPECT_EQ(fixture.amount.current.value.number, 1);
}

TEST(RecordEngine, WithoutAMasterTableTheStepEvaluatesWhatIsThere) {
  RecordFixture fixture;
  int evaluations = 0;
  fixture.Calculated("COUNTER", [&](FieldValue& value) {
    value.number = ++evaluations;
    return EvaluationResult::Ok;
  });
  fixture.Start();
  EXPECT_EQ(fixture.engine.StepNextRecord({}, Status::Ok), Status::Ok);
  EXPECT_EQ(fixture.engine.StepNextRecord({}, Status::Ok), Status::Ok);
  // Each step evaluates the counter once, although no row is fetched.
  EXPECT_EQ(evaluations, 2);
  EXPECT_TRUE(fixture.rows.fetches.empty());
}

TEST(RecordEngine, OutputPassReplaysTheRecordsThatThePrePassSelected) {
  SelectionFixture fixture;
  fixture.engine.state.passMode = PassMode::LookAhead;
  fixture.Start();
  EXPECT_EQ(fixture.RunPass(), Status::EndOfData);
  ASSERT_TRUE(fixture.engine.workFiles.recordNumbers);
  // Three selected records at four bytes each.
  EXPECT_EQ(fixture.engine.workFiles.recordNumbers.Size(), 12);

  // The file of record numbers has to survive this call, because the output pass reads it again.
  fixture.engine.CloseRecordFiles(false);
  fixture.engine.state.passMode = PassMode::Output;
  ASSERT_EQ(fixture.engine.OpenRecordFiles(), Status::Ok);
  ASSERT_TRUE(fixture.engine.RewindRecordSource(true));
  // Drops the fetches of the pre-pass, so that the comparison sees those of the output pass alone.
  fixture.rows.fetches.clear();
  std::vector<double> amounts;
  EXPECT_EQ(fixture.RunPass([&] { amounts.push_back(fixture.amount.current.value.number); }),
            Status::EndOfData);
  // The selected rows are fetched by number. No further fetch is needed to find the end, since it
  // comes with the last record number.
  EXPECT_EQ(fixture.rows.fetches, (std::vector<std::uint32_t>{1, 3, 5}));
  EXPECT_EQ(amounts, (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(fixture.amount.PreviousValue().number, 9);

  fixture.engine.DeleteRunWorkFiles();
  EXPECT_FALSE(fixture.engine.workFiles.recordNumbers);
}

TEST(RecordEngine, AFieldActivatedDuringTheRunHasItsValueForTheCurrentRecord) {
  RecordFixture fixture;
  FieldRecord& quantity = fixture.Column("QUANTITY");
  FieldRecord& price = fixture.Column("PRICE");
  // The formula's bytes refer to the price field by its index, and through them the activation can
  // find out that cost needs price. The same bytes are the key under which the evaluator finds the
  // function to run.
  CompiledCode code;
  ByteWriter(code)
      .U8(static_cast<int>(Opcode::Field))
      .U16(price.index)
      .U8(static_cast<int>(Opcode::End));
  FieldRecord& cost = fixture.builder.Calculated("COST", code);
  fixture.report.lists.record.push_back(&cost);
  fixture.evaluator.formulas[code] = [&](FieldValue& value) {
    value.number = 10 * price.current.value.number;
    return EvaluationResult::Ok;
  };
  // Counts its evaluations: a field in use before the activation already has this record's value.
  int evaluations = 0;
  FieldRecord& ticks = fixture.Calculated("TICKS", [&](FieldValue& value) {
    value.number = ++evaluations;
    return EvaluationResult::Ok;
  });
  fixture.rows.rows = {{2.0, 3.5}, {4.0, 1.25}};
  // The fields in use are marked by hand here, without Start, so that price begins the run without
  // a value.
  quantity.typeWord.Set(TypeBit::Needed);
  ticks.typeWord.Set(TypeBit::Needed);
  AllocFieldValueBuffers(fixture.report);
  ASSERT_TRUE(fixture.engine.StartQuery());
  ASSERT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  ASSERT_FALSE(price.hasCurrentValue);

  const UdfLibrary functions;
  // Activating cost must also bring in price for the row already read, so that cost is 10 * 3.5 =
  // 35 at once. Ticks stays at 1 because it was in use before and must not be evaluated twice for
  // one record.
  fixture.engine.ActivateFieldDuringRun({fixture.report, functions}, cost);
  EXPECT_TRUE(quantity.IsNeeded());
  EXPECT_TRUE(price.IsNeeded());
  EXPECT_EQ(price.current.value.number, 3.5);
  EXPECT_EQ(cost.current.value.number, 35);
  EXPECT_EQ(ticks.current.value.number, 1);
  EXPECT_TRUE(ticks.IsNeeded());
  ASSERT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  // The next record goes the normal way: 10 * 1.25 for cost, and a second tick.
  EXPECT_EQ(cost.current.value.number, 12.5);
  EXPECT_EQ(ticks.current.value.number, 2);
}

TEST(RecordEngine, ATotalConditionHoldsByTheTruthOfItsType) {
  struct Case {
    ValueType type;
    std::function<void(FieldValue&)> result;
    bool holds;
  };
  // A number holds if it is neither zero nor missing, with one asymmetry: negative infinity holds
  // and positive infinity does not. Empty and invalid dates do not hold, nor does a text made up
  // of ordinary and hard blanks.
  const std::vector<Case> cases = {
      {ValueType::Number, [](FieldValue& v) { v.number = -2.5; }, true},
      {ValueType::Number, [](FieldValue& v) { v.number = 0; }, false},
      {ValueType::Number, [](FieldValue& v) { v.number = kMissingNumber; }, false},
      {ValueType::Number, [](FieldValue& v) { v.number = std::numeric_limits<double>::infinity(); },
       false},
      {ValueType::Number,
       [](FieldValue& v) { v.number = -std::numeric_limits<double>::infinity(); }, true},
      {ValueType::Logical, [](FieldValue& v) { v.logical = true; }, true},
      {ValueType::Logical, [](FieldValue& v) { v.logical = false; }, false},
      {ValueType::Date, [](FieldValue& v) { v.date = 2451545; }, true},
      {ValueType::Date, [](FieldValue& v) { v.date = kEmptyDate; }, false},
      {ValueType::Date, [](FieldValue& v) { v.date = kInvalidDate; }, false},
      {ValueType::Text, [](FieldValue& v) { v.text = " x "; }, true},
      {ValueType::Text, [](FieldValue& v) { v.text = std::string("  ") + kHardBlank + " "; },
       false},
      {ValueType::Text, [](FieldValue& v) { v.text.clear(); }, false},
  };
  // Taken by reference, because the failure message works out the case number from the address of
  // the element.
  for (const Case& each : cases) {
    RecordFixture fixture;
    FieldRecord& amount = fixture.Column("AMOUNT");
    FieldRecord& total = fixture.Total("SUM", amount, kReportLevel);
    total.code = "CONDITION";
    // Tells the engine which member of the result to judge; the formula itself is found through
    // the code string.
    total.total.conditionKind = static_cast<std::uint16_t>(each.type);
    fixture.evaluator.formulas["CONDITION"] = [&](FieldValue& value) {
      each.result(value);
      return EvaluationResult::Ok;
    };
    EXPECT_EQ(fixture.engine.TotalConditionHolds(total), each.holds)
        << "type " << static_cast<int>(each.type) << ", case " << (&each - cases.data());
  }
}

// Refills windows until it runs out of memory at the refill numbered `failAt`.
class CountingFiller final : public TextWindowFiller {
 public:
  int refills = 0;
  // At 0 no refill fails, since the count is already 1 when it is first compared.
  int failAt = 0;
  bool RefillFieldText(FieldRecord& field) override {
    ++refills;
    // A recognizable position: the test finds it again as the window's read position.
    field.current.window.textStart = 40;
    return refills != failAt;
  }
};

TEST(RecordEngine, MemoWindowsAreRefilledBeforeTheNextRecordAndNoMemoryStopsTheStep) {
  SelectionFixture fixture;
  FieldRecord& notes = fixture.Column("NOTES", ValueType::Memo);
  // Each row needs a second value for the added column.
  for (Row& row : fixture.rows.rows) row.push_back(std::string("text"));
  CountingFiller filler;
  filler.failAt = 2;
  fixture.engine.filler = &filler;
  fixture.Start();
  ASSERT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  EXPECT_EQ(filler.refills, 0) << "nothing to refill before the first record";
  // The flag is set by hand to stand for a window that has moved on during the output of the
  // record.
  notes.current.window.state.Set(TextWindowState::StateBit::Refill);
  // The refill happens at the start of the step, before the row with 1 is read and rejected.
  ASSERT_EQ(fixture.engine.StepNextRecord({}, Status::Ok), Status::NotSelected);
  EXPECT_EQ(filler.refills, 1);
  EXPECT_EQ(notes.current.window.readPosition, 40);
  EXPECT_FALSE(notes.current.window.state.Has(TextWindowState::StateBit::Refill));
  notes.current.window.state.Set(TextWindowState::StateBit::Refill);
  // After a rejected record there is nothing to refill for.
  ASSERT_EQ(fixture.engine.StepNextRecord({}, Status::NotSelected), Status::Ok);
  // The flag set above is still pending, so the next step, which follows a selected record, makes
  // the second refill, and that one fails.
  EXPECT_EQ(filler.refills, 1);
  const std::size_t fetches = fixture.rows.fetches.size();
  EXPECT_EQ(fixture.engine.StepNextRecord({}, Status::Ok), Status::OutOfMemory);
  EXPECT_EQ(fixture.rows.fetches.size(), fetches) << "no row is fetched";
}

TEST(RecordEngine, FieldsMarkedForItAreEvaluatedAgainOnThePreviousRecord) {
  RecordFixture fixture;
  FieldRecord& amount = fixture.Column("AMOUNT");
  FieldRecord& tenfold = fixture.Calculated("TENFOLD", [&](FieldValue& value) {
    value.number = 10 * amount.current.value.number;
    return EvaluationResult::Ok;
  });
  fixture.rows.rows = {{2.0}, {3.0}};
  fixture.Start();
  // With no field marked there is nothing to evaluate, and the result is true.
  EXPECT_TRUE(fixture.engine.EvaluateOnPreviousValues());
  // This is the mark that makes the engine evaluate the field again on the previous record.
  tenfold.typeWord.Set(TypeBit::UsesPageNumber);
  ASSERT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  ASSERT_EQ(fixture.engine.NextRunRecord({}), Status::Ok);
  // The formula reads the current amount, so the previous record's 2 has to stand in its place
  // during the evaluation, giving 20. Afterwards the current values are back, 3 and 30, and the 20
  // is kept as the previous value.
  EXPECT_FALSE(fixture.engine.EvaluateOnPreviousValues());
  EXPECT_EQ(tenfold.current.value.number, 30);
  EXPECT_EQ(tenfold.previous.value.number, 20);
  EXPECT_EQ(amount.current.value.number, 3);
}

}  // namespace
}  // namespace zdk::test
