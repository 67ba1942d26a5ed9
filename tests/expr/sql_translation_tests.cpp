// Formulas compiled by the real compiler and turned into SQL through templates read from a
// settings file, as a data source of a platform "Plat" would have them.

#include <gtest/gtest.h>

#include <fstream>

#include "compile_fixture.h"
#include "expr/sql/criteria_literals.h"
#include "expr/sql/sql_templates.h"
#include "expr/sql/translation.h"
#include "tests/support/scratch_directory.h"

namespace zdk::testing {
namespace {

// The same key appears in several sections on purpose: the NEVER form of plus shows up in a result
// if the common section is asked before the platform's. There is no template for division, and the
// one for LOWER calls a function that ODBC does not know, so both must fail to translate.
constexpr std::string_view kTemplates = R"([Plat]
plus=%1 + %2
mul=%1 * %2
uminus=-%1
cat=%1 || %2
SUBSTR=SUBSTR(%1, %2, %3)
TRIM=RTRIM(%1)
ROUND=ROUND(%1, %2, %3)
[Common]
plus=NEVER(%1)
minus=%1 - %2
DateFormat=%mm/%dd/%yyyy
[ODBC]
UPPER=UCASE(%1)
LOWER=NOSUCH(%1)
LEFT=LEFT(RTRIM(%1), %2)
)";

// Bits of the driver's answer about string functions, one for each function that the ODBC
// templates above call.
constexpr std::uint32_t kUcaseBit = 0x1000;
constexpr std::uint32_t kLeftBit = 0x0004;
constexpr std::uint32_t kRtrimBit = 0x0400;

// The result is dereferenced without a check, so pass only dates that exist in the calendar.
constexpr DayNumber Day(int year, int month, int day) {
  return *DateToDayNumber({.year = year, .month = month, .day = day});
}

os::Profile WriteProfile(const ScratchDirectory& scratch, std::string_view text) {
  const std::string path = scratch.File("ZDKSQL.INI");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the profile is read from the same path.
  std::ofstream(path) << text;
  return os::Profile::Read(path);
}

// Columns are named by their table's alias; every probe is answered as the test says.
class TemplateSource final : public SqlSource {
 public:
  explicit TemplateSource(const Report& report) : report_(report) {}

  bool HasUserSql() const override { return userSql; }
  std::string_view UserSqlAlias() const override { return {}; }
  bool ProbeSqlExpression(std::string_view text, FieldRecord&, ProbeMode mode,
                          bool fatal) override {
    // Keeping the text lets a test see both what was asked and whether anything was asked at all.
    // The expectations below hold for each translation in these tests: a probe checks the type and
    // must not be fatal.
    probed = text;
    EXPECT_EQ(mode, ProbeMode::CheckType);
    EXPECT_FALSE(fatal);
    return accepts;
  }
  bool ComputesField(const FieldRecord&) const override { return false; }
  const SqlTemplates* CurrentSqlTemplates() override { return &templates; }
  std::string SqlColumnReference(const FieldRecord& field) const override {
    // The table is dereferenced unchecked, so this works only for fields whose slot holds a table.
    return report_.Table(field.tableSlot)->alias + "." + field.name;
  }

  SqlTemplates templates;
  bool userSql = false;
  bool accepts = true;
  std::string probed;

 private:
  const Report& report_;
};

class SqlTranslationTest : public CompileFixture {
 protected:
  // By default the driver has all the string functions that the templates use. A test that needs a
  // poorer driver calls Load again.
  SqlTranslationTest() { Load(kUcaseBit | kLeftBit | kRtrimBit); }

  void Load(std::uint32_t stringFunctions) {
    // Starting from nothing lets a test load a second time under the same source name with other
    // driver bits.
    source.templates.Clear();
    source.templates.Load(
        WriteProfile(scratch, kTemplates),
        {.sourceName = "orders", .section = "Plat", .odbcInfo = [stringFunctions](int type) {
           // Any other request is answered with no functions, so only the string functions can be
           // supported here.
           return type == 50 ? stringFunctions : 0u;
         }});
  }

  // The SQL of a formula, or "-" when it does not translate.
  std::string Sql(std::string_view formula) {
    // Each call adds another field to the report, so a formula meant to use an earlier field must
    // name one with a different name than F.
    FieldRecord& field = AddCalculated("F", formula);
    const CompileResult result = Compile(formula, &field, CompileMode::NewText);
    EXPECT_TRUE(result) << formula << ": error " << static_cast<int>(result.error);
    // Translation works from the compiled code in the field, not from the formula text, so the
    // code has to be stored first.
    field.code = result.code;
    return ExpressionToSql(withSource, field) ? field.sqlText : "-";
  }

