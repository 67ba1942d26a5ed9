#include "expr/dependencies.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "expr/builtin_table.h"
#include "expr/opcodes.h"
#include "expr/udf_library.h"
#include "model/field_editing.h"
#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using test::ReportBuilder;

constexpr int kPageNumber = static_cast<int>(BuiltinSlot::PAGENO);
constexpr int kCopy = static_cast<int>(BuiltinSlot::COPY);

// Code that adds the values of some fields.
CompiledCode Sum(std::initializer_list<int> fields) {
  CompiledCode code;
  CodeWriter writer(code);
  bool first = true;
  for (const int field : fields) {
    writer.WithOperand(Opcode::Field, field);
    if (!first) writer.Op(Opcode::Plus);
    first = false;
  }
  if (first) writer.Number(3, 0);
  writer.Op(Opcode::End);
  return code;
}

// What the compiler's analysis gives for the code of these tests: the dependence bits of the
// fields named, the one slot they come from (kRunSlot with the page number, kConstantSlot for
// none, 0 for several), and the named field whose total resets at the innermost level.
class TestAnalyzer {
 public:
  explicit TestAnalyzer(Report& report) : report_(report) {}

  CodeAnalysis operator()(FieldRecord& field, const CompiledCode& code) const {
    CodeAnalysis analysis{.resultType = TypeBit::Number};
    std::set<int> slots;
    bool pageLevel = false;
    int highestRank = INT_MIN;
    InstructionDecoder decoder(code);
    while (const std::optional<Instruction> instruction = decoder.Next()) {
      if (instruction->opcode == Opcode::Table) slots.insert(instruction->operand);
      if (instruction->opcode == Opcode::Call && instruction->operand == kPageNumber) {
        analysis.resultType.Set(TypeBit::UsesPageNumber);
        pageLevel = true;
      }
      if (instruction->opcode == Opcode::PreviousField) {
        analysis.resultType.Set(TypeBit::UsesPrevious);
      }
      if (instruction->opcode != Opcode::Field && instruction->opcode != Opcode::PreviousField) {
        continue;
      }
      if (instruction->operand == field.index) continue;
      const FieldRecord& named = report_.fields[instruction->operand];
      analysis.resultType.Set(named.typeWord & kDependenceBits);
      if (named.IsTotal() || named.IsAfterTotals()) {
        analysis.resultType.Set(TypeBit::AfterTotals);
        const FieldRecord& total = named.IsTotal() ? named : report_.fields[named.sourceIndex];
        const int level = total.total.resetLevel;
        const int rank = level == kReportLevel ? -2 : level == kPageLevel ? -1 : level;
        if (rank >= highestRank) {
          highestRank = rank;
          analysis.levelField = named.index;
        }
      }
      pageLevel = pageLevel || named.tableSlot == kRunSlot;
      slots.insert(named.tableSlot);
    }
    analysis.dataLevel = pageLevel           ? kRunSlot
                         : slots.empty()     ? kConstantSlot
                         : slots.size() == 1 ? *slots.begin()
                                             : 0;
    return analysis;
  }

 private:
  Report& report_;
};

class Dependencies : public testing::Test {
 protected:
  FieldRecord* Build() { return BuildEvaluationLists(scope, TestAnalyzer(report)); }

  std::vector<std::string> Names(const EvaluationLists::List& list) {
    std::vector<std::string> names;
    for (const FieldRecord* field : list) names.push_back(field->name);
    return names;
  }
  using Names_ = std::vector<std::string>;

  ReportBuilder builder;
  Report& report = builder.report;
  UdfLibrary functions;
  FormulaScope scope{report, functions};
};

