// The language over a whole report: the order in which compiled formulas are evaluated, what
// deleting a field does to them, the names they are rewritten with, and the fields made from
// formulas while the runtime runs.

#include "base/messages.h"
#include "expr/calculated_fields.h"
#include "expr/code_analysis.h"
#include "expr/compile_readiness.h"
#include "expr/dependencies.h"
#include "expr/name_qualifying.h"
#include "model/criteria_code.h"
#include "model/field_editing.h"
#include "tests/expr/language_fixture.h"
#include "zdk/bytes.h"

namespace zdk::testing {
namespace {

using ReportFormulas = LanguageTest;

// Keeps the order of the list, so comparing the names also checks the order of evaluation.
std::vector<std::string> Names(const EvaluationLists::List& list) {
  std::vector<std::string> names;
  for (const FieldRecord* field : list) names.push_back(field->name);
  return names;
}

// Ends the run by a fatal message, whose text it gives.
template <typename Failure>
std::string FatalTextOf(Failure fail) {
  ::testing::internal::CaptureStderr();
  // The text comes from the exception, not from the error output. That output is still fetched on
  // both ways out, because fetching it ends the capture and the next call could not start another
  // one otherwise.
  try {
    fail();
  } catch (const RunEnded& ended) {
    ::testing::internal::GetCapturedStderr();
    return ended.text;
  }
  ::testing::internal::GetCapturedStderr();
  ADD_FAILURE() << "the run did not end";
  return {};
}

TEST_F(ReportFormulas, CompiledFormulasAreOrderedAfterWhatTheyUse) {
  Calculated("DOUBLED", "QTY * 2");
  Calculated("ANSWER", "6 * 7");
  // Defined before the field it uses, and still evaluated after it.
  FieldRecord& total = builder.Total("GROUPSUM", report.fields[kAmount], 2);
  // Reads a total of group level 2, so it can be worked out only when that group's totals are
  // ready. That is why it gets AfterTotals, names the total in sourceIndex and lands in group[2].
  FieldRecord& share = Calculated("SHARE", "AMOUNT / GROUPSUM");
  Calculated("HALFGROUP", "GROUPSUM / 2");
  Calculated("PAGED", "PAGENO() + 1");
  EXPECT_TRUE(share.typeWord.Has(TypeBit::AfterTotals));
  EXPECT_EQ(share.sourceIndex, total.index);

  // A null result means that every field found a place; otherwise the call gives a field that did
  // not.
  EXPECT_EQ(BuildEvaluationLists(scope, CompiledCodeAnalyzer(scope)), nullptr);
  EXPECT_EQ(Names(report.lists.passConstant), std::vector<std::string>{"ANSWER"});
  // The total itself belongs to the record list, because it takes in each record. Only the fields
  // that read it wait for the group.
  EXPECT_EQ(Names(report.lists.record), (std::vector<std::string>{"DOUBLED", "GROUPSUM", "PAGED"}));
  EXPECT_EQ(Names(report.lists.group[2]), (std::vector<std::string>{"SHARE", "HALFGROUP"}));
}

TEST_F(ReportFormulas, AConditionalTotalFollowsWhatItsConditionReads) {
  FieldRecord& total = builder.Total("BIGSUM", report.fields[kAmount], kReportLevel);
  total.formula = "TRIPLED > 5 AND CUSTOMER.CITY <> ''";
  Calculated("TRIPLED", "QTY * 3");
  // The condition can be compiled only now, since it names TRIPLED, which did not exist when the
  // total was made. The total keeps the lower index, so a list in index order would put BIGSUM
  // first and fail the check below.
  total.code = CompileExpression(scope, total.formula, &total, CompileMode::Loaded).code;
  ASSERT_FALSE(total.code.empty());
  Calculated("LATEST", "BIGSUM + 1");

  EXPECT_EQ(BuildEvaluationLists(scope, CompiledCodeAnalyzer(scope)), nullptr);
  EXPECT_EQ(Names(report.lists.record), (std::vector<std::string>{"TRIPLED", "BIGSUM"}));
  // LATEST reads a total of report level, so it is evaluated with the report's totals and not for
  // each record.
  EXPECT_EQ(Names(report.lists.report), std::vector<std::string>{"LATEST"});
  // The condition reads two tables.
  EXPECT_EQ(total.tableSlot, kMasterSlot);

  // Evaluated in the order of the list, as the record engine does, the condition holds.
  for (FieldRecord* field : report.lists.record) {
    // BIGSUM is in this list too, but its code is a condition and not a value, so it must not be
    // stored as the field's current value.
    if (!field->IsCalculated()) continue;
    ASSERT_EQ(RunCode(field->code, field->Type()).result, EvaluationResult::Ok);
    field->current.value = RunCode(field->code, field->Type()).value;
    field->hasCurrentValue = true;
  }
  // TRIPLED is 3 * 3 = 9 after the loop, so 9 > 5 holds, and the customer's city is 'Oslo', which
  // is not empty.
  EXPECT_TRUE(RunCode(total.code, ValueType::Logical).value.logical);
}

TEST_F(ReportFormulas, TheDataLevelIsTheTableThatTheFormulaReads) {
  FieldRecord& excluded = report.fields.CreateField();
  excluded.name = "STANDIN";
  excluded.tableSlot = kExcludedSlot;
  excluded.typeWord = TypeBit::Number;
  excluded.storedId = excluded.index + 1;
  // Makes STANDIN count as a field of CUSTOMER, which the two STANDIN cases below depend on.
  report.defaultSlot = 1;
  struct LevelCase {
    std::string_view formula;
    int level;
  };
  // One table gives its own slot and two tables give the master slot: STANDIN + QTY reads slots 1
  // and 0. A call that asks the run, such as RECNO(), outranks the tables, so QTY beside it makes
  // no difference.
  for (const LevelCase& each :
       {LevelCase{"1 + 2", kConstantSlot}, LevelCase{"QTY * 2", kMasterSlot},
        LevelCase{"CUSTOMER.CITY + 'x'", 1},
        // A field of the excluded slot stands for the default table.
        LevelCase{"STANDIN + LEN(CUSTOMER.CITY)", 1}, LevelCase{"STANDIN + QTY", kMasterSlot},
        LevelCase{"QTY + RECNO()", kRunSlot}}) {
    EXPECT_EQ(CompileText(each.formula).dataLevel, each.level) << each.formula;
  }
}

TEST_F(ReportFormulas, FieldsThatUseEachOtherAreReportedUnplaced) {
  FieldRecord& first = Calculated("FIRST", "QTY");
  Calculated("SECOND", "FIRST + 1");
  // Closes the loop. FIRST could not name SECOND before SECOND existed, so it was compiled over
  // QTY and gets its real code here; its formula text stays QTY.
  first.code = CompileText("SECOND + 1").code;
  // One that reads its own previous value is no loop.
  Calculated("RUNNING", "QTY");
  Calculated("COUNTER", "PREVIOUS(QTY) + QTY");
  // The loop does not stop the building of the lists: its first field is returned, both members go
  // to unplaced, and the fields outside it are still put in the record list.
  EXPECT_EQ(BuildEvaluationLists(scope, CompiledCodeAnalyzer(scope)), &first);
  EXPECT_EQ(Names(report.lists.unplaced), (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(Names(report.lists.record), (std::vector<std::string>{"RUNNING", "COUNTER"}));
}

TEST_F(ReportFormulas, DeletingAFieldRenumbersTheFormulasAfterIt) {
  FieldRecord& gone = Calculated("GONE", "QTY + 1");
  FieldRecord& user = Calculated("USER", "GONE * 2");
  Calculated("LATER", "NAME + '!'");
  FieldRecord& last = Calculated("LAST", "LATER + CUSTOMER.CITY + TRIM(LATER)");
  // Saved before the deletion, because gone must not be read after it.
  const int gonePosition = gone.index;

  DeleteField(report, gone);  // through the hooks that making the scope installed
  // USER read the deleted field, so its code has nothing left to name and is emptied instead of
  // renumbered.
  EXPECT_TRUE(user.code.empty());
  // With GONE at position p, USER, LATER and LAST stood at p + 1, p + 2 and p + 3, and each moves
  // down by one.
  EXPECT_EQ(last.index, gonePosition + 2);
  // The code now names the fields where they are, as compiling the text afresh gives it.
  EXPECT_EQ(last.code, CompileText(last.formula).code);
  // Only the outcome is checked, not the text, because LATER was compiled but never evaluated
  // here.
  EXPECT_EQ(RunCode(last.code, ValueType::Text).result, EvaluationResult::Ok);
}

TEST_F(ReportFormulas, NamesAreQualifiedWhereTheScannerFindsThem) {
  const FieldNameScanner scan = CompilerNameScanner(scope);
  // The blanks at the end are the room for the names to grow into. Two names get the seven
  // characters of "ORDERS.", which uses 14 of the 20 blanks and leaves the length as it was. The
  // quoted 'QTY' and the name that already has its alias stay untouched.
  std::string text = "QTY+NAME + 'QTY' + UPPER(ORDERS.NAME)" + std::string(20, ' ');
  const std::size_t length = text.size();
  QualifyFieldNames(text, "ORDERS", scan);
  EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1),
            "ORDERS.QTY+ORDERS.NAME + 'QTY' + UPPER(ORDERS.NAME)");
  EXPECT_EQ(text.size(), length);

  // Scanning stops at a word it does not know.
  std::string unknown = "QTY + NOSUCH + NAME        ";
  // QTY takes seven of the eight blanks at the end, so one is left. NAME comes after the unknown
  // word and is not reached.
  QualifyFieldNames(unknown, "ORDERS", scan);
  EXPECT_EQ(unknown, "ORDERS.QTY + NOSUCH + NAME ");
}

TEST_F(ReportFormulas, AFieldThatAnotherTableAlsoNamesIsWrittenWithItsAlias) {
  // The formula was written when only the orders had a city; its code names the orders' city.
  FieldRecord& field = Calculated("WHERE", "ORDERS.CITY + '!'");
  // Changing the text after compiling leaves the code pointing at the orders' city while the bare
  // name could now mean either table. The twelve blanks leave room for the seven characters of the
  // alias and its point.
  field.formula = "CITY + '!'" + std::string(12, ' ');
  ResolveDuplicateNames(report, 1, CompilerNameScanner(scope));
  EXPECT_EQ(field.formula.substr(0, 17), "ORDERS.CITY + '!'");
  // The repaired text must compile to the code the field already had, which shows that the right
  // one of the two tables was chosen.
  EXPECT_EQ(CompileText(field.formula).code, field.code);
}

TEST_F(ReportFormulas, WhatIsNeededAndNotCompiledIsFound) {
  FieldRecord& broken = Calculated("BROKEN", "QTY");
  broken.code.clear();
  FieldRecord& total = builder.Total("COUNTED", report.fields[kAmount], kReportLevel);
  // This condition is never compiled here, so the total has a formula and no code, which is what
  // the search looks for.
  total.formula = "QTY >";
  FieldRecord& quad = Calculated("FOUR", "QUAD(1)");

  // The record has a name, one argument and a result type but no body. That is enough for a caller
  // to compile and not enough for it to run.
  UdfRecord& later = functions.NewUdfRecord();
  later.name = "LATER";
  later.arguments = {1, 1};
  later.argumentCount = 1;
  later.valueType = UdfValueType::Number;
  later.resultWord = TypeBit::Number;
  FieldRecord& waiting = Calculated("WAITING", "LATER(QTY)");
  ASSERT_FALSE(waiting.code.empty());
  // A call whose body is missing cannot be run.
  EXPECT_EQ(RunCode(waiting.code, ValueType::Number).result, EvaluationResult::UnknownFunction);

  std::vector<FieldRecord*> needed;
  // Captures needed by reference, so assigning to the vector changes what the next search marks.
  // The marks are cleared first, or fields of an earlier round would still count as needed.
  const NeededFieldMarking marking = [&](Report& marked) {
    for (FieldRecord& field : marked.fields) field.typeWord.Clear(TypeBit::Needed);
    for (FieldRecord* field : needed) field->typeWord.Set(TypeBit::Needed);
  };
  // BROKEN has no code, but nothing is needed yet, so it is not reported.
  EXPECT_EQ(FindUncompiledCalcField(report, marking), nullptr);
  needed = {&quad, &total};
  EXPECT_EQ(FindUncompiledCalcField(report, marking), &total);
  EXPECT_EQ(FindUncompiledUdf(report, functions, marking), nullptr);
  // QUAD is called, and through it TWICE; nothing else.
  EXPECT_TRUE(Function("QUAD").resultWord.HasAny(kUdfUsedBit));
  EXPECT_TRUE(Function("TWICE").resultWord.HasAny(kUdfUsedBit));
  EXPECT_FALSE(Function("GREET").resultWord.HasAny(kUdfUsedBit));

  needed = {&broken, &waiting};
  EXPECT_EQ(FindUncompiledCalcField(report, marking), &broken);
  // WAITING has code of its own; what is missing is the body of the function it calls, so the
  // record of LATER is returned.
  EXPECT_EQ(FindUncompiledUdf(report, functions, marking), &later);
  // QUAD was marked as used by the search before. Each search has to drop old marks, since no
  // needed field calls it now.
  EXPECT_FALSE(Function("QUAD").resultWord.HasAny(kUdfUsedBit));
}

TEST_F(ReportFormulas, AFieldMadeFromAFormulaIsTypedPlacedAndRoomy) {
  FieldRecord* made = CreateCalculatedField(scope, "SHORT", "LEFT(NAME, 4) + '.'");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->index, report.fields.Count() - 1);
  EXPECT_TRUE(made->IsNeeded() && made->IsCalculated() && made->IsFromRecord());
  EXPECT_EQ(made->Type(), ValueType::Text);
  // The width follows from the formula: at most four characters from LEFT plus the one of the
  // literal.
  EXPECT_EQ(made->displayWidth, 5);
  // Room for an alias of eight characters and its point before NAME.
  EXPECT_EQ(made->formula, "LEFT(NAME, 4) + '.'" + std::string(9, ' '));
  // The lists were brought up to date by creating the field; the test does not build them itself.
  EXPECT_EQ(Names(report.lists.record), std::vector<std::string>{"SHORT"});
  EXPECT_EQ(RunCode(made->code, made->Type()).value.text, "Robo.");

