/*
 * Recognises the statements a user may write, a select, an exec or the definition of a report
 * view, and rewrites statement text. ParseUserStatement reads word by word and returns a name, the
 * offset where the select or the procedure name begins, and a view's column names.
 * AddZeroRowCondition and SubstituteRunParameters each build a new string from their input by
 * copying the stretches between the places they change. Syntax errors in the statement come back
 * as a status, whereas a bad replacement list ends the run.
 */
#include "data/sql/user_statement.h"

#include <algorithm>

#include "base/messages.h"
#include "base/text.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr std::size_t kMaxKeptWord = 200;
constexpr std::size_t kMaxReplacementValues = 100;
constexpr std::string_view kMarkerOpen = "<<";
constexpr std::string_view kMarkerClose = ">>";
constexpr std::string_view kSelectResultName = "RESULT";

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// Reads the words of a statement, white space between them.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  std::size_t Position() const { return position_; }

  void SkipWhiteSpace() {
    while (position_ < text_.size() && IsWhiteSpace(text_[position_])) ++position_;
  }

  // Empty at the end.
  std::string_view Next() {
    // Steps over the whole word but returns at most kMaxKeptWord characters of it, so the next
    // call starts at the following word and not in the rest of a long one.
    SkipWhiteSpace();
    const std::size_t start = position_;
    while (position_ < text_.size() && !IsWhiteSpace(text_[position_])) ++position_;
    return text_.substr(start, std::min(position_ - start, kMaxKeptWord));
  }

  // The place of the next word, without reading it.
  std::size_t NextWordStart() {
    SkipWhiteSpace();
    return position_;
  }

  bool At(char c) const { return position_ < text_.size() && text_[position_] == c; }
  void Step() { ++position_; }
  std::string_view Rest() const { return text_.substr(position_); }
  void Advance(std::size_t count) { position_ += count; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

ParsedUserStatement Fail(Status status) { return {.status = status}; }

// The "(name, name, ...)" of a report view: each name trimmed, blanks inside kept.
std::optional<std::vector<std::string>> ReadColumnList(WordReader& reader) {
  reader.SkipWhiteSpace();
  // The list is required: without parentheses the result is nullopt, while "()" gives an empty
  // list. "(a, b c )" gives "a" and "b c".
  if (!reader.At('(')) return std::nullopt;
  reader.Step();
  const std::string_view rest = reader.Rest();
  const std::size_t close = rest.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::vector<std::string> names;
  const std::string_view list = rest.substr(0, close);
  if (!TrimWhiteSpace(list).empty()) {
    for (const std::string_view name : Split(list, ',')) {
      names.emplace_back(TrimWhiteSpace(name));
    }
  }
  reader.Advance(close + 1);
  return names;
}

// Where a keyword starts a clause of the statement's own level: not inside parentheses or quotes,
// not the end of a longer name, and followed by white space.
struct ClauseFinder {
  std::string_view text;

  // Returns the position of the word, or npos. With a second word, both must follow each other
  // with white space between, so "order" alone is passed over where "order by" is sought.
  std::size_t Find(std::string_view word, std::size_t from, std::size_t to,
                   std::string_view second = {}) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = from; i < to; ++i) {
      const char c = text[i];
      // Inside quotes only the same quote character counts. A doubled quote closes and reopens the
      // text at once, so it needs no case of its own.
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        // The depth counts from the starting point, so a search has to start at the statement's
        // own level and not inside parentheses.
        --depth;
      } else if (depth == 0 && (i == 0 || !IsNameCharacter(text[i - 1])) && Matches(word, i, to)) {
        if (second.empty()) return i;
        std::size_t next = i + word.size();
        while (next < to && IsWhiteSpace(text[next])) ++next;
        if (Matches(second, next, to)) return i;
      }
    }
    return std::string_view::npos;
  }

  bool Matches(std::string_view word, std::size_t at, std::size_t to) const {
    // The white space after the word must itself lie before the limit, so a word that ends right
    // at it does not match.
    return at + word.size() < to && os::StartsWithNoCase(text.substr(at), word) &&
           IsWhiteSpace(text[at + word.size()]);
  }
};

