/*
 * Checks how control text becomes a list of names and values, how names are looked up in it and
 * which names the runtime keeps for itself. Each reading case gives a text with the state and list
 * expected from it, and lists are compared as strings.
 */
#include "base/parameter_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdk {
namespace {

struct ListCase {
  std::string text;
  ListState state;
  std::vector<ParameterNode> list;
};

// The brackets make empty values and stray blanks visible in a failed comparison: an empty
// `RI_WHERE` gives `[RI_WHERE]=[] `.
std::string Describe(const ParameterList& list) {
  std::string text;
  for (const ParameterNode& node : list) text += "[" + node.name + "]=[" + node.value + "] ";
  return text;
}

TEST(ControlParameters, ReadsNamesAndValuesLineByLine) {
  // `RI_REPLACE=` is 11 characters, so this line has exactly the greatest length allowed; one more
  // `x` makes it a bad line.
  const std::string longLine = "RI_REPLACE=" + std::string(kMaxControlLineLength - 11, 'x');
  // Any state but `Ok` comes with an empty list, even when earlier lines were good. The text with
  // the zero byte gives its length, 12, because a plain literal would end at that byte.
  const std::vector<ListCase> cases = {
      {"RI_REPORT = Sales ; monthly\r\n", ListState::Ok, {{"RI_REPORT", "Sales"}}},
      {"[REPORTS]\n; a comment\n  \nRI_TEST=Y\n", ListState::Ok, {{"RI_TEST", "Y"}}},
      {"  [REPORTS]\n\t;indented\nA=1", ListState::Ok, {{"A", "1"}}},
      // CR LF and LF CR are each one line end; a lone FF or ^Z ends a line too.
      {"A=1\r\nB=2\n\rC=3\fD=4\x1a"
       "E=5",
       ListState::Ok,
       {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"E", "5"}}},
      // The value runs to the first ';' and may hold '='.
      {"RI_ALIAS1=CUST = C:\\DATA\\CUST.DBF;x\n",
       ListState::Ok,
       {{"RI_ALIAS1", "CUST = C:\\DATA\\CUST.DBF"}}},
      {"RI_WHERE=\n", ListState::Ok, {{"RI_WHERE", ""}}},
      // A zero byte ends the text, even in the middle of a line.
      {std::string("A=1\nB=2\0C=3\n", 12), ListState::Ok, {{"A", "1"}, {"B", "2"}}},
      {longLine + "\n", ListState::Ok, {{"RI_REPLACE", longLine.substr(11)}}},
      {longLine + "x\n", ListState::BadLine, {}},
      {"RI_REPORT=Sales\nRI_COPIES\n", ListState::BadLine, {}},
      {"RI_TEST=Y\nri_test=N\n", ListState::Duplicate, {}},
      {"[REPORTS]\r\n", ListState::Empty, {}},
      {"", ListState::Empty, {}},
  };
  for (const ListCase& c : cases) {
    const ParameterRead read = ReadControlText(c.text);
    EXPECT_EQ(read.state, c.state) << c.text;
    ParameterList expected(c.list.begin(), c.list.end());
    EXPECT_EQ(Describe(read.list), Describe(expected)) << c.text;
  }
}

TEST(ControlParameters, FindsNamesWhateverTheirCase) {
  const ParameterList list = {{"RI_REPORT", "Sales"}, {"Region", "WEST"}};
  // Stops the test here if the name is missing, since the next line dereferences the result.
  ASSERT_NE(FindParameterNode("ri_report", list), nullptr);
  EXPECT_EQ(FindParameterNode("ri_report", list)->value, "Sales");
  EXPECT_EQ(FindParameterNode("REGION", list)->value, "WEST");
  EXPECT_EQ(FindParameterNode("RI_REPORTS", list), nullptr);
}

TEST(ControlParameters, KnowsTheRuntimesOwnNames) {
  for (const char* name : {"RI_BEGPAGE", "ri_wwidth", "RI_DB", "RI_ID", "Ri_RepPick"}) {
    EXPECT_TRUE(IsReservedParamName(name)) << name;
  }
  // Names that carry a number are not reserved, nor is `RI_D`, the mere beginning of `RI_DB`.
  for (const char* name : {"RI_ALIAS1", "RI_SORT1", "RI_GROUP8", "REGION", "RI_D", ""}) {
    EXPECT_FALSE(IsReservedParamName(name)) << name;
  }
}

}  // namespace
}  // namespace zdk
