// Compiling a field's formula: its type from the trials, what it depends on, and its data level.

#include <gtest/gtest.h>

#include "compile_fixture.h"

namespace zdk::testing {
namespace {

using CompileExpressionTest = CompileFixture;

struct LevelCase {
  std::string_view formula;
  TypeWord resultType;
  int dataLevel;
};

TEST_F(CompileExpressionTest, TypeAndDataLevelOfAFormula) {
  const TypeWord number = TypeBit::Number;
  const LevelCase cases[] = {
      {"42", number, kConstantSlot},
      {"'a' + 'b'", {}, kConstantSlot},
      {"{1/1/2000} + 1", TypeBit::Date, kConstantSlot},
      {"1 = 1", TypeBit::Logical, kConstantSlot},
      {"IIF(PAID, NOTES, '')", TypeBit::Memo, kMasterSlot},
      {"AMOUNT * QTY", number, kMasterSlot},
      {"UPPER(NAME)", {}, 1},
      // Columns of two tables: any table will do.
      {"NAME + ORDERS.CITY", {}, kMasterSlot},
      {"CUSTOMER.CITY + NAME", {}, 1},
      {"PAGENO() + QTY", number | TypeBit::UsesPageNumber, kRunSlot},
      {"RECNO()", number | TypeBit::UsesRecordNumber, kRunSlot},
      {"PREVIOUS(QTY)", number | TypeBit::UsesPrevious, kMasterSlot},
      {"ISUPPER(NAME)", TypeBit::Logical, 1},
  };
  for (const LevelCase& each : cases) {
    FieldRecord& field = AddCalculated("F", each.formula, TypeBit::Number);
    const CompileResult result = Compile(each.formula, &field);
    ASSERT_TRUE(result) << each.formula << ": " << static_cast<int>(result.error);
    EXPECT_EQ(result.resultType, each.resultType) << each.formula;
    EXPECT_EQ(result.dataLevel, each.dataLevel) << each.formula;
    // The compile leaves the field's own type as it was.
    EXPECT_EQ(field.typeWord & kValueTypeBits, TypeWord(TypeBit::Number)) << each.formula;
  }
}

TEST_F(CompileExpressionTest, AFieldThatReadsItsOwnPreviousValue) {
  FieldRecord& field = AddCalculated("RUNNING", "PREVIOUS(RUNNING) + 1");
  field.displayWidth = 12;
  field.decimals = 2;
  const CompileResult result = Compile(field.formula, &field);
  ASSERT_TRUE(result);
  // The text trial fails on the addition; the number trial holds.
  EXPECT_EQ(result.resultType, TypeWord(TypeBit::Number) | TypeBit::UsesPrevious);
  EXPECT_EQ(result.dataLevel, kRunSlot);
  EXPECT_TRUE(field.typeWord.Has(TypeBit::KeepsPrevious));
  EXPECT_TRUE(field.stateByte.Has(StateBit::SelfReferencing));
  EXPECT_EQ(field.displayWidth, 12);
  EXPECT_EQ(field.decimals, 2);
}

TEST_F(CompileExpressionTest, NoTrialGivesTheTypeTried) {
  // Only the text trial compiles, and it gives a number.
  FieldRecord& field = AddCalculated("F", "VAL(F) + LEN(F)", {});
  const CompileResult result = Compile(field.formula, &field);
  EXPECT_EQ(result.error, CompileError::OperandKind);
  EXPECT_EQ(result.position, 15);

  // No trial compiles: the first trial's error stands.
  FieldRecord& other = AddCalculated("G", "G + 'a' + 1", {});
  const CompileResult failed = Compile(other.formula, &other);
  EXPECT_EQ(failed.error, CompileError::OperandKind);
  EXPECT_EQ(failed.position, 11);
  EXPECT_TRUE(other.typeWord.Has(TypeBit::Calculated));
}

TEST_F(CompileExpressionTest, TotalsAndTheFieldsComputedAfterThem) {
  FieldRecord& total = AddCalculated("SUMQTY", "");
  total.typeWord = TypeWord{TypeBit::Number, TypeBit::FromRecord};
  total.stateByte.Set({StateBit::Total, StateBit::LookAhead});
  total.total.resetLevel = 2;
  total.tableSlot = kMasterSlot;

  FieldRecord& share = AddCalculated("SHARE", "QTY / SUMQTY");
  const CompileResult result = Compile(share.formula, &share);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result.resultType.Has(TypeBit::AfterTotals));
  EXPECT_EQ(result.levelField, total.index);
  EXPECT_TRUE(share.IsLookAhead());

