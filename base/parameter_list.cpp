/*
 * Builds a parameter list from a pair source and refuses it whole unless every line is good, there
 * is at least one pair and no name repeats. ReadControlParams pulls pairs until the source ends;
 * for control text, each pull reads characters into a line and then splits that line. position_ is
 * all that is kept between pulls, so a source can be read through only once.
 */
#include "base/parameter_list.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace zdk {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfFile = '\x1a';

constexpr bool IsLineEnd(char character) {
  return character == '\0' || character == kLineFeed || character == kFormFeed ||
         character == kCarriageReturn || character == kEndOfFile;
}

// In the order in which the runtime has always listed them.
constexpr std::array<std::string_view, 37> kReservedNames = {
    "RI_BEGPAGE", "RI_CHKTIME", "RI_COPIES",  "RI_DISPERR", "RI_ENDPAGE", "RI_FILTER",
    "RI_FONTFIL", "RI_ID",      "RI_LIBRARY", "RI_MASTER",  "RI_MEMO",    "RI_NOESC",
    "RI_OUTAPPN", "RI_OUTFILE", "RI_PRINTER", "RI_INCLUDE", "RI_REPLACE", "RI_REPORT",
    "RI_STATUS",  "RI_TEST",    "RI_WHERE",   "RI_WPORT",   "RI_WPTR",    "RI_WTITLE",
    "RI_EXPDST",  "RI_DSOURCE", "RI_DB",      "RI_REPPICK", "RI_WBORDER", "RI_WCTRL",
    "RI_WHEIGHT", "RI_WLEFT",   "RI_WMAX",    "RI_WMIN",    "RI_WPARENT", "RI_WTOP",
    "RI_WWIDTH",
};

bool HasDuplicateName(const ParameterList& list) {
  for (auto node = list.begin(); node != list.end(); ++node) {
    const auto same = [&](const ParameterNode& other) {
      return EqualNoCase(other.name, node->name);
    };
    if (std::any_of(node + 1, list.end(), same)) return true;
  }
  return false;
}

}  // namespace

// A zero byte stays where it is, so that every later read ends there too.
char ControlTextSource::ReadControlChar() {
  // The end of the view looks the same to the caller as a zero byte, so ReadControlLine needs one
  // test for both.
  if (position_ >= text_.size()) return '\0';
  const char character = text_[position_];
  if (character != '\0') ++position_;
  return character;
}

ControlTextSource::Line ControlTextSource::ReadControlLine(std::string& line) {
  line.clear();
  for (;;) {
    const char character = ReadControlChar();
    if (!IsLineEnd(character)) {
      // Tested before adding, so 1023 characters pass and the 1024th refuses the line.
      if (line.size() == kMaxControlLineLength) return Line::TooLong;
      line += character;
      continue;
    }
    // A last line without a line end still counts. The zero byte stays unread, so the next call
    // finds an empty line and reports the end.
    if (character == '\0') return line.empty() ? Line::End : Line::Read;
    const char partner = character == kLineFeed         ? kCarriageReturn
                         : character == kCarriageReturn ? kLineFeed
                                                        : '\0';
    // Without the first test, a zero byte after a form feed would match the '\0' that means no
    // partner and be stepped over, and reading would run on past the end.
    if (partner != '\0' && position_ < text_.size() && text_[position_] == partner) ++position_;
    return Line::Read;
  }
}

ParameterSource::Next ControlTextSource::NextPair(std::string& name, std::string& value,
                                                  bool /*first*/) {
  std::string line;
  for (;;) {
    switch (ReadControlLine(line)) {
      case Line::End:
        return Next::End;
      case Line::TooLong:
        return Next::BadLine;
      case Line::Read:
        break;
    }
    const std::string_view text = SkipBlanks(line);
    if (text.empty() || text.front() == ';' || text.front() == '[') continue;

    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return Next::BadLine;
    std::string_view rest = SkipBlanks(text.substr(equals + 1));
    // For "Name = x y ; note" this leaves "x y ", which is trimmed to "x y" below. Only the first
    // '=' splits, so "A=B=C" gives A the value "B=C".
    rest = rest.substr(0, rest.find(';'));  // the rest of the line is a comment
    name = TrimWhiteSpaceRight(text.substr(0, equals));
    value = TrimWhiteSpaceRight(rest);
    return Next::Pair;
  }
}

ParameterRead ReadControlParams(ParameterSource& source) {
  ParameterRead read;
  for (bool first = true;; first = false) {
    ParameterNode node;
    const ParameterSource::Next next = source.NextPair(node.name, node.value, first);
    if (next == ParameterSource::Next::End) break;
    if (next == ParameterSource::Next::BadLine) return {{}, ListState::BadLine};
    read.list.push_back(std::move(node));
  }
  // A text of nothing but comments and section lines ends up here too.
  if (read.list.empty()) return {{}, ListState::Empty};
  if (HasDuplicateName(read.list)) return {{}, ListState::Duplicate};
  return read;
}

const ParameterNode* FindParameterNode(std::string_view name, const ParameterList& list) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const ParameterNode& node) {
    return EqualNoCase(node.name, name);
  });
  // The pointer leads into the list itself, so it can go stale once the list is changed.
  return found == list.end() ? nullptr : &*found;
}

bool IsReservedParamName(std::string_view name) {
  return std::any_of(kReservedNames.begin(), kReservedNames.end(),
                     [&](std::string_view reserved) { return EqualNoCase(reserved, name); });
}

}  // namespace zdk
