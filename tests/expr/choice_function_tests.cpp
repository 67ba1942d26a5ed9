// Tests and choices among values, and the functions that ask the run.

#include "tests/expr/formula_fixture.h"

namespace zdk::testing {
namespace {

using ChoiceFunctions = FormulaTest;

// Both bounds belong to the range, so 1 in 1 to 10 gives 1. Texts are compared without trailing
// blanks and tabs: "c \t" still equals the upper bound "c", while "cc" lies above it. An empty
// date equals an empty lower bound and so is inside.
TEST_F(ChoiceFunctions, InRangeComparesByTheKindOfItsValues) {
  ExpectNumbers({{Call("INRANGE", {Num(5), Num(1), Num(10)}), 1},
                 {Call("INRANGE", {Num(1), Num(1), Num(10)}), 1},
                 {Call("INRANGE", {Num(0), Num(1), Num(10)}), 0},
                 {Call("INRANGE", {Str("b"), Str("a"), Str("c")}), 1},
                 {Call("INRANGE", {Str("c \t"), Str("a"), Str("c")}), 1},
                 {Call("INRANGE", {Str("cc"), Str("a"), Str("c")}), 0},
                 {Call("INRANGE", {Day(1994, 12, 25), Day(1994, 1, 1), Day(1994, 12, 31)}), 1},
                 {Call("INRANGE", {Day(1995, 1, 1), Day(1994, 1, 1), Day(1994, 12, 31)}), 0},
                 {Call("INRANGE", {EmptyDay(), EmptyDay(), Day(1994, 12, 31)}), 1}});
}

TEST_F(ChoiceFunctions, InListGivesTheLastEqualCandidate) {
  // The first argument is the value sought, and the result is a place counted from 1 among the
  // others. For 2 in 1, 2, 3, 2 the matches are at 2 and 4, and the later one wins; no match gives
  // 0.
  ExpectNumbers({{Call("INLIST", {Num(2), Num(1), Num(2), Num(3), Num(2)}), 4},
                 {Call("INLIST", {Num(9), Num(1), Num(2)}), 0},
                 {Call("INLIST", {Str("b  "), Str("a"), Str("b"), Str("c")}), 2},
                 {Call("INLIST", {Day(2000, 1, 1), Day(2000, 1, 1), Day(2000, 1, 2)}), 1}});
}

TEST_F(ChoiceFunctions, CaseGivesTheLastMatchingPairOrTheDefault) {
  // After the first argument come pairs of candidate and result, then one default. In the first
  // case both pairs match 1, so "b" wins over "a". With no pairs at all, as in the last case, the
  // default is the answer.
  ExpectTexts({{Call("CASE", {Num(1), Num(1), Str("a"), Num(1), Str("b"), Str("z")}), "b"},
               {Call("CASE", {Num(5), Num(1), Str("a"), Str("z")}), "z"},
               {Call("CASE", {Num(2), Num(1), Str("a"), Num(2), Str("b"), Str("z")}), "b"},
               {Call("CASE", {Str("y "), Str("x"), Str("a"), Str("y"), Str("b"), Str("z")}), "b"},
               {Call("CASE", {Num(1), Str("z")}), "z"}});
  ExpectNumbers({{Call("CASE", {Str("b"), Str("a"), Num(10), Str("b"), Num(20), Num(0)}), 20}});
  ExpectDates({{Call("CASE", {Day(2000, 1, 1), Day(2000, 1, 1), Day(1999, 1, 1), EmptyDay()}),
                DayOf(1999, 1, 1)}});
}

TEST_F(ChoiceFunctions, ExecutorsTakeOnlyTheirOwnArguments) {
  // What lies beneath a call must still be there after it.
  const auto after100 = [](Operand call) { return Binary(Opcode::Plus, Num(100), call); };
  const auto afterMark = [](Operand call) { return Binary(Opcode::Concatenate, Str("<"), call); };
  // INLIST gives 4 here, so 104 shows that the 100 was still there to be added. A call that took
  // one argument too many or too few would leave Plus with the wrong operand. ERROR and ISNULL
  // give 0 and leave 100.
  ExpectNumbers({{after100(Call("INLIST", {Num(2), Num(1), Num(2), Num(3), Num(2)})), 104},
                 {after100(Call("INLIST", {Str("b"), Str("b"), Str("a")})), 101},
                 {after100(Call("CASE", {Num(1), Num(1), Num(5), Num(2), Num(6), Num(7)})), 105},
                 {after100(Call("CASE", {Num(3), Num(1), Num(5), Num(7)})), 107},
                 {after100(Call("INRANGE", {Num(1), Num(0), Num(2)})), 101},
                 {after100(Call("AT", {Str("b"), Str("abc")})), 102},
                 {after100(Call("STRSEARCH", {Str("b"), Str("abcb"), Num(-1), Num(1)})), 104},
                 {after100(Call("ERROR", {Num(1)})), 100},
                 {after100(Call("ISNULL", {Num(1)})), 100},
                 {after100(Call("PAGENO")), 103}});
  // The same check with texts: each result must still start with the mark. SUBSTR has two
  // arguments here, so taking a third would consume the mark.
  ExpectTexts(
      {{afterMark(Call("CASE", {Str("b"), Str("a"), Str("x"), Str("b"), Str("y"), Str("z")})),
        "<y"},
       {afterMark(Call("SUBSTR", {Str("abc"), Num(2)})), "<bc"},
       {afterMark(Call("STRREP", {Str("abc"), Str("b"), Str("")})), "<ac"},
       {afterMark(Call("WORD", {Str("a b"), Num(2)})), "<b"},
       {afterMark(Call("TRANSFORM", {Num(1), Str("9")})), "<1"},
       {afterMark(Call("CDOW", {Day(1994, 12, 25)})), "<Sunday"}});
}

TEST_F(ChoiceFunctions, ListsAndCasesDecideByEachArgumentsOwnBits) {
  // Fields are numbered in the order they are added, so FieldAt(0) is this number and FieldAt(1)
  // the text below. Comparisons do not see the stored 2: the search for 2 fails, while the search
  // for 0 finds this field at place 1.
  NumberField(2, NoValue::Error);  // reads as 0 where it is popped
  TextField("q", NoValue::Unavailable);
  // The flagged candidate does not match, and its bits stay out of the result.
  ExpectNumbers({{Call("INLIST", {Num(2), Num(1), FieldAt(0)}), 0},
                 {Call("INLIST", {Num(0), FieldAt(0), Num(1)}), 1}});
  // A result that is not chosen leaves no bits behind; a chosen one brings its own.
  ExpectTexts({{Call("CASE", {Num(1), Num(2), FieldAt(1), Str("z")}), "z"}});
  const Outcome chosen =
      Evaluate(Call("CASE", {Num(2), Num(2), FieldAt(1), Str("z")}), ValueType::Text);
  // Comparing the whole value, not one bit, shows that the chosen result brings its own bits and
  // nothing else is added.
  EXPECT_EQ(chosen.bits, static_cast<std::uint8_t>(NoValue::Unavailable));
  // The first argument of INLIST carries its bits into the result.
  EXPECT_EQ(Evaluate(Call("INLIST", {FieldAt(0), Num(0)}), ValueType::Number).bits,
            static_cast<std::uint8_t>(NoValue::Error));
}

TEST_F(ChoiceFunctions, ErrorSeesErrorsAndInvalidValuesAndCarriesNone) {
  NumberField(1, NoValue::Error);
  NumberField(1, NoValue::Unavailable);
  NumberField(1, NoValue::Invalid);
  // A date with an open month can be compared, yet ERROR gives 1 for it, as it does for the day
  // just past kLastDay.
  DateField(PackPartialDate({.year = 1994, .month = PartialDate::kAny, .day = 25}));
  DateField(kLastDay + 1);
  ExpectNumbers({{Call("ERROR", {FieldAt(0)}), 1},
                 {Call("ERROR", {FieldAt(1)}), 0},
                 {Call("ERROR", {FieldAt(2)}), 1},
                 {Call("ERROR", {FieldAt(3)}), 1},
                 {Call("ERROR", {FieldAt(4)}), 1},
                 {Call("ERROR", {Binary(Opcode::Divide, Num(1), Num(0))}), 1},
                 {Call("ERROR", {Num(1)}), 0},
                 {Call("ERROR", {Str("")}), 0}});
}

TEST_F(ChoiceFunctions, IsNullTellsAFieldWhoseColumnHadNoValue) {
  FieldRecord& empty = TextField("", NoValue::Unavailable);
  // ISNULL gives 1 for this marked field and 0 for the plain empty text added next, so having no
  // characters is not enough to be null.
  empty.stateByte.Set(StateBit::Null);
  TextField("");
  ExpectNumbers({{Call("ISNULL", {FieldAt(0)}), 1},
                 {Call("ISNULL", {FieldAt(1)}), 0},
                 {Call("ISNULL", {Num(0)}), 0}});
}

TEST_F(ChoiceFunctions, LikeMatchesPatternsAgainstTextsAndMemos) {
  MemoField("The quick brown fox");
  MemoField("");
  // With two texts the pattern comes second; with a memo it comes first. '%' and '*' stand for any
  // run of characters, even none, '_' and '?' for exactly one. The pattern must cover the whole
  // text: "quick*" fails because the memo starts with "The", and "*fo" because an "x" is left
  // over.
  ExpectNumbers({{Call("LIKE", {Str("ABC"), Str("A%")}), 1},
                 {Call("LIKE", {Str("ABC  "), Str("A*")}), 1},
                 {Call("LIKE", {Str("AB"), Str("A_C")}), 0},
                 {Call("LIKE", {Str("ABC"), Str("A?C")}), 1},
                 {Call("LIKE", {Str("*brown*"), FieldAt(0)}), 1},
                 {Call("LIKE", {Str("The*"), FieldAt(0)}), 1},
                 {Call("LIKE", {Str("quick*"), FieldAt(0)}), 0},
                 {Call("LIKE", {Str("*fox"), FieldAt(0)}), 1},
                 {Call("LIKE", {Str("*fo"), FieldAt(0)}), 0},
                 {Call("LIKE", {Str("*"), FieldAt(1)}), 1},
                 {Call("LIKE", {Str("a"), FieldAt(1)}), 0}});
}

TEST_F(ChoiceFunctions, TheRunAnswersForPagesRecordsCopiesAndParameters) {
  run.parameters["REGION"] = "North";
  job.paths.library = "/reports/sales.zl6";
  settings.linkDirectory = "/links/";
  ExpectNumbers({{Call("PAGENO"), 3},
                 {Call("COPY"), 2},
                 {Call("RECNO"), 42},
                 {Call("VQUNIN"), 1},
                 {Call("SQLEXP", {Str("a || b")}), 6},
                 {Call("VQ", {Num(5)}), 5}});
  // Parameter names match without regard to case or trailing blanks, so "region  " finds REGION;
  // an unknown name gives an empty text. UDFNAME puts the link directory, with its closing slash,
  // before a file name.
  ExpectTexts({{Call("RIPARAM", {Str("region  ")}), "North"},
               {Call("RIPARAM", {Str("nowhere")}), ""},
               {Call("LIBNAME"), "/reports/sales.zl6"},
               {Call("REPNAME"), "(untitled)"},
               {Call("UDFNAME"), "/links/ZDK.UDF"}});
  job.reportName = "Sales";
  ExpectTexts({{Call("REPNAME"), "Sales"}});
}

TEST_F(ChoiceFunctions, QueryDescribesTheSelection) {
  // The code is compiled once and run again after each change below, so the description has to be
  // made at evaluation, from the state of that moment.
  const CompiledCode query = Compile(Call("QUERY"));
  report.criteria = "stored";
  EXPECT_EQ(EvaluateCode(query, ValueType::Text).value.text, run.criteria);
  job.inclusion = Inclusion::Everything;
  EXPECT_EQ(EvaluateCode(query, ValueType::Text).value.text, "Include all records");
  job.inclusion = Inclusion::Filter;
  job.filter = "AMOUNT > 5";
  EXPECT_EQ(EvaluateCode(query, ValueType::Text).value.text,
            "Include all records where AMOUNT > 5");
  job.inclusion = Inclusion::Stored;
  report.criteria.clear();
  EXPECT_EQ(EvaluateCode(query, ValueType::Text).value.text, "Include all records");

  // With an argument of its own it stops the evaluation.
  CompiledCode bad;
  // Written by hand: the last 1 says that QUERY has one argument, the number pushed before it. The
  // next writer goes on at the end of the same bytes.
  CodeWriter(bad).Number(1, 0).Call(Opcode::Call, SlotOf(BuiltinSlot::QUERY), false, 1);
  CodeWriter(bad).Op(Opcode::End);
  EXPECT_EQ(EvaluateCode(bad, ValueType::Text).result, EvaluationResult::BadCall);
}

}  // namespace
}  // namespace zdk::testing