  const int count = report.fields.Count();
  // A formula that does not compile must leave no field behind, so the count is compared as well
  // as the result.
  EXPECT_EQ(CreateCalculatedField(scope, "BAD", "QTY +"), nullptr);
  EXPECT_EQ(report.fields.Count(), count);
}

TEST_F(ReportFormulas, TheJobsFilterBecomesTheSelection) {
  builder.job.inclusion = Inclusion::Filter;
  builder.job.filter = "QTY > 2 AND PAID";
  CreateSelectionField(scope);
  FieldRecord* selection = report.selectionField;
  ASSERT_NE(selection, nullptr);
  EXPECT_TRUE(selection->stateByte.Has(StateBit::ColumnOnly));
  EXPECT_TRUE(selection->typeWord.HasAll({TypeBit::Logical, TypeBit::Needed}));
  EXPECT_FALSE(report.selectionUsesLookAhead);
  EXPECT_EQ(Names(report.lists.record), std::vector<std::string>{""});
  // QTY is 3 and PAID is true, so the fixture's record passes the filter.
  EXPECT_TRUE(RunCode(selection->code, ValueType::Logical).value.logical);
  DeleteSelectionField(report);
  EXPECT_EQ(report.selectionField, nullptr);

  // The text has five characters and the operand is missing after them, so the error is reported
  // at character 6, counted from 1.
  builder.job.filter = "QTY +";
  EXPECT_EQ(FatalTextOf([&] { CreateSelectionField(scope); }),
            "RI_FILTER contains a syntax error at character 6.");
  // Compiles without error but gives a number, so it is refused for its type and not for its
  // syntax.
  builder.job.filter = "QTY + 1";
  EXPECT_EQ(FatalTextOf([&] { CreateSelectionField(scope); }),
            LoadMessageText(Message::FilterNotLogical));
  EXPECT_EQ(report.selectionField, nullptr);

  // Without the filter's letter, the filter text is not the job's selection.
  builder.job.inclusion = Inclusion::Stored;
  CreateSelectionField(scope);
  EXPECT_EQ(report.selectionField, nullptr);
}

TEST_F(ReportFormulas, ASelectionByTotalsMustUseTheOutermostTotalsComputedAhead) {
  FieldRecord& outer = builder.Total("OUTER", report.fields[kAmount], kReportLevel);
  FieldRecord& inner = builder.Total("INNER", report.fields[kAmount], 1);
  // Both totals get the bit, so only their levels differ when INNER is refused further down.
  for (FieldRecord* total : {&outer, &inner}) total->stateByte.Set(StateBit::LookAhead);
  builder.job.inclusion = Inclusion::Filter;

  builder.job.filter = "AMOUNT > OUTER / 10";
  CreateSelectionField(scope);
  ASSERT_NE(report.selectionField, nullptr);
  EXPECT_TRUE(report.selectionUsesLookAhead);
  DeleteSelectionField(report);

  builder.job.filter = "AMOUNT > INNER / 10";
  EXPECT_EQ(FatalTextOf([&] { CreateSelectionField(scope); }),
            LoadMessageText(Message::FilterNotLogical));
  // With the bits gone, the filter on OUTER that was accepted above has to be refused: the
  // outermost level alone is not enough.
  inner.stateByte.Clear(StateBit::LookAhead);
  outer.stateByte.Clear(StateBit::LookAhead);
  builder.job.filter = "AMOUNT > OUTER / 10";
  EXPECT_EQ(FatalTextOf([&] { CreateSelectionField(scope); }),
            LoadMessageText(Message::FilterNotLogical));
}

TEST_F(ReportFormulas, AQueryFieldThatTheStoredCriteriaUseIsRefused) {
  FieldRecord& query = Calculated("DESCRIBED", "QTY");
  // The bit does no harm by itself; with no criteria that name the field, the formula still
  // compiles.
  query.optionWord.Set(OptionBit::DescribesCriteria);
  EXPECT_TRUE(CompileExpression(scope, "QUERY()", &query, CompileMode::Loaded));

  // The criteria hold one field token, the field's index in two bytes and a closing zero byte.
  std::string criteria;
  ByteWriter(criteria)
      .U8(static_cast<std::uint8_t>(CriteriaToken::Field))
      .U16(static_cast<std::uint16_t>(query.index));
  criteria += '\0';
  report.criteria = criteria;
  const CompileResult refused = CompileExpression(scope, "QUERY()", &query, CompileMode::Loaded);
  EXPECT_EQ(refused.error, CompileError::QueryFieldSelects);
  // While the report loads, the criteria name fields by their stored ids.
  report.layoutHoldsFieldIds = true;
  // The criteria still hold the index i, but it is now read as a stored id. The field's id is i +
  // 1, so it is no longer the field that the criteria name.
  EXPECT_TRUE(CompileExpression(scope, "QUERY()", &query, CompileMode::Loaded));
  // Giving the field the id i makes the same bytes name it again, and the refusal returns.
  query.storedId = query.index;
  EXPECT_EQ(CompileExpression(scope, "QUERY()", &query, CompileMode::Loaded).error,
            CompileError::QueryFieldSelects);
}

// A data source whose report reads its rows from its own statement.
class StatementSource final : public SqlSource {
 public:
  bool HasUserSql() const override { return true; }
  std::string_view UserSqlAlias() const override { return "SALES"; }
  bool ProbeSqlExpression(std::string_view, FieldRecord&, ProbeMode, bool) override { return true; }
  bool ComputesField(const FieldRecord&) const override { return false; }
};

TEST_F(ReportFormulas, TheStatementsAliasNamesItsColumns) {
  // A column of the statement belongs to no table.
  FieldRecord& column = report.fields.CreateField();
  column.name = "REVENUE";
  column.tableSlot = kUserSqlSlot;
  column.typeWord = TypeBit::Number;
  column.storedId = column.index + 1;
  // This scope has no data source, so nothing gives SALES a meaning.
  EXPECT_FALSE(CompileExpression(scope, "SALES.REVENUE", nullptr, CompileMode::NewText));
  StatementSource source;
  // Shares the report and functions with the fixture's scope; the data source is the only
  // difference, so the alias must come from it.
  const FormulaScope withStatement{report, functions, &source};
  const CompileResult result =
      CompileExpression(withStatement, "SALES.REVENUE * 2", nullptr, CompileMode::NewText);
  ASSERT_TRUE(result);
  EXPECT_EQ(ReferencedFields(result.code), std::vector<int>{column.index});
  // The column is in the statement's slot, so a table's alias does not reach it even though the
  // name REVENUE exists.
  EXPECT_EQ(CompileExpression(withStatement, "ORDERS.REVENUE", nullptr, CompileMode::NewText).error,
            CompileError::UnknownWord);
}

}  // namespace
}  // namespace zdk::testing
