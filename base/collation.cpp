#include "base/collation.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/messages.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

constexpr unsigned char kFirstNationalCharacter = 128;

unsigned char Byte(char character) { return static_cast<unsigned char>(character); }

unsigned char Lower(unsigned char character) {
  return Byte(os::AnsiLower(static_cast<char>(character)));
}

bool IsAnyRun(char character) { return character == '*' || character == kSqlAnyRun; }
bool IsAnyCharacter(char character) { return character == '?' || character == kSqlAnyCharacter; }
bool IsWildcard(char character) { return IsAnyRun(character) || IsAnyCharacter(character); }

// One run wildcard being tried: the rest of the pattern behind it at each text position in turn.
struct RunAttempt {
  std::size_t rest = 0;   // where the pattern goes on behind the run
  std::size_t entry = 0;  // the first position tried
  std::size_t position = 0;
};

// The attempts under way, one for each run wildcard up to the current one, and for each run the
// first position from which every attempt is known to fail. Small patterns need no allocation.
class RunAttempts {
 public:
  RunAttempts(std::size_t runs, std::size_t textLength) {
    if (runs > kLocal) {
      heapAttempts_.resize(runs);
      heapFailures_.resize(runs);
    }
    attempts_ = runs > kLocal ? heapAttempts_.data() : localAttempts_.data();
    failsFrom_ = runs > kLocal ? heapFailures_.data() : localFailures_.data();
    std::fill_n(failsFrom_, runs, textLength + 1);
  }

  bool Empty() const { return depth_ == 0; }
  RunAttempt& Top() { return attempts_[depth_ - 1]; }
  std::size_t& FailsFrom() { return failsFrom_[depth_ - 1]; }
  void Push(const RunAttempt& attempt) { attempts_[depth_++] = attempt; }
  void Pop() { --depth_; }

 private:
  static constexpr std::size_t kLocal = 16;
  std::array<RunAttempt, kLocal> localAttempts_;
  std::array<std::size_t, kLocal> localFailures_;
  std::vector<RunAttempt> heapAttempts_;
  std::vector<std::size_t> heapFailures_;
  RunAttempt* attempts_ = nullptr;
  std::size_t* failsFrom_ = nullptr;
  std::size_t depth_ = 0;
};

// Run wildcards side by side count as one.
std::size_t CountRuns(std::string_view pattern) {
  std::size_t runs = 0;
  bool inRun = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool escaped =
        pattern[i] == kPatternEscape && i + 1 < pattern.size() && IsWildcard(pattern[i + 1]);
    const bool run = !escaped && IsAnyRun(pattern[i]);
    if (run && !inRun) ++runs;
    inRun = run;
    if (escaped) ++i;
  }
  return runs;
}

}  // namespace

const Collation::Table& Collation::TableOf(Kind kind) const {
  switch (kind) {
    case Kind::Expansion:
      return expansions_;
    case Kind::Ordering:
      return orderings_;
    default:
      return equivalences_;
  }
}

Collation::Place Collation::Classify(unsigned char character, bool ignoreCase) const {
  if (character < kFirstNationalCharacter) return {};
  return ignoreCase ? lowerPlaces_[character] : places_[character];
}

unsigned char Collation::BaseOf(unsigned char character, bool ignoreCase) const {
  const Place place = Classify(character, ignoreCase);
  if (place.kind == Kind::Equivalence || place.kind == Kind::Ordering) {
    return TableOf(place.kind).entries[place.index].base;
  }
  return character;
}

// Compares an expanding character, whose text has already moved past it, with the other text at
// this point, from the side of the expansion. Moves the other text past what it compared.
int Collation::CompareExpansion(Place expansion, std::string_view& other, bool ignoreCase,
                                int& tie) const {
  const Entry& letters = expansions_.entries[expansion.index];
  const auto take = [&]() -> unsigned char {
    if (other.empty()) return 0;
    const unsigned char character = Byte(other.front());
    other.remove_prefix(1);
    return ignoreCase ? Lower(character) : character;
  };

  const unsigned char character = take();
  const Place place = Classify(character, ignoreCase);
  if (place.kind == Kind::Ordering) {
    // A letter of its own sorts after its base, so after an expansion that starts with the base.
    const unsigned char base = orderings_.entries[place.index].base;
    return letters.base != base ? letters.base - base : -1;
  }
  const unsigned char base = BaseOf(character, ignoreCase);
  if (base != letters.base) return letters.base - base;

  const unsigned char next = take();
  const Place nextPlace = Classify(next, ignoreCase);
  const unsigned char nextBase = BaseOf(next, ignoreCase);
  if (nextBase != letters.second) return letters.second - nextBase;
  if (nextPlace.kind == Kind::Ordering) return -1;
  if (tie == 0) tie = 1;
  return 0;
}

