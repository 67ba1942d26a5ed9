// Formulas written as text, from the compiler to their values.

#include "tests/expr/language_fixture.h"

namespace zdk::testing {
namespace {

using Formulas = LanguageTest;

// The build has to define this macro as the path of the outside library that the CDLL cases load.
const std::string kLibrary = ZDK_EXPR_TEST_LIBRARY;

TEST_F(Formulas, Arithmetic) {
  // The percent sign takes a percentage and not a remainder: 50 % 8 is 8 percent of 50, so 4,
  // where a remainder would be 2. Both ^ and ** raise to a power, so 2 ** 3 - -1 is 8 + 1. A
  // division by zero and a root of a negative number give 0 without a value.
  ExpectNumbers({{"1 + 2 * 3", 7},
                 {"(1 + 2) * 3", 9},
                 {"2 ^ 10", 1024},
                 {"2 ** 3 - -1", 9},
                 {"7 / 2", 3.5},
                 {"50 % 8", 4},
                 {"AMOUNT * QTY", 37.5},
                 {"-AMOUNT + ORDERS.QTY", -9.5},
                 {"{3/15/1996} - SHIPPED", 0},
                 {"1 / 0", 0, true},
                 {"(-8) ^ 0.5", 0, true}});
}

TEST_F(Formulas, NumberFunctions) {
  // INT cuts towards zero, so -7.9 becomes -7 and not -8. The two ROUND calls cancel out only if
  // halves are treated alike on both sides of zero. MOD takes the sign of the divisor: -7 is 3 *
  // -3 + 2, which gives 2.
  ExpectNumbers({{"MIN(3, 8) + MAX(3, 8)", 11},
                 {"EXP(0) + LOG(1)", 1},
                 {"INT(-7.9)", -7},
                 {"ROUND(2.5, 0) + ROUND(-2.5, 0)", 0},
                 {"ROUND(1234, -2)", 1200},
                 {"SQRT(16)", 4},
                 {"SQRT(-1)", 0, true},
                 {"LOG(0)", 0, true},
                 {"ABS(-4)", 4},
                 {"MOD(-7, 3)", 2},
                 {"MOD(7, 0)", 0, true},
                 {"VAL('12.5kg')", 12.5},
                 {"VQ(5)", 5},
                 {"VQUNIN()", 1}});
}

TEST_F(Formulas, SearchAndCount) {
  // Positions count from 1, and 0 means not found. A negative occurrence counts from the end:
  // 'robot' has an o at 2 and 4, so -1 gives 4 and -3 gives 0. STRCOUNT lets matches overlap, so
  // 'aa' starts at 1, 2 and 3 in 'aaaa'.
  ExpectNumbers({{"STRSEARCH('o', 'robot', 1)", 2},
                 {"STRSEARCH('o', 'robot', -1)", 4},
                 {"STRSEARCH('o', 'robot', -3)", 0},
                 {"STRCOUNT('aa', 'aaaa')", 3},
                 {"AT('b', 'abc')", 2},
                 {"AT('B', 'abc', 1)", 0},
                 {"LEN(NAME)", 5},
                 {"ASC(NAME)", 82},
                 {"WDCOUNT('one two  three')", 3}});
}

// The weekday numbers start with Sunday as 1, so Friday is 6. The functions for a span take the
// first date minus the second, hence the -6 for 1990 against 1996. They count whole units: from 20
// January to 15 March only one month is complete. MONLEN gives 29 + 28 = 57 for the two
// Februaries.
TEST_F(Formulas, DateParts) {
  // 15 March 1996 is a Friday, and so is the 1st of that month.
  ExpectNumbers({{"DAY(SHIPPED) + MONTH(SHIPPED) * 100 + YEAR(SHIPPED) * 10000", 19960315},
                 {"DOW(SHIPPED)", 6},
                 {"WEEK(SHIPPED)", 3},
                 {"QTR(SHIPPED) * 10 + HALF({7/1/1996})", 12},
                 {"MONLEN({2/10/1996}) + MONLEN({2/10/1997})", 57},
                 {"DAYSBTWN(SHIPPED, {3/1/1996})", 14},
                 {"WKSBTWN(SHIPPED, {3/1/1996})", 2},
                 {"MONSBTWN(SHIPPED, {1/20/1996})", 1},
                 {"YRSBTWN({3/1/1990}, SHIPPED)", -6},
                 {"DAYSBTWN(SHIPPED, CTOD(''))", 0, true}});
}

TEST_F(Formulas, TextFunctions) {
  // Minus between texts drops the blanks at the end of the left one before joining. STR pads on
  // the left to its width; a number that does not fit, such as 123456 in 4 places, gives an empty
  // text without a value, while SUBSTR past the end gives an empty text that does count as a
  // value.
  ExpectTexts({{"UPPER('abc') + LOWER('DEF')", "ABCdef"},
               {"SUBSTR(NAME, 2) + SUBSTR(NAME, 1, 1)", "obotR"},
               {"SUBSTR(NAME, 6)", ""},
               {"TRIM('ab  ') + LTRIM('  c') + RTRIM('d ')", "abcd"},
               {"'ab  ' - 'c'", "abc"},
               {"LEFT(NAME, 2) + RIGHT(NAME, 2)", "Root"},
               {"REPLICATE('ab', 3)", "ababab"},
               {"STUFF('abcdef', 2, 3, 'XY')", "aXYef"},
               {"CHR(65) + CHR(0)", "A"},
               {"STR(3.14159)", "         3"},
               {"STR(3.14159, 6, 2)", "  3.14"},
               {"STR(123456, 4)", "", true},
               {"SPACE(2)", "\xB7\xB7"},
               {"CAPFIRST('hello wORLD')", "Hello World"},
               {"STRREP('banana', 'an', 'AN')", "bANANa"},
               {"RIPARAM('region') + RIPARAM('nothing')", "North"},
               {"UDFNAME()", builder.settings.linkDirectory + "ZDK.UDF"}});
}

TEST_F(Formulas, WordsAndSounds) {
  // A negative number counts words from the end. Asking for a word beyond the last gives an empty
  // text, still with a value.
  ExpectTexts({{"WORD('one two three', 2)", "two"},
               {"WORD('one two three', -1)", "three"},
               {"WORD('one two three', 4)", ""},
               {"SOUNDEX('Robert')", "R163"},
               {"SOUNDEX('Rupert')", "R163"}});
}

// The weekday name of an empty date is an empty text with a value, unlike arithmetic on such a
// date.
TEST_F(Formulas, DatesAsText) {
  // A blank inside a literal is kept as a protected blank, which prints as a blank.
  ExpectTexts({{"CDOW(SHIPPED) + ' ' + CMONTH(SHIPPED)", "Friday\xB7March"},
               {"DTOC(SHIPPED, 1)", "19960315"},
               {"CDOW(CTOD(''))", ""}});
}

TEST_F(Formulas, DateArithmetic) {
  // Where the target month is too short, the day moves back to its last day: 31 January plus a
  // month is 29 February. ADDDAYS drops the fraction, so 1.9 adds one day. NDOW looks strictly
  // after the date: SHIPPED is itself a Friday, and the answer is the Friday a week later.
  ExpectDates({{"SHIPPED + 10", DayOf(1996, 3, 25)},
               {"10 + SHIPPED", DayOf(1996, 3, 25)},
               {"SHIPPED - 15", DayOf(1996, 2, 29)},
               {"ADDDAYS(SHIPPED, 1.9)", DayOf(1996, 3, 16)},
               {"ADDWKS({3/1/1996}, 2)", DayOf(1996, 3, 15)},
               {"ADDMONS({1/31/1996}, 1)", DayOf(1996, 2, 29)},
               {"ADDYRS({2/29/1996}, 1)", DayOf(1997, 2, 28)},
               {"SUBDAYS({3/1/1996}, 1)", DayOf(1996, 2, 29)},
               {"SUBWKS(SHIPPED, 1)", DayOf(1996, 3, 8)},
               {"SUBMONS({3/31/1996}, 1)", DayOf(1996, 2, 29)},
               {"SUBYRS(SHIPPED, 100)", DayOf(1896, 3, 15)},
               {"DQTR({5/20/1996})", DayOf(1996, 4, 1)},
               {"NDOW(SHIPPED, 6)", DayOf(1996, 3, 22)},
               {"PDOW(SHIPPED, 2)", DayOf(1996, 3, 11)},
               {"CTOD('3/15/1996')", DayOf(1996, 3, 15)},
               {"CTOD('') + 1", 0, true}});
}

TEST_F(Formulas, ConditionsAndComparisons) {
  // Comparison ignores blanks at the end, and an empty text is not found in another. ISALPHA
  // accepts 'a1', so it does not ask for letters throughout. In LIKE a star covers the three
  // letters between r and t, while a question mark covers one. ISNULL has a value of its own even
  // when its argument has none.
  ExpectLogicals({{"QTY > 2 AND PAID", true},
                  {"NOT PAID OR QTY <> 3", false},
                  {"'ob' $ 'robot'", true},
                  {"'' $ 'robot'", false},
                  {"'abc' = 'abc  '", true},
                  {"NAME < 'S' AND SHIPPED >= {3/15/1996}", true},
                  {"INRANGE(QTY, 1, 5) AND INRANGE(NAME, 'A', 'Z')", true},
                  {"ISALPHA('a1') AND ISLOWER('a') AND NOT ISUPPER('a')", true},
                  {"LIKE('robot', 'r*t') AND NOT LIKE('robot', 'r?t')", true},
                  {"ISNULL(DISCOUNT) AND NOT ISNULL(QTY)", true},
                  {"ERROR(1 / 0) AND NOT ERROR(QTY)", true},
                  {"PAST({1/1/2000}) AND NOT FUTURE({1/1/2000})", true},
                  {"OVER({1/1/2000}, 30) AND NOT AGED({1/1/2000}, 0, 10)", true}});
}

TEST_F(Formulas, ChoicesPickTheirBranch) {
  // INLIST gives the position in the list from 1, or 0 when nothing matches. CASE takes pairs of a
  // value to match and a result, then a default: QTY is 3, so the pair 3, 30 gives 30, and without
  // that pair 99 is left.
  ExpectNumbers({{"IIF(QTY > 2, 1, 2)", 1},
                 {"IIF(PAID, AMOUNT, 0) + IIF(NOT PAID, 100, 0)", 12.5},
                 {"INLIST(QTY, 1, 3, 5)", 2},
                 {"INLIST(NAME, 'Robot', 'x')", 1},
                 {"INLIST(QTY, 7, 8)", 0},
                 {"CASE(QTY, 1, 10, 3, 30, 99)", 30},
                 {"CASE(QTY, 1, 10, 99)", 99}});
  ExpectTexts({{"IIF(PAID, 'yes', 'no')", "yes"},
               {"CASE(NAME, 'Robot', 'R', 'other')", "R"},
               {"IIF(QTY > 5, 'big', IIF(QTY > 2, 'mid', 'small'))", "mid"}});
  ExpectDates({{"IIF(PAID, SHIPPED, {1/1/2000})", DayOf(1996, 3, 15)}});
}

TEST_F(Formulas, ANullColumnLeavesWhatIsComputedFromItWithoutValue) {
  ExpectNumbers({{"DISCOUNT + 1", 0, true},
                 {"ROUND(DISCOUNT * AMOUNT, 2)", 0, true},
                 {"QTY + 1", 4},
                 // A branch that does not read the column is not touched by it.
                 {"IIF(PAID, QTY, DISCOUNT)", 3}});
  ExpectTexts({{"STR(DISCOUNT)", "", true}});
  // The comparison comes out false but is marked as having no value, so false alone does not tell
  // that the column was read as 0.
  ExpectLogicals({{"DISCOUNT > 0", false, true}});
}

TEST_F(Formulas, PreviousValues) {
  // The 0 for PREVIOUS(QTY) is expected to count as a real value, with no no-value bits.
  ExpectNumbers({{"PREVIOUS(AMOUNT)", 10},
                 {"AMOUNT - PREVIOUS(AMOUNT)", 2.5},
                 // Until a record has gone by, the record before has only the empty value.
                 {"PREVIOUS(QTY)", 0}});
}

TEST_F(Formulas, TheRunAnswersForPageRecordAndCopy) {
  ExpectNumbers({{"PAGENO()", 3}, {"RECNO()", 42}, {"COPY()", 2}});
}

TEST_F(Formulas, UserFunctionsFromTheFile) {
  // An argument brings its previous value with it: inside CHANGE, PREVIOUS(X) sees the 10 of
  // AMOUNT, so the result is 12.5 - 10. QUAD(QTY) + 1 is 3 * 2 * 2 + 1 = 13.
  ExpectNumbers({{"TWICE(QTY)", 6},
                 {"QUAD(QTY) + 1", 13},
                 {"TWICE(TWICE(AMOUNT))", 50},
                 {"CHANGE(AMOUNT)", 2.5},
                 {"TWICE(DISCOUNT)", 0, true},
                 {"ANSWER() + 1", 43},
                 // Calls nest 128 deep at most; the innermost then gives its empty value.
                 {"FOREVER(1)", 0, true}});
  // GREE finds GREET, so a user function can be called by a shortened name.
  ExpectTexts({{"GREET(NAME + '  ')", "Hello\xB7Robot"}, {"GREE(CUSTOMER.CITY)", "Hello\xB7Oslo"}});
  ExpectLogicals({{"LATE(SHIPPED) AND NOT LATE({1/1/1990})", true}, {"TWICE(QTY) = 6", true}});
}

TEST_F(Formulas, AnOutsideLibraryTransformsTheText) {
  // A refusal by the library and a function it does not have look the same to the formula:
  // evaluation ends with Ok, and the text is empty and without a value.
  ExpectTexts({{"CDLL('" + kLibrary + "', 'ReverseText', NAME)", "toboR"},
               {"CDLL('" + kLibrary + "', 'RefuseText', NAME)", "", true},
               {"CDLL('" + kLibrary + "', 'Missing', NAME)", "", true}});
}

TEST_F(Formulas, TheRunAndTheClock) {
  // Set after the interpreter was made, so the path has to be read when the formula runs; the
  // report name below relies on the same.
  builder.job.paths.library = "/reports/sales.zl6";
  ExpectTexts({{"LIBNAME() + ':' + REPNAME()", "/reports/sales.zl6:(untitled)"},
               {"QUERY()", "Include all records"},
               {"DTOC(DATE() - DATE() + SHIPPED, 1)", "19960315"}});
  builder.job.reportName = "Sales";
  ExpectTexts({{"REPNAME()", "Sales"}});
  ExpectNumbers({{"LEN(TIME()) + LEN(DTOC(DATE(), 1))", 16}});
  // Needs a system clock that is roughly right, since 9000 days are more than 24 years.
  ExpectLogicals({{"DATE() - {1/1/2000} > 9000", true}});
}

TEST_F(Formulas, ReshapedTexts) {
  // In FLIP, a star beside the separator picks the part on its own side instead of swapping the
  // two, and a text without the separator comes back unchanged. With '@(' a positive number gets a
  // blank where a negative one has its opening parenthesis.
  ExpectTexts({{"FLIP('Smith,John', ',')", "John Smith"},
               {"FLIP('Smith,John', '*,')", "Smith"},
               {"FLIP('Smith,John', ',*')", "John"},
               {"FLIP('Smith', ',')", "Smith"},
               {"TRANSFORM(1234.5, '@( $9,999.99')", " $1,234.50"},
               {"TRANSFORM(-5, '@( 999')", "(  5)"},
               {"SPELLNUM(1221)", "One thousand two hundred twenty-one"},
               {"SPELLNUM(-40)", "Minus forty"}});
}

TEST_F(Formulas, AnExpressionOfTheDataSourceCountsItsCharactersWhenEvaluated) {
  FieldRecord& field = Calculated("FROMSOURCE", "SQLEXP('1 + 1')");
  EXPECT_TRUE(field.optionWord.HasAll({OptionBit::FromDataSource, OptionBit::DependsOnSql}));
  EXPECT_EQ(field.tableSlot, kRunSlot);
  // The 5 is the length of the text '1 + 1', not its sum, which would be 2.
  EXPECT_DOUBLE_EQ(RunCode(field.code, ValueType::Number).value.number, 5);
  // It must stand alone.
  EXPECT_EQ(CompileExpression(scope, "SQLEXP('1') + 1", &field, CompileMode::Loaded).error,
            CompileError::Syntax);
}

TEST_F(Formulas, AConditionalTotalsConditionIsEvaluatedForTheRecord) {
  FieldRecord& total = builder.Total("BIG", report.fields[kAmount], 0);
  for (const auto& [condition, expected] :
       {std::pair{"QTY > 2 AND AMOUNT > 12", true}, std::pair{"NAME = 'Other'", false}}) {
    // The condition's code is run straight from the result and never stored in the total, so the
    // two rounds do not affect each other. The first holds because 3 > 2 and 12.5 > 12; the second
    // fails because NAME is 'Robot'.
    total.formula = condition;
    const CompileResult result =
        CompileExpression(scope, total.formula, &total, CompileMode::Loaded);
    ASSERT_TRUE(result) << condition;
    EXPECT_TRUE(result.resultType.Has(TypeBit::Logical));
    const Result outcome = RunCode(result.code, ValueType::Logical);
    EXPECT_EQ(outcome.value.logical, expected) << condition;
  }
  // The total keeps the type it had.
  EXPECT_TRUE(total.typeWord.Has(TypeBit::Number));
}

}  // namespace
}  // namespace zdk::testing
