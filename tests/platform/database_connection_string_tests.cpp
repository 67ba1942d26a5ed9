/*
 * Checks the text helpers for connection strings and SQL, which need no database: quoting and
 * parsing values, rewriting date literals and masking a secret. Results are compared with literal
 * strings, so a change in the quoting rules shows here without a driver.
 */
#include <gtest/gtest.h>

#include "platform/database/connection_string.h"
#include "platform/database/vqlib.h"

namespace zdk::db {
namespace {

TEST(DatabaseConnectionString, QuotesWhatWouldEndOrOpenAValueAndReadsItBack) {
  struct Case {
    std::string_view value, quoted;
  };
  const Case cases[] = {
      {"plain", "plain"}, {"a;b", "{a;b}"},    {"{x", "{{x}"},
      {"x}", "{x}}}"},    {"p}{;", "{p}}{;}"}, {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteValue(c.value), c.quoted);
    // The PWD pair behind the value shows that the value ended where it should; an unquoted a;b
    // would be split at its semicolon.
    const auto pairs = ParseConnectionString("UID=" + QuoteValue(c.value) + ";PWD=z");
    ASSERT_TRUE(pairs.has_value()) << c.quoted;
    ASSERT_EQ(pairs->size(), 2u) << c.quoted;
    EXPECT_EQ((*pairs)[0].value, c.value);
    EXPECT_EQ((*pairs)[1].value, "z");
  }
  EXPECT_FALSE(ParseConnectionString("DSN=a;PWD={open;").has_value());

  auto pairs = *ParseConnectionString("DSN=Sales;dlg=2;UID=ann;;");
  // The key matches whatever its case, and the call takes the pair out: the joined string below
  // has no dlg.
  EXPECT_EQ(FindKey(pairs, "DLG", true), "2");
  EXPECT_EQ(JoinConnectionString(pairs), "DSN=Sales;UID=ann");
}

TEST(DatabaseConnectionString, WritesTheDateFormOnlyOutsideQuotes) {
  EXPECT_EQ(RewriteDateLiterals("d = [d'2024-02-29'] OR d > [D'1999-01-01']"),
            "d = {d '2024-02-29'} OR d > {d '1999-01-01'}");
  EXPECT_EQ(RewriteDateLiterals("note = '[d''x'']' AND \"[d'y']\" = 1"),
            "note = '[d''x'']' AND \"[d'y']\" = 1");
  EXPECT_EQ(RewriteDateLiterals("a[d'unclosed"), "a[d'unclosed");
}

TEST(DatabaseConnectionString, HidesASecretWhereverItStands) {
  EXPECT_EQ(HideSecret("pw pw and pwpw", "pw"), "*** *** and ******");
  EXPECT_EQ(HideSecret("nothing", ""), "nothing");
}

}  // namespace
}  // namespace zdk::db