TEST_F(Dependencies, ConstantsComeFirstThenEachRecordsFieldsAfterThoseTheyUse) {
  builder.Column("A");                    // 0
  builder.Calculated("C2", Sum({2, 0}));  // 1: uses C1, which comes later in the list
  builder.Calculated("C1", Sum({}));      // 2: a constant
  builder.Calculated("C3", Sum({0, 0}));  // 3
  builder.Calculated("C4", Sum({5}));     // 4: uses C5
  builder.Calculated("C5", Sum({0}));     // 5
  builder.Calculated("C6", Sum({2}));     // 6: only a constant, so a constant too

  EXPECT_EQ(Build(), nullptr);
  EXPECT_EQ(Names(report.lists.passConstant), (Names_{"C1", "C6"}));
  EXPECT_EQ(Names(report.lists.record), (Names_{"C2", "C3", "C5", "C4"}));
  EXPECT_EQ(report.fields[1].tableSlot, kMasterSlot);
  for (const FieldRecord& field : report.fields) EXPECT_FALSE(field.typeWord.Has(kPlacedMark));
}

TEST_F(Dependencies, AFieldThatTheSelectionUsesGoesBeforeOthersThatAreReady) {
  builder.Column("A");
  builder.Calculated("First", Sum({0}));
  builder.Calculated("Selected", Sum({0}));
  ByteWriter(report.criteria).U8(32).U16(2).U8(13).U8(37).U8(1).U8(42).U8(0);

  Build();
  EXPECT_EQ(Names(report.lists.record), (Names_{"Selected", "First"}));
  EXPECT_TRUE(report.fields[2].optionWord.Has(OptionBit::UsedByCriteria));
  EXPECT_FALSE(report.fields[1].optionWord.Has(OptionBit::UsedByCriteria));
}

TEST_F(Dependencies, FieldsThatFollowTotalsGoToTheListOfTheTotalsLevel) {
  FieldRecord& a = builder.Column("A");                      // 0
  builder.Total("T2", a, 2);                                 // 1
  builder.Total("TP", a, kPageLevel);                        // 2
  builder.Total("TR", a, kReportLevel);                      // 3
  FieldRecord& half = builder.Calculated("Half", Sum({1}));  // 4
  builder.Calculated("OnPage", Sum({2}));                    // 5
  builder.Calculated("OnReport", Sum({3}));                  // 6
  builder.Calculated("HalfAgain", Sum({4}));                 // 7: follows Half, so group 2 too
  builder.Total("OfHalves", half, kReportLevel, 2);  // 8: adds up Half at each break of group 2
  builder.Calculated("FromHalves", Sum({8}));        // 9
  // Its total is computed ahead of the records, so its value is final at every record.
  builder.Total("Ahead", a, 2).stateByte.Set(StateBit::LookAhead);              // 10
  builder.Calculated("OfAhead", Sum({10})).stateByte.Set(StateBit::LookAhead);  // 11

  EXPECT_EQ(Build(), nullptr);
  EXPECT_EQ(Names(report.lists.record), (Names_{"T2", "TP", "TR", "Ahead", "OfAhead"}));
  EXPECT_EQ(Names(report.lists.group[2]), (Names_{"Half", "HalfAgain", "OfHalves", "FromHalves"}));
  EXPECT_EQ(Names(report.lists.page), (Names_{"OnPage"}));
  EXPECT_EQ(Names(report.lists.report), (Names_{"OnReport"}));
  for (int level : {0, 1, 3, 4, 5, 6, 7}) EXPECT_TRUE(report.lists.group[level].empty());

  EXPECT_TRUE(report.fields[8].IsAfterTotals());
  EXPECT_EQ(report.fields[7].sourceIndex, 4);
  EXPECT_EQ(FieldDataLevel(report, report.fields[7]), 2);
  EXPECT_EQ(FieldDataLevel(report, report.fields[3]), kReportLevel);
  EXPECT_EQ(FieldDataLevel(report, a), kNoLevel);
}

TEST_F(Dependencies, DerivedFieldsFollowTheirSources) {
  FieldRecord& a = builder.Column("A", 3);
  FieldRecord& total = builder.Total("T", a, 1);
  FieldRecord& calc = builder.Calculated("C", Sum({1}));
  FieldRecord& ofColumn = CreateDerivedField(report, a);
  FieldRecord& ofCalc = CreateDerivedField(report, calc);
  ofColumn.name = "ofColumn";
  ofCalc.name = "ofCalc";

  Build();
  // A derived field goes as soon as its source is placed.
  EXPECT_EQ(Names(report.lists.record), (Names_{"ofColumn", "T"}));
  EXPECT_EQ(Names(report.lists.group[1]), (Names_{"C", "ofCalc"}));
  EXPECT_EQ(ofColumn.tableSlot, 3);
  EXPECT_EQ(total.tableSlot, 3);
  EXPECT_TRUE(ofCalc.IsAfterTotals());
  EXPECT_TRUE(ofCalc.IsDerived());
}

