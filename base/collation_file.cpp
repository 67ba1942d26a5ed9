// Reading the collation file ZDK.SRT.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/collation.h"
#include "base/messages.h"
#include "platform/os/code_page.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace zdk {
namespace {

constexpr char kEndOfFile = 26;
constexpr std::size_t kMaxEntriesOfAKind = 128;
constexpr std::size_t kMaxWordLength = 29;  // a longer word is none of the names or values

enum class SettingName {
  Comparisons,
  Case,
  SortCase,
  CompareCase,
  DatabaseCharacters,
  FileCharacters
};

struct SettingRule {
  SettingName name;
  std::string_view text;
  std::array<std::string_view, 3> values;  // each value's place is the switch it sets
};

constexpr std::array kSettingRules = {
    SettingRule{SettingName::Comparisons, "COMPARISONS", {"APPROXIMATE", "IDENTICAL"}},
    SettingRule{SettingName::Case, "CASE", {"DISTINCT", "COMBINED"}},
    SettingRule{SettingName::SortCase, "SORTCASE", {"DISTINCT", "COMBINED"}},
    SettingRule{SettingName::CompareCase, "COMPARECASE", {"DISTINCT", "COMBINED"}},
    SettingRule{SettingName::DatabaseCharacters, "DBCHARS", {"OEM", "ANSI", "IBMPC"}},
    SettingRule{SettingName::FileCharacters, "SRTCHARS", {"OEM", "ANSI", "IBMPC"}},
};

bool IsPlainLetter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool IsNational(char character) { return static_cast<unsigned char>(character) >= 128; }

struct PendingEntry {
  char first = 0;
  char second = 0;
  char character = 0;
};

// Reads the file character by character; a line takes effect at its end.
class CollationReader {
 public:
  Collation Read(std::string_view text) {
    char previous = 0;
    for (const char character : text) {
      if (character == kEndOfFile) break;
      Take(character, previous);
      previous = character;
    }
    return Build();
  }

 private:
  enum class State { Start, Comment, Equivalence, Expansion, Ordering, Name, Value };

  void Take(char character, char previous) {
    switch (character) {
      case ' ':
      case '\t':
        return;
      case '\r':
      case '\n':
      case '\f':
        ProcessLine();
        state_ = State::Start;
        seen_ = 0;
        first_ = 0;  // a line that begins with '=' or '<' has no letter on its left
        second_ = 0;
        // Lines are counted by CR and FF, and by a LF that no CR precedes.
        if (character != '\n' || previous != '\r') ++line_;
        return;
      case ';':
        ProcessLine();
        state_ = State::Comment;
        return;
      default:
        break;
    }
    if (state_ == State::Comment) return;
    if (character == '<') {
      if (state_ == State::Ordering) {
        ProcessEntry();
      } else if (state_ == State::Start) {
        state_ = State::Ordering;
        word_.clear();
      } else {
        FatalError(Message::BadOrdering, {line_});
      }
      return;
    }
    if (character == '=') {
      if (state_ == State::Equivalence || state_ == State::Expansion) {
        ProcessEntry();
      } else if (state_ == State::Name) {
        rule_ = &FindRule(word_);
        name_ = word_;
        state_ = State::Value;
        word_.clear();
      } else if (state_ == State::Start) {
        state_ = seen_ <= 1 ? State::Equivalence : State::Expansion;
        word_.clear();
      } else {
        FatalError(Message::BadEquivalence, {line_});
      }
      return;
    }
    if (word_.size() <= kMaxWordLength) word_ += character;
    if (state_ == State::Start) {
      if (seen_ == 0) first_ = character;
      if (seen_ == 1) second_ = character;
      if (++seen_ == 3) state_ = State::Name;
    }
  }

  const SettingRule& FindRule(const std::string& name) const {
    for (const SettingRule& rule : kSettingRules) {
      if (os::EqualNoCase(rule.text, name)) return rule;
    }
    FatalError(Message::UnknownCollationSetting, {name, line_});
  }

  void ProcessLine() {
    if (state_ == State::Value) {
      ApplySetting();
    } else if (state_ == State::Equivalence || state_ == State::Expansion ||
               state_ == State::Ordering) {
      ProcessEntry();
    }
    word_.clear();
  }

