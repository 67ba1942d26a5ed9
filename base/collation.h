// How texts compare and sort, as the collation file ZDK.SRT lays down. Without characters defined
// there, texts compare byte by byte. Nothing here allocates after loading.

#pragma once

#include <string_view>

namespace zdk {

// Patterns know the SQL wildcards as well as '*' and '?'.
constexpr char kSqlAnyRun = '%';
constexpr char kSqlAnyCharacter = '_';
constexpr char kPatternEscape = '\\';

struct CollationSwitches {
  bool sortIgnoresCase = false;
  bool compareIgnoresCase = false;
  bool identical = false;  // equivalent characters still differ
  bool databaseIsAnsi = false;
};

class Collation {
 public:
  CollationSwitches switches;

  // Negative, zero or positive. With `tieBreak`, texts that differ only in equivalent characters
  // are ordered too.
  int CollateCompare(std::string_view first, std::string_view second, bool tieBreak,
                     bool ignoreCase) const;

  // As formulas, selections and totals compare.
  int Compare(std::string_view first, std::string_view second) const {
    return CollateCompare(first, second, switches.identical, switches.compareIgnoresCase);
  }

  // As sorts compare.
  int CollateCompareDefault(std::string_view first, std::string_view second) const {
    return CollateCompare(first, second, true, switches.sortIgnoresCase);
  }

  // Whether the first characters of two non-empty texts match in a pattern. A match consumes
  // them, and an expansion's second character with them.
  bool MatchCharacter(std::string_view& first, std::string_view& second) const;

  // Whether the whole text matches.
  bool MatchLikePattern(std::string_view pattern, std::string_view text) const;
};

// An error in the text is fatal.
Collation ParseCollation(std::string_view fileText);

// From the program directory; the defaults when the file is missing.
Collation LoadCollation();

}  // namespace zdk
