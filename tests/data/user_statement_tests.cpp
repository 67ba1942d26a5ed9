// A report's own statement: its forms, its markers, and the rewriting that returns no rows.

#include "data/sql/user_statement.h"

#include <gtest/gtest.h>

#include "base/messages.h"

namespace zdk {
namespace {

// A plain select is named RESULT, exec gives the procedure's name without its arguments, and a
// view gives its own name. The offset is where the procedure's name or the select begins: in the
// exec row 6 is the m of myproc, and in the first view 38 is the s of select.
TEST(UserStatement, TheThreeFormsAndTheirFaults) {
  struct Case {
    std::string_view text;
    Status status;
    std::string_view resultName;
    std::size_t offset;
  };
  const Case cases[] = {
      {"  SELECT a FROM t", Status::Ok, "RESULT", 2},
      {"exec  myproc 1994", Status::Ok, "myproc", 6},
      {"define reportview v (Name, Amount) as select n, a from t", Status::Ok, "v", 38},
      {"DEFINE ReportView v() AS\n  SELECT n FROM t", Status::Ok, "v", 27},
      {"   ", Status::EmptyStatement, "", 0},
      {"update t set a = 1", Status::UnknownStatement, "", 0},
      {"define view v (a) as select a from t", Status::UnknownStatement, "", 0},
      {"define reportview", Status::NoViewName, "", 0},
      {"define reportview v as select n from t", Status::BadColumnList, "", 0},
      {"define reportview v (a, b as select n from t", Status::BadColumnList, "", 0},
      {"define reportview v (a) select n from t", Status::NoAsInView, "", 0},
      {"define reportview v (a) as update t", Status::NoSelectInView, "", 0},
      {"exec", Status::NoProcedureName, "", 0},
  };
  for (const Case& each : cases) {
    const ParsedUserStatement parsed = ParseUserStatement(each.text);
    EXPECT_EQ(parsed.status, each.status) << each.text;
    // For a fault the status alone counts; the empty name and zero offset in those rows are not
    // compared.
    if (parsed.status != Status::Ok) continue;
    EXPECT_EQ(parsed.statement.resultName, each.resultName) << each.text;
    EXPECT_EQ(parsed.statement.offset, each.offset) << each.text;
  }
  const ParsedUserStatement view =
      ParseUserStatement("define reportview v ( Name , Unit Price ) as select n, p from t");
  // Blanks round a column name go, the one inside it stays.
  EXPECT_EQ(view.statement.columnNames, (std::vector<std::string>{"Name", "Unit Price"}));
  EXPECT_FALSE(ParseUserStatement("select 1").statement.columnNames);
}

// Both selects of a union need the condition, since one left without it could still return rows.
// An existing condition is put in parentheses because and binds tighter than or: without them, x =
// 1 or y = 2 would still let through rows where y is 2. Blanks are compared as well, so the one
// before order by stays and the inserted text adds its own.
TEST(UserStatement, ZeroRowsInEveryPartOfTheStatement) {
  struct Case {
    std::string_view statement;
    std::string_view rewritten;
  };
  const Case cases[] = {
      {"select a, b from t order by a", "select a, b from t  where 1 = 2 order by a"},
      {"select a from t where x = 1", "select a from t where  ( 1 = 2 ) and ( x = 1 ) "},
      {"SELECT a FROM t WHERE x = 1 GROUP BY a",
       "SELECT a FROM t WHERE  ( 1 = 2 ) and ( x = 1  ) GROUP BY a"},
      {"select a from t union select b from u",
       "select a from t  where 1 = 2 union select b from u where 1 = 2 "},
      // Keywords inside a longer name, a subquery or a literal start no clause.
      {"select somewhere from t", "select somewhere from t where 1 = 2 "},
      {"select a from t where a in (select b from u where c = 'x order by') order by a",
       "select a from t where  ( 1 = 2 ) and ( a in (select b from u where c = 'x order by')  ) "
       "order by a"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(AddZeroRowCondition(each.statement), each.rewritten) << each.statement;
  }
}

TEST(UserStatement, MarkersTakeTheJobsValuesOrTheirDefaults) {
  const std::string_view statement = "select * from t where y = <<1994>> and m = <<12>>";
  struct Case {
    std::string_view replacement;
    std::string_view result;
  };
  // Values go to markers by position, and an empty place or an empty pair of brackets leaves the
  // marker's own value. In the third row the first place holds just a blank and a tab, so 1994
  // stays while 3 replaces 12. A comma inside brackets does not part two values.
  const Case cases[] = {
      {"", "select * from t where y = 1994 and m = 12"},
      {"<<2001>>, <<3>>", "select * from t where y = 2001 and m = 3"},
      {" \t, <<3>>\t", "select * from t where y = 1994 and m = 3"},
      {"<<2001>>,", "select * from t where y = 2001 and m = 12"},
      {"<<'a,b'>>,<<>>", "select * from t where y = 'a,b' and m = 12"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(SubstituteRunParameters(statement, each.replacement), each.result)
        << each.replacement;
  }
  // A marker left open in the statement is plain text; left open in a replacement, it is a fault.
  EXPECT_EQ(SubstituteRunParameters("a <<b", ""), "a <<b");

  // If no exception comes, the sentence returned matches no expected message, so the check fails
  // instead of passing unnoticed.
  const auto failure = [&](std::string_view replacement) {
    try {
      SubstituteRunParameters(statement, replacement);
    } catch (const RunEnded& ended) {
      return ended.text;
    }
    return std::string("the run did not end");
  };
  const auto expected = [](Message reason) {
    return FormatMessage(Message::BadReplacement, {reason});
  };
  // The faults are named from the statement's side: one value for two markers means too many
  // markers, three values mean too few.
  EXPECT_EQ(failure("<<1>>"), expected(Message::ReplaceTooManyMarkers));
  EXPECT_EQ(failure("<<1>>,<<2>>,<<3>>"), expected(Message::ReplaceTooFewMarkers));
  EXPECT_EQ(failure("<<1>>,<<2"), expected(Message::ReplaceOpenValue));
  EXPECT_EQ(failure("<<1>>,2"), expected(Message::ReplaceUnexpectedText));
  // The limit on values is reported here, not the mismatch with the two markers.
  EXPECT_EQ(failure(std::string(101, ',')), expected(Message::ReplaceTooManyValues));
}

}  // namespace
}  // namespace zdk