  // A total's condition names the total only as its first reference, so it is no formula computed
  // after totals.
  total.formula = "QTY > 1";
  const CompileResult condition = Compile(total.formula, &total);
  ASSERT_TRUE(condition);
  EXPECT_FALSE(condition.resultType.Has(TypeBit::AfterTotals));
  EXPECT_EQ(condition.resultType, TypeBit::Logical);
  EXPECT_EQ(condition.dataLevel, kMasterSlot);
  EXPECT_TRUE(total.IsLookAhead());
}

TEST_F(CompileExpressionTest, TotalsOfDifferentLevelsAreMixed) {
  for (Level level : {Level{1}, kReportLevel}) {
    FieldRecord& total = AddCalculated(level == 1 ? "T1" : "T2", "");
    total.typeWord = TypeWord{TypeBit::Number, TypeBit::FromRecord};
    total.stateByte.Set(StateBit::Total);
    total.total.resetLevel = level;
  }
  FieldRecord& field = AddCalculated("BOTH", "T1 + T2");
  const CompileResult result = Compile(field.formula, &field);
  ASSERT_TRUE(result);
  EXPECT_TRUE(field.optionWord.Has(OptionBit::MixedLevels));
  EXPECT_EQ(result.levelField, field.index - 2);  // group level 1 ranks above the report level
  EXPECT_FALSE(field.IsLookAhead());
}

TEST_F(CompileExpressionTest, QueryMustBeTheWholeFormula) {
  FieldRecord& criteria = AddCalculated("CRITERIA", "QUERY()", {});
  const CompileResult alone = Compile(criteria.formula, &criteria);
  ASSERT_TRUE(alone);
  EXPECT_TRUE(criteria.optionWord.Has(OptionBit::DescribesCriteria));

  FieldRecord& inside = AddCalculated("INSIDE", "VQ(QUERY())", {});
  const CompileResult notAlone = Compile(inside.formula, &inside);
  EXPECT_EQ(notAlone.error, CompileError::QueryNotAlone);
  EXPECT_EQ(notAlone.position, 3);

  // Once it describes the criteria, no other formula may use it.
  EXPECT_EQ(Compile("CRITERIA").error, CompileError::UsesQueryField);
  FieldRecord& user = AddCalculated("USER", "");
  user.code = Code().Field(criteria.index).End().bytes;
  EXPECT_EQ(Compile(criteria.formula, &criteria).error, CompileError::QueryFieldUsed);
}

// A data source that answers every probe as it is told, and remembers what it was asked.
class ProbedSource final : public SqlSource {
 public:
  bool HasUserSql() const override { return userSql; }
  std::string_view UserSqlAlias() const override { return "SALES"; }
  bool ProbeSqlExpression(std::string_view text, FieldRecord& field, ProbeMode mode,
                          bool fatal) override {
    probed = text;
    probeMode = mode;
    EXPECT_FALSE(fatal);
    field.displayWidth = 17;
    return accepts;
  }
  bool ComputesField(const FieldRecord&) const override { return false; }

  bool userSql = false;
  bool accepts = true;
  std::string probed;
  ProbeMode probeMode = ProbeMode::CheckType;
};

TEST_F(CompileExpressionTest, SqlExpressionsAreProbedAtTheDataSource) {
  ProbedSource source;
  const FormulaScope withSource{report, functions, &source};
  FieldRecord& field = AddCalculated("SQLF", "SQLEXP('a + b')");
  field.displayWidth = 5;

  // A new field takes the width that the data source gives it; a loaded one keeps its own.
  ASSERT_TRUE(CompileExpression(withSource, field.formula, &field, CompileMode::NewText));
  EXPECT_EQ(source.probed, "a + b");
  EXPECT_EQ(source.probeMode, ProbeMode::SetType);
  EXPECT_EQ(field.displayWidth, 17);
  EXPECT_TRUE(field.optionWord.HasAll({OptionBit::FromDataSource, OptionBit::DependsOnSql}));
  field.displayWidth = 5;
  ASSERT_TRUE(CompileExpression(withSource, field.formula, &field, CompileMode::Loaded));
  EXPECT_EQ(source.probeMode, ProbeMode::CheckType);
  EXPECT_EQ(field.displayWidth, 5);

  struct Refusal {
    std::string_view formula;
    bool accepts;
    bool userSql;
    CompileError error;
  };
  for (const Refusal& each : {Refusal{"SQLEXP('a') + 1", true, false, CompileError::Syntax},
                              Refusal{"SQLEXP('a')", false, false, CompileError::Syntax},
                              Refusal{"SQLEXP('a')", true, true, CompileError::SqlWithUserSql}}) {
    source.accepts = each.accepts;
    source.userSql = each.userSql;
    const CompileResult result =
        CompileExpression(withSource, each.formula, &field, CompileMode::Loaded);
    EXPECT_EQ(static_cast<int>(result.error), static_cast<int>(each.error)) << each.formula;
    EXPECT_EQ(result.position, 1) << each.formula;
  }
}

TEST_F(CompileExpressionTest, RoomForNamesWrittenInFull) {
  AddCalculated("MARGIN", "1");
  struct Growth {
    std::string_view formula;
    int names;
  };
  // A plain name may get an alias of eight and a point; a short alias may grow to eight; a name
  // of the report's own may grow to ten.
  for (const Growth& each :
       {Growth{"QTY", 9}, Growth{"QTY + QTY", 18}, Growth{"ORDERS.CITY", 2},
        Growth{"CUSTOMER.CITY", 0}, Growth{"MARGIN", 9 + 4}, Growth{"QTY +", 0}}) {
    EXPECT_EQ(Compile(each.formula).nameGrowth, each.names) << each.formula;
  }
}

TEST(LookupFieldName, FindsPlainAndQualifiedNames) {
  Settings settings;
  Job job;
  Report report(settings, job);
  report.tables[kMasterSlot].emplace().alias = "ORDERS";
  report.tables[1].emplace().alias = "CUST";
  for (int slot : {0, 1}) {
    FieldRecord& field = report.fields.CreateField();
    field.name = "City";
    field.tableSlot = slot;
  }
  FieldRecord& unclaimed = report.fields.CreateField();
  unclaimed.name = "HIDDEN";
  unclaimed.storedId = FieldRecord::kUnclaimed;

  EXPECT_EQ(LookupFieldName(report, "CITY"), &report.fields[0]);
  EXPECT_EQ(LookupFieldName(report, "cust.city"), &report.fields[1]);
  EXPECT_EQ(LookupFieldName(report, "OTHER.CITY"), nullptr);
  EXPECT_EQ(LookupFieldName(report, "HIDDEN"), nullptr);
}

}  // namespace
}  // namespace zdk::testing