TEST_F(Dependencies, FieldsThatDependOnThemselvesAreFound) {
  builder.Column("A");
  builder.Calculated("Ping", Sum({2}));
  builder.Calculated("Pong", Sum({1, 0}));
  builder.Calculated("Running", Sum({3, 0}));  // names itself: evaluated with its own last value
  builder.Calculated("NoCode", {}).tableSlot = kMasterSlot;  // as a failed compile leaves it

  EXPECT_EQ(Build(), &report.fields[1]);
  EXPECT_EQ(Names(report.lists.unplaced), (Names_{"Ping", "Pong"}));
  EXPECT_EQ(Names(report.lists.record), (Names_{"Running", "NoCode"}));
}

TEST_F(Dependencies, NeedsSpreadThroughFormulasDerivedFieldsAndConditions) {
  builder.Column("A");                                                  // 0
  builder.Column("B");                                                  // 1
  builder.Column("M", kMasterSlot, ValueType::Memo);                    // 2
  builder.Calculated("C1", Sum({0}));                                   // 3
  builder.Calculated("C2", Sum({3, 6})).typeWord.Set(TypeBit::Needed);  // 4: C1 + T
  FieldRecord& derived = CreateDerivedField(report, report.fields[1]);  // 5
  derived.typeWord.Set(TypeBit::Needed);
  FieldRecord& total = builder.Total("T", report.fields[0], kReportLevel);  // 6
  total.code = Sum({2});  // the condition reads the memo
  builder.Calculated("Link", Sum({1})).typeWord.Set(TypeBit::LinkField);  // 7
  builder.Calculated("Unused", Sum({1}));                                 // 8

  EXPECT_TRUE(PropagateFieldNeeds(scope, true));
  std::vector<std::string> needed;
  for (const FieldRecord& field : report.fields) {
    if (field.IsNeeded()) needed.push_back(field.name);
  }
  EXPECT_EQ(needed, (Names_{"A", "B", "M", "C1", "C2", "B", "T", "Link"}));
  EXPECT_FALSE(PropagateFieldNeeds(scope, true));
  for (const FieldRecord& field : report.fields) {
    EXPECT_FALSE(field.typeWord.Has(kDependencyMark)) << field.name;
  }
}

TEST_F(Dependencies, WhatFieldsOnThePageNumberAndAtBreaksReadKeepsItsPreviousValue) {
  builder.Column("A");                                           // 0
  FieldRecord& total = builder.Total("T", report.fields[0], 0);  // 1
  CompiledCode pageAndA;
  CodeWriter(pageAndA)
      .Op(Opcode::Omitted)
      .Call(Opcode::Call, kPageNumber, false, 1)
      .WithOperand(Opcode::Field, 0)
      .Op(Opcode::Plus)
      .Op(Opcode::End);
  FieldRecord& paged = builder.Calculated("Paged", pageAndA);  // 2
  paged.typeWord.Set(TypeBit::Needed);
  builder.Calculated("AtBreak", Sum({1})).typeWord.Set(TypeBit::Needed);  // 3
  builder.Column("B");                                                    // 4
  Build();
  ASSERT_EQ(Names(report.lists.group[0]), Names_{"AtBreak"});
  EXPECT_TRUE(paged.typeWord.Has(TypeBit::UsesPageNumber));
  EXPECT_EQ(paged.tableSlot, kRunSlot);

  PropagateFieldNeeds(scope, true);
  EXPECT_EQ(report.fields[0].previousWanted, 1);
  EXPECT_EQ(paged.previousWanted, 1);
  EXPECT_EQ(total.previousWanted, 1);
  EXPECT_EQ(report.fields[3].previousWanted, 1);
  EXPECT_EQ(report.fields[4].previousWanted, 0);
}

