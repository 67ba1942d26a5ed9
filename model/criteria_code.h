// The stored form of a record selection, and the walk over the fields that it names.
//
// The code is a string of tokens ended by a zero byte. A field reference is kFieldToken and a
// 16-bit field index (or, while a report loads, a stored field id); a number, a date, a logical
// and the texts carry their values after their token byte; every other token is one byte.

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zdk {

enum class CriteriaToken : std::uint8_t {
  End = 0,
  And = 24,
  Or = 25,
  Field = 32,
  Text = 34,
  Number = 35,
  Date = 36,
  Logical = 37,
  Memo = 38,
  Open = 40,
  Close = 41,
  EndOfValues = 42,
};

// The bytes of the token that starts at `position`, or 0 when it is cut short.
std::size_t CriteriaTokenSize(std::string_view code, std::size_t position);

bool CriteriaReferencesField(std::string_view code, int field);

// The field references in code order, repeats kept. Empty for damaged code.
std::vector<int> CriteriaFieldReferences(std::string_view code);

// Replaces every field reference by what `map` gives for it. False when that is kNoField for one of
// them (which is then stored as such), or when the code is damaged (which is then left as it was).
bool RemapCriteriaFieldIds(std::string& code, const std::function<int(int)>& map);

}  // namespace zdk
