// How texts compare and sort, as the collation file ZDK.SRT lays down. Without characters defined
// there, texts compare byte by byte. Nothing here allocates after loading.
//
// The file defines three kinds of character, each by a line: "a = <c>" makes <c> a variant of the
// letter a, "ae = <c>" makes <c> compare as the two letters, and "o < <c>" makes <c> a letter of
// its own that sorts right after o. Each kind lists its lower-case lines before its upper-case
// ones, so that a comparison that ignores case can stop at the last lower-case line.

#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zdk {

// Patterns know the SQL wildcards as well as '*' and '?'. The escape makes the wildcard after it an
// ordinary character; before anything else it is an ordinary character itself.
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

  // Whether the file defined any character. Without one, every comparison is by bytes.
  bool IsLoaded() const { return loaded_; }

  // Negative, zero or positive. With `tieBreak`, texts that differ only in equivalent characters
  // are ordered too.
  int CollateCompare(std::string_view first, std::string_view second, bool tieBreak,
                     bool ignoreCase) const;

  // As formulas, selections and totals compare.
  int Compare(std::string_view first, std::string_view second) const {
    return CollateCompare(first, second, switches.identical, switches.compareIgnoresCase);
  }

  // Compare on no more than the first `length` characters of each.
  int CompareLeading(std::string_view first, std::string_view second, std::size_t length) const {
    return Compare(first.substr(0, length), second.substr(0, length));
  }

  // As sorts compare.
  int CollateCompareDefault(std::string_view first, std::string_view second) const {
    return CollateCompare(first, second, true, switches.sortIgnoresCase);
  }

  // Whether the first characters of two non-empty texts match in a pattern. A match consumes
  // them, and an expansion's second character with them.
  bool MatchCharacter(std::string_view& first, std::string_view& second) const;

  // Whether the whole text matches. The time grows with the product of the two lengths at worst.
  bool MatchLikePattern(std::string_view pattern, std::string_view text) const;

  // For the reader of the file: entries in file order, characters already ANSI.
  void AddEquivalence(char letter, char variant);
  void AddExpansion(char first, char second, char character);
  void AddOrdering(char letter, char character);
  void Finish();

 private:
  enum class Kind : std::uint8_t { None, Equivalence, Expansion, Ordering };

  struct Entry {
    unsigned char character = ' ';
    unsigned char base = ' ';    // the letter it goes with
    unsigned char second = ' ';  // an expansion's second letter
  };

  // Where a character stands in the tables: which table and which entry.
  struct Place {
    Kind kind = Kind::None;
    std::uint8_t index = 0;
  };

  struct Table {
    std::vector<Entry> entries = std::vector<Entry>(1);  // entry 0 is a filler
    std::size_t lowerCount = 1;  // what a comparison that ignores case searches
  };

  const Table& TableOf(Kind kind) const;
  Place Classify(unsigned char character, bool ignoreCase) const;
  unsigned char BaseOf(unsigned char character, bool ignoreCase) const;
  int ComparePair(std::string_view& first, std::string_view& second, bool ignoreCase,
                  int& tie) const;
  int CompareExpansion(Place expansion, std::string_view& other, bool ignoreCase, int& tie) const;
  bool MatchPlain(char patternCharacter, char textCharacter) const;

  bool loaded_ = false;
  Table equivalences_;
  Table expansions_;
  Table orderings_;
  std::array<Place, 256> places_{};       // every entry
  std::array<Place, 256> lowerPlaces_{};  // the entries of the lower-case lines
};

// An error in the text is fatal.
Collation ParseCollation(std::string_view fileText);

// From the program directory; the defaults when the file is missing.
Collation LoadCollation();

}  // namespace zdk