  // The entry that the word after '=' or '<' completes.
  void ProcessEntry() {
    const bool single = word_.size() == 1 && IsNational(word_[0]);
    const PendingEntry entry{
        .first = first_, .second = second_, .character = single ? word_[0] : '\0'};
    switch (state_) {
      case State::Equivalence:
        if (!single || !IsPlainLetter(first_)) FatalError(Message::BadEquivalence, {line_});
        Store(equivalences_, entry, Message::TooManyEquivalences);
        break;
      case State::Expansion:
        if (!single || !IsPlainLetter(first_) || !IsPlainLetter(second_)) {
          FatalError(Message::BadExpansion, {line_});
        }
        Store(expansions_, entry, Message::TooManyExpansions);
        break;
      default:
        if (!single || !IsPlainLetter(first_)) FatalError(Message::BadOrdering, {line_});
        Store(orderings_, entry, Message::TooManyOrderings);
        break;
    }
    word_.clear();
  }

  static void Store(std::vector<PendingEntry>& entries, const PendingEntry& entry,
                    Message tooMany) {
    if (entries.size() == kMaxEntriesOfAKind) FatalError(tooMany);
    entries.push_back(entry);
  }

  void ApplySetting() {
    const SettingName name = rule_->name;
    // CASE sets what SORTCASE does, so only one of the two may appear.
    const bool caseSeen = name == SettingName::Case || name == SettingName::SortCase;
    bool& seen = seenSettings_[static_cast<std::size_t>(caseSeen ? SettingName::Case : name)];
    if (seen) FatalError(Message::RepeatedCollationSetting, {name_});
    seen = true;
    std::optional<bool> value;
    for (std::size_t i = 0; i < rule_->values.size(); ++i) {
      if (!rule_->values[i].empty() && os::EqualNoCase(rule_->values[i], word_)) value = i == 1;
    }
    if (!value) FatalError(Message::BadCollationValue, {name_, word_});
    switch (name) {
      case SettingName::Comparisons:
        switches_.identical = *value;
        break;
      case SettingName::Case:
        switches_.sortIgnoresCase = *value;
        switches_.compareIgnoresCase = *value;
        break;
      case SettingName::SortCase:
        switches_.sortIgnoresCase = *value;
        break;
      case SettingName::CompareCase:
        switches_.compareIgnoresCase = *value;
        break;
      case SettingName::DatabaseCharacters:
        switches_.databaseIsAnsi = *value;
        break;
      case SettingName::FileCharacters:
        fileIsAnsi_ = *value;
        break;
    }
  }

  Collation Build() const {
    // The file's character set holds for every line, wherever it was named.
    const auto convert = [this](char character) {
      return fileIsAnsi_ ? character : os::OemToAnsi(character);
    };
    Collation collation;
    collation.switches = switches_;
    for (const PendingEntry& entry : equivalences_) {
      collation.AddEquivalence(convert(entry.first), convert(entry.character));
    }
    for (const PendingEntry& entry : expansions_) {
      collation.AddExpansion(convert(entry.first), convert(entry.second), convert(entry.character));
    }
    for (const PendingEntry& entry : orderings_) {
      collation.AddOrdering(convert(entry.first), convert(entry.character));
    }
    collation.Finish();
    return collation;
  }

  State state_ = State::Start;
  int line_ = 1;
  int seen_ = 0;  // characters of the line so far, while it may still be an entry
  char first_ = 0;
  char second_ = 0;
  std::string word_;
  const SettingRule* rule_ = nullptr;
  std::string name_;
  std::array<bool, kSettingRules.size()> seenSettings_{};
  CollationSwitches switches_;
  bool fileIsAnsi_ = false;
  std::vector<PendingEntry> equivalences_;
  std::vector<PendingEntry> expansions_;
  std::vector<PendingEntry> orderings_;
};

}  // namespace

Collation ParseCollation(std::string_view fileText) { return CollationReader().Read(fileText); }

Collation LoadCollation() {
  const std::optional<std::string> text =
      os::ReadWholeFile(os::JoinPath(os::ProgramDirectory(), "ZDK.SRT"));
  return text ? ParseCollation(*text) : Collation{};
}

}  // namespace zdk
