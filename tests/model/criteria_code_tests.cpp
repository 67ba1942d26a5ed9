/*
 * Builds criteria code byte by byte and checks the search for a field reference and the rewriting
 * of references through a map. Criteria makes both the input and the expected result, so a change
 * to any other byte fails the comparison. Damaged code is written out separately.
 */
#include <gtest/gtest.h>

#include <map>

#include "model/criteria_code.h"
#include "model/field.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

// Field 3 equals a number whose bytes, and a text whose letters, look like a reference to field
// 5; or field 9 is blank.
std::string Criteria(int first = 3, int second = 9) {
  std::string code;
  ByteWriter(code).U8(40).U8(32).U16(first).U8(9);
  ByteWriter(code).U8(35).U8(32).U8(5).U8(0).Zeros(4).U8(0x40);
  ByteWriter(code).U8(34).Text(" \x05").U8(42).U8(41);
  ByteWriter(code).U8(25).U8(32).U16(second).U8(13).U8(37).U8(1).U8(42).U8(0);
  return code;
}

TEST(CriteriaCode, SeesOnlyRealFieldReferences) {
  const std::string code = Criteria();
  EXPECT_TRUE(CriteriaReferencesField(code, 3));
  EXPECT_TRUE(CriteriaReferencesField(code, 9));
  EXPECT_FALSE(CriteriaReferencesField(code, 5));
  EXPECT_FALSE(CriteriaReferencesField("", 0));
}

TEST(CriteriaCode, RemapsStoredIdsToIndexes) {
  const std::map<int, int> indexes = {{3, 0}, {9, 12}};
  const auto map = [&](int id) {
    const auto found = indexes.find(id);
    return found == indexes.end() ? kNoField : found->second;
  };
  std::string code = Criteria();
  EXPECT_TRUE(RemapCriteriaFieldIds(code, map));
  EXPECT_EQ(code, Criteria(0, 12));

  // Id 4 is not in the map, so its reference becomes 0xFFFF and the call returns false. Id 3 is
  // still rewritten to 0, so false alone does not mean that the code is unchanged.
  std::string unknown = Criteria(3, 4);
  EXPECT_FALSE(RemapCriteriaFieldIds(unknown, map));
  EXPECT_EQ(unknown, Criteria(0, 0xFFFF));
}

TEST(CriteriaCode, DamagedCodeStaysAsItWas) {
  // The lengths are given because a zero byte would otherwise end the string early.
  const std::string cases[] = {
      std::string("\x20\x03", 2),           // a reference cut short
      std::string("\x20\x03\x00\x22x", 5),  // a text without its end
      std::string("\x20\x03\x00\x23\x01", 5),
  };
  // The last two cases start with a whole reference to 3, which would become 1 if ids were written
  // before the rest had been checked.
  for (const std::string& damaged : cases) {
    std::string code = damaged;
    EXPECT_FALSE(RemapCriteriaFieldIds(code, [](int) { return 1; }));
    EXPECT_EQ(code, damaged);
  }
}

}  // namespace
}  // namespace zdk