TEST_F(Dependencies, ANeededMemoMakesKeptPreviousValuesNeeded) {
  FieldRecord& memo = builder.Column("M", kMasterSlot, ValueType::Memo);
  FieldRecord& keeper = builder.Column("K");
  keeper.typeWord.Set(TypeBit::KeepsPrevious);
  FieldRecord& self = builder.Calculated("S", Sum({}));
  self.stateByte.Set(StateBit::SelfReferencing);

  PropagateFieldNeeds(scope, true);
  EXPECT_FALSE(keeper.IsNeeded());
  EXPECT_FALSE(FindPreviousValueField(report));

  memo.typeWord.Set(TypeBit::Needed);
  EXPECT_TRUE(PropagateFieldNeeds(scope, true));
  EXPECT_TRUE(keeper.IsNeeded());
  EXPECT_TRUE(self.IsNeeded());
  EXPECT_FALSE(report.doubleBuffers);

  memo.typeWord.Set(TypeBit::KeepsPrevious);
  EXPECT_TRUE(FindPreviousValueField(report));
  EXPECT_TRUE(report.doubleBuffers);
}

// A data source that computes the fields whose SQL text it was given.
class ComputingSource : public SqlSource {
 public:
  bool HasUserSql() const override { return false; }
  std::string_view UserSqlAlias() const override { return {}; }
  bool ProbeSqlExpression(std::string_view, FieldRecord&, ProbeMode, bool) override { return true; }
  bool ComputesField(const FieldRecord& field) const override { return !field.sqlText.empty(); }
};

TEST_F(Dependencies, WhatTheDataSourceComputesNeedsNothingUnlessAskedThroughSql) {
  ComputingSource source;
  scope.source = &source;
  builder.Column("A");
  FieldRecord& computed = builder.Calculated("C", Sum({0}));
  computed.sqlText = "A * 3";
  computed.typeWord.Set(TypeBit::Needed);

  PropagateFieldNeeds(scope, false);
  EXPECT_FALSE(report.fields[0].IsNeeded());
  EXPECT_TRUE(PropagateFieldNeeds(scope, true));
  EXPECT_TRUE(report.fields[0].IsNeeded());
}

TEST_F(Dependencies, DeletingAFieldInTheMiddleRenumbersTheCode) {
  InstallDependencyHooks(scope, TestAnalyzer(report));
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) builder.Column(name);  // 0 to 5
  CompiledCode previousE;
  CodeWriter(previousE)
      .WithOperand(Opcode::PreviousField, 4)
      .WithOperand(Opcode::Field, 3)
      .Op(Opcode::Multiply)
      .Op(Opcode::End);
  FieldRecord& x = builder.Calculated("X", Sum({5, 0}));  // 6
  FieldRecord& y = builder.Calculated("Y", previousE);    // 7: reads D
  y.formula = "PREVIOUS(E) * D";
  FieldRecord& z = builder.Calculated("Z", Sum({2, 1}));                    // 8
  FieldRecord& total = builder.Total("T", report.fields[4], kReportLevel);  // 9
  CodeWriter(total.code)
      .WithOperand(Opcode::Field, 5)
      .Number(1, 0)
      .Op(Opcode::Greater)
      .WithOperand(Opcode::Table, 4)
      .Op(Opcode::End);

  DeleteField(report, report.fields[3]);

  EXPECT_EQ(x.code, Sum({4, 0}));
  EXPECT_EQ(y.code, "");
  EXPECT_EQ(y.formula, "PREVIOUS(E) * D");  // the text stays, to show what was lost
  EXPECT_EQ(z.code, Sum({2, 1}));
  CompiledCode condition;
  CodeWriter(condition)
      .WithOperand(Opcode::Field, 4)
      .Number(1, 0)
      .Op(Opcode::Greater)
      .WithOperand(Opcode::Table, 4)  // a table is no field
      .Op(Opcode::End);
  EXPECT_EQ(total.code, condition);
  EXPECT_EQ(total.sourceIndex, 3);
}

