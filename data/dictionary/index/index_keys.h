// How the kinds of index store their keys: the coding applied to a key that is sought and undone
// on a key that is read, and the order in which keys compare.

#pragma once

#include <string>
#include <string_view>

#include "base/collation.h"
#include "data/dictionary/index/index_layout.h"

namespace zdk::dictionary {

struct KeyRules {
  bool ansiText = false;  // text keys are stored in ANSI, not OEM
  const Collation* collation = nullptr;
};

// A key as callers give and get it: the text of a text key, the 8 bytes of a double for a number,
// a date (as a day count of the stored kind) or a logical value.
std::string EncodeKey(std::string_view key, const IndexLayout& layout);
std::string DecodeKey(std::string_view stored, const IndexLayout& layout, const KeyRules& rules);

// Of a stored key, made readable for comparison: a text key in ANSI and of the full key length.
std::string ComparableKey(std::string_view stored, const IndexLayout& layout,
                          const KeyRules& rules);

// Negative, zero or positive as `entry` comes before, with or after the coded search key, in the
// order of the index (a descending tag reverses it). A text search key shorter than the keys
// compares with their first characters only.
int CompareKeys(std::string_view entry, std::string_view search, const IndexLayout& layout,
                const KeyRules& rules);

// The 12-byte decimal form of a number that numeric keys of kind 3 use; it sorts like the numbers.
std::string DecimalKeyForm(double value);

}  // namespace zdk::dictionary