// One pair of characters that differ, at least one of them national. Moves both texts past what
// the comparison took.
int Collation::ComparePair(std::string_view& first, std::string_view& second, bool ignoreCase,
                           int& tie) const {
  unsigned char a = Byte(first.front());
  unsigned char b = Byte(second.front());
  if (ignoreCase) {
    a = Lower(a);
    b = Lower(b);
  }
  const Place placeA = Classify(a, ignoreCase);
  const Place placeB = Classify(b, ignoreCase);
  const bool expandsA = placeA.kind == Kind::Expansion;
  const bool expandsB = placeB.kind == Kind::Expansion;

  // An expansion leaves the other text where it is, for CompareExpansion to take what it needs.
  if (expandsA) first.remove_prefix(1);
  if (expandsB) second.remove_prefix(1);
  if (expandsA && expandsB) {
    const Entry& lettersA = expansions_.entries[placeA.index];
    const Entry& lettersB = expansions_.entries[placeB.index];
    if (lettersA.base == lettersB.base && lettersA.second == lettersB.second) {
      if (tie == 0) tie = placeA.index - placeB.index;
      return 0;
    }
    // The upper-case lines come last in the file, and their characters sort first.
    const bool upperA = placeA.index >= expansions_.lowerCount;
    const bool upperB = placeB.index >= expansions_.lowerCount;
    if (upperA != upperB) return upperA ? -1 : 1;
    return placeA.index - placeB.index;
  }
  if (expandsA) return CompareExpansion(placeA, second, ignoreCase, tie);
  if (expandsB) {
    int mirrored = -tie;
    const int difference = CompareExpansion(placeB, first, ignoreCase, mirrored);
    tie = -mirrored;
    return -difference;
  }

  first.remove_prefix(1);
  second.remove_prefix(1);

  const unsigned char baseA = BaseOf(a, ignoreCase);
  const unsigned char baseB = BaseOf(b, ignoreCase);
  if (baseA != baseB) return baseA - baseB;
  const bool ownA = placeA.kind == Kind::Ordering;
  const bool ownB = placeB.kind == Kind::Ordering;
  if (ownA != ownB) return ownA ? 1 : -1;
  if (ownA) return placeA.index - placeB.index;
  if (tie == 0) {
    const bool variantA = placeA.kind == Kind::Equivalence;
    const bool variantB = placeB.kind == Kind::Equivalence;
    if (variantA != variantB) {
      tie = variantA ? 1 : -1;
    } else if (variantA) {
      tie = placeA.index - placeB.index;
    }
  }
  return 0;
}

int Collation::CollateCompare(std::string_view first, std::string_view second, bool tieBreak,
                              bool ignoreCase) const {
  int tie = 0;
  for (;;) {
    if (second.empty()) {
      if (first.empty()) return tieBreak ? tie : 0;
      return std::max<int>(Byte(first.front()), 1);
    }
    if (first.empty()) return -std::max<int>(Byte(second.front()), 1);
    unsigned char a = Byte(first.front());
    unsigned char b = Byte(second.front());
    if (ignoreCase) {
      a = Lower(a);
      b = Lower(b);
    }
    if (a == b) {
      first.remove_prefix(1);
      second.remove_prefix(1);
      continue;
    }
    if (!loaded_ || (a < kFirstNationalCharacter && b < kFirstNationalCharacter)) return a - b;
    if (const int difference = ComparePair(first, second, ignoreCase, tie)) return difference;
  }
}

bool Collation::MatchCharacter(std::string_view& first, std::string_view& second) const {
  const bool ignoreCase = switches.compareIgnoresCase;
  unsigned char a = Byte(first.front());
  unsigned char b = Byte(second.front());
  if (ignoreCase) {
    a = Lower(a);
    b = Lower(b);
  }
  if (a == b) {
    first.remove_prefix(1);
    second.remove_prefix(1);
    return true;
  }
  if (!loaded_ || (a < kFirstNationalCharacter && b < kFirstNationalCharacter)) return false;
  int tie = 0;
  return ComparePair(first, second, ignoreCase, tie) == 0;
}