TEST_F(Dependencies, ReferencesAreFoundAndReplaced) {
  builder.Column("A");                                            // 0
  builder.Column("R", 2);                                         // 1
  FieldRecord& onTable = builder.Calculated("OnTable", Sum({}));  // 2
  onTable.tableSlot = 2;
  FieldRecord& marked = builder.Calculated("Marked", Sum({0}));  // 3
  marked.typeWord.Set(kDependencyRoot);
  FieldRecord& user = builder.Calculated("User", Sum({2, 0}));  // 4
  CreateDerivedField(report, user);                             // 5
  FieldRecord& reader = builder.Calculated("Reader", {});       // 6
  CodeWriter(reader.code).WithOperand(Opcode::Table, 7).Op(Opcode::End);

  EXPECT_EQ(FindFieldReferencing(report, 0), &user);  // Marked is skipped
  EXPECT_EQ(FindFieldReferencing(report, 1), nullptr);
  EXPECT_EQ(FindFieldUsingTable(report, 2), nullptr);  // OnTable is calculated, so no column of it
  EXPECT_EQ(FindFieldUsingTable(report, 7), &reader);
  EXPECT_EQ(ReferencedFields(user.code), (std::vector<int>{2, 0}));

  ReplaceFieldRef(report, 2, 1);
  EXPECT_EQ(user.code, Sum({1, 0}));
  EXPECT_EQ(FindFieldUsingTable(report, 2), &user);
}

TEST_F(Dependencies, UsedFunctionsAreMarkedThroughTheFunctionsTheyCall) {
  CompiledCode callsTwo, callsCopy, callsNothing, fieldCode;
  CodeWriter(callsTwo).Call(Opcode::UdfCall, 2, false, 0).Op(Opcode::End);
  CodeWriter(callsCopy).Op(Opcode::Omitted).Call(Opcode::Call, kCopy, false, 1).Op(Opcode::End);
  CodeWriter(callsNothing).Number(1, 0).Op(Opcode::End);
  CodeWriter(fieldCode).Call(Opcode::UdfCall, 1, false, 0).Op(Opcode::End);
  std::vector<UserFunctionUse> udfs = {
      {.number = 1, .body = &callsTwo},
      {.number = 2, .body = &callsCopy},
      {.number = 3, .body = &callsNothing, .used = true},
  };
  FieldRecord& field = builder.Calculated("C", fieldCode);

  MarkUsedUdfs(report, udfs);
  EXPECT_FALSE(udfs[0].used || udfs[1].used || udfs[2].used);  // nothing needs C yet
  EXPECT_FALSE(UsesCopyFunction(report, udfs));

  field.typeWord.Set(TypeBit::Needed);
  MarkUsedUdfs(report, udfs);
  EXPECT_TRUE(udfs[0].used);
  EXPECT_TRUE(udfs[1].used);
  EXPECT_FALSE(udfs[2].used);
  EXPECT_TRUE(UsesCopyFunction(report, udfs));
  EXPECT_FALSE(UsesCopyFunction(report, {}));
  EXPECT_TRUE(CodeCallsFunction(callsCopy, kCopy, true));
  EXPECT_FALSE(CodeCallsFunction(callsCopy, kCopy, false));
  EXPECT_TRUE(CodeCallsFunction(fieldCode, 1, false));
}

TEST_F(Dependencies, TheLowestLookAheadLevelIsTheOutermost) {
  FieldRecord& a = builder.Column("A");
  EXPECT_EQ(LowestLookAheadTotalLevel(report), std::nullopt);
  builder.Total("Inner", a, 5).stateByte.Set(StateBit::LookAhead);
  builder.Total("NotAhead", a, 0);
  EXPECT_EQ(LowestLookAheadTotalLevel(report), 5);
  builder.Total("Outer", a, 2).stateByte.Set(StateBit::LookAhead);
  EXPECT_EQ(LowestLookAheadTotalLevel(report), 2);
  builder.Total("Report", a, kReportLevel).stateByte.Set(StateBit::LookAhead);
  builder.Total("Page", a, kPageLevel).stateByte.Set(StateBit::LookAhead);
  EXPECT_EQ(LowestLookAheadTotalLevel(report), kReportLevel);
}

}  // namespace
}  // namespace zdk