  void ExpectSql(std::initializer_list<std::pair<std::string_view, std::string_view>> cases) {
    for (const auto& [formula, sql] : cases) EXPECT_EQ(Sql(formula), sql) << formula;
  }

  ScratchDirectory scratch;
  TemplateSource source{report};
  // The scope points at the source above, so a flag or template changed there takes effect at the
  // next translation.
  FormulaScope withSource{report, functions, &source};
};

TEST_F(SqlTranslationTest, OperatorsAndConstantsKeepTheirValue) {
  // Each binary operator brings its own parentheses, which keeps the grouping whatever precedence
  // the database has. Plus on texts uses the cat template instead of plus. A quote inside a text
  // is doubled, and the date is written with the picture from the common section, as the platform
  // has none.
  ExpectSql({
      {"AMOUNT + 1", "(ORDERS.AMOUNT + 1)"},
      {"AMOUNT - QTY * 2", "(ORDERS.AMOUNT - (ORDERS.QTY * 2))"},
      {"-AMOUNT", "-ORDERS.AMOUNT"},
      // A constant written with decimals keeps them; every digit goes into the statement.
      {"AMOUNT + 5.0", "(ORDERS.AMOUNT + 5.00)"},
      {"AMOUNT + 5.5", "(ORDERS.AMOUNT + 5.5)"},
      {"AMOUNT * 0.125", "(ORDERS.AMOUNT * 0.125)"},
      {"AMOUNT + 1234567.891", "(ORDERS.AMOUNT + 1234567.891)"},
      {"CUSTOMER.NAME + \"O'Neil\"", "(CUSTOMER.NAME || 'O''Neil')"},
      {"{12/25/1994}", "12/25/1994"},
  });
}

TEST_F(SqlTranslationTest, FunctionsDropThePlaceOfAnOmittedLastArgument) {
  // The template of SUBSTR has three places. With two arguments the comma before the third place
  // must go too, or the statement would end in an empty argument.
  ExpectSql({
      {"SUBSTR(CUSTOMER.NAME, 2, 3)", "SUBSTR(CUSTOMER.NAME, 2, 3)"},
      {"SUBSTR(CUSTOMER.NAME, 2)", "SUBSTR(CUSTOMER.NAME, 2)"},
      {"TRIM(CUSTOMER.NAME) + 'x'", "(RTRIM(CUSTOMER.NAME) || 'x')"},
  });
}

TEST_F(SqlTranslationTest, OdbcTemplatesNeedEveryFunctionTheyCall) {
  // Each scalar call is wrapped by itself, so the template of LEFT, which also calls RTRIM, comes
  // out as one escape inside another.
  ExpectSql({
      {"UPPER(CUSTOMER.NAME)", "{fn UCASE(CUSTOMER.NAME)}"},
      {"LEFT(CUSTOMER.NAME, 2)", "{fn LEFT({fn RTRIM(CUSTOMER.NAME)}, 2)}"},
      {"LOWER(CUSTOMER.NAME)", "-"},  // calls a function that ODBC does not have
  });
  // LEFT itself is still supported here, but its template also needs RTRIM, and one lacking
  // function is enough to refuse the whole template.
  Load(kLeftBit);  // the driver lacks UCASE and RTRIM
  ExpectSql({{"UPPER(CUSTOMER.NAME)", "-"}, {"LEFT(CUSTOMER.NAME, 2)", "-"}});
}

TEST_F(SqlTranslationTest, WhatHasNoSqlFormStaysWithTheInterpreter) {
  FieldRecord& total = AddCalculated("TOT", "");
  // This bit alone makes the field a total; its formula is empty and is never compiled.
  total.stateByte = StateBit::Total;
  // One part without an SQL form spoils the whole formula: "TOT + 1" fails although plus has a
  // template and 1 is a plain constant.
  ExpectSql({
      {"AMOUNT / 2", "-"},  // no template
      {"NOTES", "-"},       // a memo
      {"TOT + 1", "-"},     // a total
      {"RECNO()", "-"},
      {"IIF(PAID, 1, 2)", "-"},
  });
}

TEST_F(SqlTranslationTest, CalculatedFieldsAndUserFunctionsAreWrittenOut) {
  FieldRecord& doubled = AddCalculated("DOUBLED", "AMOUNT * 2");
  doubled.code = Compile(doubled.formula, &doubled).code;
  // The inner field has to be translated first, because the outer formula takes over its finished
  // SQL text.
  ASSERT_TRUE(ExpressionToSql(withSource, doubled));
  EXPECT_EQ(Sql("DOUBLED + 1"), "((ORDERS.AMOUNT * 2) + 1)");
  // With that text gone the outer formula fails; it does not translate the inner field on demand.
  doubled.sqlText.clear();
  EXPECT_EQ(Sql("DOUBLED + 1"), "-");

  // The function's parameter stands for the caller's argument.
  UdfRecord& twice = functions.NewUdfRecord();
  twice.code = Code().Parameter(0).Number(2).Op(Opcode::Multiply).End().bytes;
  FieldRecord& field = AddCalculated("G", "");
  // The argument is put down before the call, and its SQL takes the place of the parameter. Its
  // parentheses come along: without them QTY + 1 times 2 would multiply only the 1.
  field.code =
      Code().Field(kQuantity).Number(1).Op(Opcode::Plus).UdfCall(twice.number, 1).End().bytes;
  ASSERT_TRUE(ExpressionToSql(withSource, field));
  EXPECT_EQ(field.sqlText, "((ORDERS.QTY + 1) * 2)");

  // A function that calls itself goes too deep.
  twice.code = Code().Parameter(0).UdfCall(twice.number, 1).End().bytes;
  EXPECT_FALSE(ExpressionToSql(withSource, field));
  // The failed attempt also removes the SQL left by the successful one, so no stale text can be
  // used.
  EXPECT_EQ(field.sqlText, "");
}

TEST_F(SqlTranslationTest, UserFunctionsNestUpTo128Deep) {
  // Each function passes its argument on to the one made before it; the first returns it.
  UdfRecord& first = functions.NewUdfRecord();
  first.code = Code().Parameter(0).End().bytes;
  // Links are made by number, so head is the number of the outermost function so far and moves
  // with each new link.
  int head = first.number;
  const auto addLink = [&] {
    UdfRecord& link = functions.NewUdfRecord();
    link.code = Code().Parameter(0).UdfCall(head, 1).End().bytes;
    head = link.number;
  };
  // The loop adds 127 links to the first function, so the field's call goes exactly 128 functions
  // deep, the last depth allowed.
  for (int depth = 1; depth < 128; ++depth) addLink();
  FieldRecord& field = AddCalculated("G", "");
  // Captures head by reference, so the code must be built again after a link is added to call the
  // new outermost function.
  const auto callHead = [&] { return Code().Field(kQuantity).UdfCall(head, 1).End().bytes; };
  field.code = callHead();
  ASSERT_TRUE(ExpressionToSql(withSource, field));
  EXPECT_EQ(field.sqlText, "ORDERS.QTY");

  // One more link makes 129, which is refused.
  addLink();
  field.code = callHead();
  EXPECT_FALSE(ExpressionToSql(withSource, field));
}

TEST_F(SqlTranslationTest, TheSourceDecidesAndLongTextsAreRefused) {
  FieldRecord& field = AddCalculated("F", "AMOUNT + 1");
  field.code = Compile(field.formula, &field).code;
  ASSERT_TRUE(ExpressionToSql(withSource, field));
  EXPECT_EQ(source.probed, "(ORDERS.AMOUNT + 1)");

  // A source that turns the expression down leaves the field without SQL, even though the
  // templates covered all of it.
  source.accepts = false;
  EXPECT_FALSE(ExpressionToSql(withSource, field));
  EXPECT_EQ(field.sqlText, "");

  source.accepts = true;
  // With the user's own SQL the translation stops before the probe. The recorded text is cleared
  // first, since the one from the earlier probes would hide whether a new one was made.
  source.userSql = true;
  source.probed.clear();
  EXPECT_FALSE(ExpressionToSql(withSource, field));
  EXPECT_EQ(source.probed, "");

  source.userSql = false;
  // The quotes around the constant count as well: a text of the limit less 1 becomes one character
  // too long, while the limit less 2 fits exactly.
  field.code = Code().Text(std::string(kMaxFieldSqlText - 1, 'x')).End().bytes;
  EXPECT_FALSE(ExpressionToSql(withSource, field));
  field.code = Code().Text(std::string(kMaxFieldSqlText - 2, 'x')).End().bytes;
  EXPECT_TRUE(ExpressionToSql(withSource, field));
}

TEST_F(SqlTranslationTest, ListedFieldsOfRecordsAreTranslatedButNotThoseOfPages) {
  FieldRecord& constant = AddCalculated("C", "");
  FieldRecord& perRecord = AddCalculated("R", "");
  FieldRecord& perPage = AddCalculated("P", "");
  // All three fields get the same code, so a difference in their SQL can come only from the list
  // that each one is in.
  for (FieldRecord* field : {&constant, &perRecord, &perPage}) {
    field->code = Code().Field(kAmount).Number(1).Op(Opcode::Plus).End().bytes;
  }
  report.lists.passConstant = {&constant};
  report.lists.record = {&perRecord};
  report.lists.page = {&perPage};
  TranslateListedFieldsToSql(withSource);
  EXPECT_EQ(constant.sqlText, "(ORDERS.AMOUNT + 1)");
  EXPECT_EQ(perRecord.sqlText, "(ORDERS.AMOUNT + 1)");
  EXPECT_EQ(perPage.sqlText, "");
}

TEST(SqlTemplates, LookupGoesFromThePlatformToCommonToOdbc) {
  ScratchDirectory scratch;
  const os::Profile file = WriteProfile(scratch, kTemplates);
  // A driver that has no scalar functions at all. UPPER is found in the ODBC section, but the
  // UCASE it calls is unsupported, so the lookup comes back empty.
  const std::vector<bool> none(kOdbcScalarFunctionCount, false);
  const SqlTemplateSource plat{.sourceName = "a", .section = "Plat"};
  const SqlTemplateSource other{.sourceName = "b", .section = "Other"};
  EXPECT_EQ(SqlTemplates::Lookup(file, plat, none, "plus"), "%1 + %2");
  EXPECT_EQ(SqlTemplates::Lookup(file, other, none, "plus"), "NEVER(%1)");
  EXPECT_EQ(SqlTemplates::Lookup(file, other, none, "UPPER"), "");

  SqlTemplates templates;
  templates.Load(file, plat);
  EXPECT_TRUE(templates.IsLoadedFor("a"));
  EXPECT_EQ(*templates.Operator(Opcode::Plus), "%1 + %2");
  // An operator without a template gives a null pointer, so callers must test it before they read
  // the text.
  EXPECT_EQ(templates.Operator(Opcode::Divide), nullptr);
  // Slots without a key never translate, whatever the file says.
  EXPECT_EQ(FunctionTemplateKey(static_cast<int>(BuiltinSlot::SQLEXP)), "");
  EXPECT_EQ(FunctionTemplateKey(static_cast<int>(BuiltinSlot::LIKE)), "LIKE");
}

TEST(SqlTemplates, ExpandingAndWrapping) {
  const std::vector<std::string> ab = {"a", "b"};
  // A doubled percent sign gives one, so the parts are a, % and b. %0 ends the text where it
  // stands, dropping what follows. An unknown letter after the sign vanishes with it, as does a
  // sign at the very end. A place beyond the arguments gives no result, which differs from an
  // empty text.
  EXPECT_EQ(ExpandTemplate("%1%%%2", ab), "a%b");
  EXPECT_EQ(ExpandTemplate("x%0y%1", ab), "x");
  EXPECT_EQ(ExpandTemplate("%q%1%", ab), "a");
  EXPECT_EQ(ExpandTemplate("%3", ab), std::nullopt);

  std::vector<bool> supported(kOdbcScalarFunctionCount, false);
  const auto support = [&](std::string_view name) {
    // The flags run parallel to the function table, so a flag must sit at the index of its
    // function. A name that is not in the table sets nothing.
    for (std::size_t i = 0; i < kOdbcScalarFunctions.size(); ++i) {
      if (kOdbcScalarFunctions[i].name == name) supported[i] = true;
    }
  };
  support("UCASE");
  support("MOD");
  // Names inside quotes are data and stay unwrapped, though MOD is supported. A nested call gets
  // its own escape inside the outer one.
  EXPECT_EQ(WrapOdbcScalarCalls("UCASE(%1) || 'MOD(x)'", supported), "{fn UCASE(%1)} || 'MOD(x)'");
  EXPECT_EQ(WrapOdbcScalarCalls("MOD((%1), UCASE(%2))", supported),
            "{fn MOD((%1), {fn UCASE(%2)})}");
  EXPECT_EQ(WrapOdbcScalarCalls("UCAS(%1)", supported), "");  // no prefix of a name
  EXPECT_EQ(WrapOdbcScalarCalls("LCASE(%1)", supported), "");
  EXPECT_EQ(WrapOdbcScalarCalls("COALESCE(%1, 0)", supported), "");

  // The bits come from the driver's answers, one request per group of functions.
  const std::vector<bool> probed =
      ProbeOdbcScalarFunctions([](int type) { return type == 49 ? 0x800u : 0u; });
  for (std::size_t i = 0; i < kOdbcScalarFunctions.size(); ++i) {
    EXPECT_EQ(probed[i], kOdbcScalarFunctions[i].name == "MOD") << kOdbcScalarFunctions[i].name;
  }
}

TEST(SqlTemplates, DatePictures) {
  // The letters of a picture work in either case. The two-letter year is the year less 1900 with
  // at least two digits, so 2001 gives 101 and 1905 gives 05. A percent sign before anything else
  // is kept as it is.
  EXPECT_EQ(FillDatePicture("%mm/%dd/%yyyy", Day(1994, 12, 25)), "12/25/1994");
  EXPECT_EQ(FillDatePicture("%YY-%Mm-%dD", Day(2001, 3, 4)), "101-03-04");
  EXPECT_EQ(FillDatePicture("%yy", Day(1905, 3, 4)), "05");
  EXPECT_EQ(FillDatePicture("100% %x", Day(1994, 1, 1)), "100% %x");
  // Without a picture, the date escape that every driver reads as a date.
  EXPECT_EQ(SqlTemplates().FormatDate(Day(1994, 12, 25)), "{d '1994-12-25'}");
}

// The SQL form has to be valid in a statement, while the description is for reading: it uses
// double quotes and leaves the apostrophe single. The last description is limited to 4 characters,
// which drops the closing quote, and is then padded to 7.
TEST(CriteriaLiterals, SqlAndDescriptionForms) {
  const CriteriaLiteralStyle sql{.sql = true};
  const CriteriaLiteralStyle folded{.sql = true, .foldCase = true};
  const CriteriaLiteralStyle shown{.sql = false};
  struct Case {
    CriteriaLiteral value;
    // A reference, so the styles must be named variables that live as long as the array.
    const CriteriaLiteralStyle& style;
    std::string_view text;
  };
  // The hard blank 0xB7 must reach SQL as an ordinary blank. Its literal is split in two because b
  // is a hexadecimal digit and would otherwise be read as part of the escape. In a partial date
  // the open month is written as a star with a blank, which keeps its two places.
  const Case cases[] = {
      {{.kind = CriteriaToken::Text, .text = "O'Neil"}, sql, "'O''Neil'"},
      {{.kind = CriteriaToken::Text, .text = "O'Neil"}, folded, "'o''neil'"},
      {{.kind = CriteriaToken::Text,
        .text = "a\xB7"
                "b"},
       sql,
       "'a b'"},
      {{.kind = CriteriaToken::Text, .text = "O'Neil"}, shown, "\"O'Neil\""},
      {{.kind = CriteriaToken::Number, .number = 0.125}, sql, "0.125"},
      {{.kind = CriteriaToken::Number, .number = -1234567.891}, sql, "-1234567.891"},
      {{.kind = CriteriaToken::Date, .date = Day(1994, 12, 25)}, sql, "{d '1994-12-25'}"},
      {{.kind = CriteriaToken::Logical, .logical = true}, sql, "'0'"},
      {{.kind = CriteriaToken::Logical, .logical = true}, shown, "\"True\""},
      {{.kind = CriteriaToken::Date, .date = Day(1994, 12, 25)}, shown, "\"12/25/1994\""},
      {{.kind = CriteriaToken::Date,
        .date = PackPartialDate({.year = 1994, .month = PartialDate::kAny, .day = 25})},
       shown,
       "\"* /25/1994\""},
  };
  for (const Case& each : cases) {
    const CriteriaLiteralText text = FormatCriteriaValue(each.value, each.style);
    EXPECT_EQ(text.text, each.text);
    EXPECT_FALSE(text.empty);
  }
  // An empty value becomes the test for a missing one.
  const CriteriaLiteralText blank = FormatCriteriaValue({.kind = CriteriaToken::Text}, sql);
  // The flag tells the caller that the text is a whole test and not a literal, so it must not be
  // put behind a comparison operator.
  EXPECT_TRUE(blank.empty);
  EXPECT_EQ(blank.text, " IS NULL");
  const CriteriaLiteralStyle notEqual{.sql = true, .testsForEqual = false};
  EXPECT_EQ(FormatCriteriaValue({.kind = CriteriaToken::Date, .date = kEmptyDate}, notEqual).text,
            " IS NOT NULL");
  // The description pads and cuts.
  EXPECT_EQ(FormatCriteriaValue({.kind = CriteriaToken::Text, .text = "abc"}, shown, 7, 4).text,
            "\"abc   ");

  // C++ doubles each backslash, so the first text has two before the star and the second has one.
  EXPECT_EQ(CountEscapesBefore("a\\\\*"), 2);
  EXPECT_EQ(CountEscapesBefore("a\\*"), 1);
  EXPECT_EQ(CountEscapesBefore("*"), 0);
}

}  // namespace
}  // namespace zdk::testing