bool Collation::MatchPlain(char patternCharacter, char textCharacter) const {
  return patternCharacter == textCharacter ||
         (switches.compareIgnoresCase &&
          os::AnsiLower(patternCharacter) == os::AnsiLower(textCharacter));
}

// Tries the rest of the pattern behind a run wildcard at each text position in turn, as the plain
// recursive reading of a pattern does, but remembers where they failed. The rest behind a run
// fails or matches at a position whichever way it was reached, and once it has failed at every
// position from some point on, a later visit from that point or beyond fails at once. So each
// run tries each position once.
bool Collation::MatchLikePattern(std::string_view pattern, std::string_view text) const {
  const bool plain = !loaded_ || switches.identical;
  enum class Stop { Matched, Failed, AnyRun };

  // Matches from `p` and `t` up to the pattern's end or its next run wildcard.
  const auto walk = [&](std::size_t& p, std::size_t& t) {
    while (p < pattern.size()) {
      if (IsAnyRun(pattern[p])) return Stop::AnyRun;
      if (t == text.size()) return Stop::Failed;
      if (IsAnyCharacter(pattern[p])) {
        ++p;
        ++t;
        continue;
      }
      if (pattern[p] == kPatternEscape && p + 1 < pattern.size() && IsWildcard(pattern[p + 1])) {
        ++p;
      }
      if (plain) {
        if (!MatchPlain(pattern[p], text[t])) return Stop::Failed;
        ++p;
        ++t;
      } else {
        std::string_view patternRest = pattern.substr(p);
        std::string_view textRest = text.substr(t);
        if (!MatchCharacter(patternRest, textRest)) return Stop::Failed;
        p = pattern.size() - patternRest.size();
        t = text.size() - textRest.size();
      }
    }
    return t == text.size() ? Stop::Matched : Stop::Failed;
  };

  RunAttempts attempts(CountRuns(pattern), text.size());
  std::size_t p = 0;
  std::size_t t = 0;
  for (;;) {
    const Stop stop = walk(p, t);
    if (stop == Stop::Matched) return true;
    if (stop == Stop::AnyRun) {
      std::size_t rest = p;
      while (rest < pattern.size() && IsAnyRun(pattern[rest])) ++rest;
      if (rest == pattern.size()) return true;  // the run takes whatever is left
      attempts.Push({.rest = rest, .entry = t, .position = t});
      p = rest;
      if (t < attempts.FailsFrom()) continue;
    } else if (attempts.Empty()) {
      return false;
    } else {
      ++attempts.Top().position;
    }
    // The attempt on top has failed: its next position, unless every attempt from there on is
    // known to fail, in which case the run fails and the one before it moves on.
    while (attempts.Top().position >= attempts.FailsFrom()) {
      attempts.FailsFrom() = std::min(attempts.FailsFrom(), attempts.Top().entry);
      attempts.Pop();
      if (attempts.Empty()) return false;
      ++attempts.Top().position;
    }
    p = attempts.Top().rest;
    t = attempts.Top().position;
  }
}

void Collation::AddEquivalence(char letter, char variant) {
  equivalences_.entries.push_back({.character = Byte(variant), .base = Byte(letter)});
}

void Collation::AddExpansion(char first, char second, char character) {
  expansions_.entries.push_back(
      {.character = Byte(character), .base = Byte(first), .second = Byte(second)});
}

void Collation::AddOrdering(char letter, char character) {
  orderings_.entries.push_back({.character = Byte(character), .base = Byte(letter)});
}

void Collation::Finish() {
  places_.fill({});
  lowerPlaces_.fill({});
  loaded_ = false;
  const std::array<std::pair<Kind, Table*>, 3> tables = {{{Kind::Equivalence, &equivalences_},
                                                          {Kind::Expansion, &expansions_},
                                                          {Kind::Ordering, &orderings_}}};
  for (const auto& [kind, tablePointer] : tables) {
    Table& table = *tablePointer;
    table.lowerCount =
        1 + std::count_if(table.entries.begin() + 1, table.entries.end(), [](const Entry& entry) {
          return os::IsCharLower(static_cast<char>(entry.base));
        });
    for (std::size_t i = 1; i < table.entries.size(); ++i) {
      loaded_ = true;
      const unsigned char character = table.entries[i].character;
      const Place place{.kind = kind, .index = static_cast<std::uint8_t>(i)};
      if (places_[character].kind == Kind::None) places_[character] = place;
      if (i < table.lowerCount && lowerPlaces_[character].kind == Kind::None) {
        lowerPlaces_[character] = place;
      }
    }
  }
}

}  // namespace zdk