[[noreturn]] void BadReplacement(Message reason) { FatalError(Message::BadReplacement, {reason}); }

// The values of the replacement list; an empty one stands for the marker's default.
std::vector<std::string> ReadReplacementValues(std::string_view list) {
  // "<<a>>,,<<b>>" gives "a", an empty value and "b", and a comma at the end adds one more empty
  // value. A value may hold commas, as it runs to the next ">>". An empty list would give one
  // empty value, which is why the caller tests for that first.
  std::vector<std::string> values;
  std::size_t position = 0;
  const auto skipBlanks = [&] {
    while (position < list.size() && (list[position] == ' ' || list[position] == '\t')) {
      ++position;
    }
  };
  while (true) {
    skipBlanks();
    std::string value;
    if (list.substr(position).starts_with(kMarkerOpen)) {
      const std::size_t close = list.find(kMarkerClose, position + kMarkerOpen.size());
      if (close == std::string_view::npos) BadReplacement(Message::ReplaceOpenValue);
      value = list.substr(position + kMarkerOpen.size(), close - position - kMarkerOpen.size());
      position = close + kMarkerClose.size();
      skipBlanks();
    }
    // Tested before the value is added, so exactly kMaxReplacementValues values are still
    // accepted.
    if (values.size() == kMaxReplacementValues) BadReplacement(Message::ReplaceTooManyValues);
    values.push_back(std::move(value));
    if (position == list.size()) return values;
    if (list[position] != ',') BadReplacement(Message::ReplaceUnexpectedText);
    ++position;
  }
}

struct Marker {
  std::size_t start;  // of "<<"
  std::size_t end;    // after ">>"
  std::string_view defaultText;
};

// The default texts are views into the statement, which must outlive the markers. A "<<" that is
// never closed ends the search and stays in the statement as plain text.
std::vector<Marker> FindMarkers(std::string_view text) {
  std::vector<Marker> markers;
  for (std::size_t at = text.find(kMarkerOpen); at != std::string_view::npos;) {
    const std::size_t inside = at + kMarkerOpen.size();
    const std::size_t close = text.find(kMarkerClose, inside);
    if (close == std::string_view::npos) break;
    markers.push_back({at, close + kMarkerClose.size(), text.substr(inside, close - inside)});
    at = text.find(kMarkerOpen, close + kMarkerClose.size());
  }
  return markers;
}

}  // namespace

ParsedUserStatement ParseUserStatement(std::string_view text) {
  WordReader reader(text);
  const std::size_t firstStart = reader.NextWordStart();
  const std::string_view first = reader.Next();
  if (first.empty()) return Fail(Status::EmptyStatement);
  ParsedUserStatement result;
  UserStatement& statement = result.statement;
  if (os::EqualNoCase(first, "select")) {
    statement.offset = firstStart;
    statement.resultName = kSelectResultName;
    return result;
  }
  if (os::EqualNoCase(first, "exec")) {
    // The offset is that of the procedure's name, behind the word exec, whereas for a select it is
    // that of the word itself.
    statement.offset = reader.NextWordStart();
    statement.resultName = reader.Next();
    if (statement.resultName.empty()) return Fail(Status::NoProcedureName);
    return result;
  }
  // The second word is read only when the first is "define", because each call of Next moves the
  // reader on.
  if (!os::EqualNoCase(first, "define") || !os::EqualNoCase(reader.Next(), "reportview")) {
    return Fail(Status::UnknownStatement);
  }
  // The view's name ends at white space or at its column list.
  reader.SkipWhiteSpace();
  const std::string_view rest = reader.Rest();
  const auto blank =
      static_cast<std::size_t>(std::ranges::find_if(rest, IsWhiteSpace) - rest.begin());
  // Whichever comes first ends the name, so "v(a)" and "v (a)" both give "v". With neither in the
  // text, the name runs to its end.
  const std::size_t nameEnd = std::min(rest.find('('), blank);
  statement.resultName = rest.substr(0, std::min({nameEnd, rest.size(), kMaxKeptWord}));
  if (statement.resultName.empty()) return Fail(Status::NoViewName);
  reader.Advance(std::min(nameEnd, rest.size()));
  statement.columnNames = ReadColumnList(reader);
  if (!statement.columnNames) return Fail(Status::BadColumnList);
  if (!os::EqualNoCase(reader.Next(), "as")) return Fail(Status::NoAsInView);
  // Taken before Next reads the word, so that the offset points at the select and not behind it.
  statement.offset = reader.NextWordStart();
  if (!os::EqualNoCase(reader.Next(), "select")) return Fail(Status::NoSelectInView);
  return result;
}

// Each select of a union gets a condition of its own, since one condition would hold back the rows
// of its own select only. It has to stand before any group by or order by, so "select a from t
// order by a" becomes "select a from t  where 1 = 2 order by a".
std::string AddZeroRowCondition(std::string_view statement) {
  const ClauseFinder finder{statement};
  const std::size_t end = statement.size();
  const auto orEnd = [end](std::size_t at) { return at == std::string_view::npos ? end : at; };
  std::string out;
  std::size_t partStart = 0;
  while (partStart < end) {
    const std::size_t select = finder.Find("select", partStart, end);
    const std::size_t body = select == std::string_view::npos ? partStart : select + 6;
    const std::size_t partEnd = orEnd(finder.Find("union", body, end));
    const std::size_t clauseEnd =
        std::min({orEnd(finder.Find("group", body, partEnd, "by")),
                  orEnd(finder.Find("order", body, partEnd, "by")), partEnd});
    const std::size_t where = orEnd(finder.Find("where", body, clauseEnd));
    if (where < clauseEnd) {
      const std::size_t condition = where + 6;  // the word and the white space after it
      out += statement.substr(partStart, condition - partStart);
      // The parentheses keep an "or" in the user's condition together. Without them, "1 = 2 and a
      // = 1 or b = 2" would still let through the rows where b is 2.
      out += " ( 1 = 2 ) and ( ";
      out += statement.substr(condition, clauseEnd - condition);
      out += " ) ";
    } else {
      out += statement.substr(partStart, clauseEnd - partStart);
      out += " where 1 = 2 ";
    }
    out += statement.substr(clauseEnd, partEnd - clauseEnd);
    partStart = partEnd;
  }
  return out;
}

// With "x = <<5>>", the replacement "<<7>>" gives "x = 7", and an empty replacement or the value
// "<<>>" gives "x = 5". A replacement that is not empty must have as many values as there are
// markers, where an empty value counts as one.
std::string SubstituteRunParameters(std::string_view statement, std::string_view replacement) {
  const std::vector<Marker> markers = FindMarkers(statement);
  std::vector<std::string> values;
  if (!replacement.empty()) {
    values = ReadReplacementValues(replacement);
    if (markers.size() < values.size()) BadReplacement(Message::ReplaceTooFewMarkers);
    if (markers.size() > values.size()) BadReplacement(Message::ReplaceTooManyMarkers);
  }
  std::string out;
  std::size_t copied = 0;
  // Markers beyond the limit are not touched; the last copy below takes them over with their
  // brackets.
  for (std::size_t i = 0; i < markers.size() && i < kMaxReplacementValues; ++i) {
    const Marker& marker = markers[i];
    out += statement.substr(copied, marker.start - copied);
    out +=
        i < values.size() && !values[i].empty() ? std::string_view(values[i]) : marker.defaultText;
    copied = marker.end;
  }
  out += statement.substr(copied);
  return out;
}

}  // namespace zdk
