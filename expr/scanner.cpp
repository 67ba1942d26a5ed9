/*
 * Cuts a prepared formula into tokens, choosing the reader by the first character and falling back
 * to a word when nothing else fits. The readers move a shared position past what they accept and
 * leave it where it was when they fail, so a failed token can be read again. Between tokens the
 * position rests on a non-blank or on the end of the text. Words and text literals share one
 * buffer, which is why a token's text lasts until the next one and no longer. What a word means
 * depends on the order in which the names are looked up.
 */
#include "expr/scanner.h"

#include <algorithm>
#include <charconv>

#include "base/text.h"

namespace zdk {
namespace {

constexpr std::string_view kOperatorCharacters = "+-/*^%(),=#<>$";
constexpr std::size_t kMaxNumberCharacters = 99;
constexpr char kEscape = '\\';

bool EndsWord(char character) {
  return IsWhiteSpace(character) || kOperatorCharacters.find(character) != std::string_view::npos ||
         character == kKeywordMark || character == '"' || character == '\'' || character == '[' ||
         character == '{';
}

}  // namespace

void Scanner::SkipBlanksAt() {
  while (position_ < text_.size() && IsWhiteSpace(text_[position_])) ++position_;
}

ScannedToken Scanner::Next(bool ambiguityCheck) {
  ScannedToken token{.start = position_};
  if (position_ >= text_.size()) return token;

  const char character = text_[position_];
  if (Operator(token)) {
    // One or two characters, and nothing to look up.
  } else if (character == kKeywordMark) {
    DelimitedKeyword(token);
  } else if (character == '{') {
    DateLiteral(token);
  } else if (character == '"' || character == '\'') {
    TextLiteral(token, character);
  } else if (character == '[') {
    TextLiteral(token, ']');
  } else {
    Word(token, ambiguityCheck);
  }
  token.end = position_;
  // After AmbiguousField the position still stands at the word, so a caller can read it again with
  // Next(false) and get the first of the fields. For these two tokens `end` equals `start`.
  if (token.token != Token::Error && token.token != Token::AmbiguousField) SkipBlanksAt();
  return token;
}

bool Scanner::Operator(ScannedToken& token) {
  const char character = text_[position_];
  // Zero at the end of the text, so a last * or < stands alone. Pairs are recognized in one order:
  // <= is one token, =< is Equal and then Less.
  const char next = position_ + 1 < text_.size() ? text_[position_ + 1] : '\0';
  std::size_t length = 1;
  switch (character) {
    case '+':
      token.token = Token::Plus;
      break;
    case '-':
      token.token = Token::Minus;
      break;
    case '/':
      token.token = Token::Divide;
      break;
    case '*':
      token.token = next == '*' ? Token::Power : Token::Multiply;
      length = next == '*' ? 2 : 1;
      break;
    case '^':
      token.token = Token::Power;
      break;
    case '%':
      token.token = Token::Percent;
      break;
    case '(':
      token.token = Token::Open;
      break;
    case ')':
      token.token = Token::Close;
      break;
    case ',':
      token.token = Token::Comma;
      break;
    case '=':
      token.token = Token::Equal;
      break;
    case '#':
      token.token = Token::NotEqual;
      break;
    case '$':
      token.token = Token::Contains;
      break;
    case '<':
      token.token = next == '>' ? Token::NotEqual : next == '=' ? Token::LessOrEqual : Token::Less;
      length = next == '>' || next == '=' ? 2 : 1;
      break;
    case '>':
      token.token = next == '=' ? Token::GreaterOrEqual : Token::Greater;
      length = next == '=' ? 2 : 1;
      break;
    default:
      return false;
  }
  position_ += length;
  return true;
}

void Scanner::DelimitedKeyword(ScannedToken& token) {
  const std::string_view rest = text_.substr(position_ + 1);
  for (std::size_t i = 0; i < context_.keywords.delimited.size(); ++i) {
    const std::string_view word = context_.keywords.delimited[i];
    // Shorter words have no inner part, and size() - 2 would wrap round.
    if (word.size() < 2) continue;
    const std::string_view inner = word.substr(1, word.size() - 2);
    // The closing mark must follow at once; otherwise a word would also match a longer one that
    // begins with it.
    if (rest.starts_with(inner) && rest.size() > inner.size() &&
        rest[inner.size()] == kKeywordMark) {
      token.token = KeywordTexts::kDelimitedTokens[i];
      position_ += inner.size() + 2;
      return;
    }
  }
  token.token = Token::Error;
}

void Scanner::DateLiteral(ScannedToken& token) {
  const std::size_t end = text_.find('}', position_ + 1);
  if (end == std::string_view::npos) {
    token.token = Token::Error;
    return;
  }
  const std::string_view inside =
      text_.substr(position_ + 1, std::min(end - position_ - 1, kMaxTextLength));
  token.token = Token::Date;
  token.date = ParseDateByOrder(inside, context_.dateOrder);
  position_ = end + 1;
}

void Scanner::TextLiteral(ScannedToken& token, char closing) {
  // The first closing character ends the literal; a backslash inside shields nothing, just as in
  // PreparedText::Prepare.
  const std::size_t end = text_.find(closing, position_ + 1);
  if (end == std::string_view::npos) {
    token.token = Token::Error;
    return;
  }
  const std::string_view inside =
      text_.substr(position_ + 1, std::min(end - position_ - 1, kMaxTextLength));
  std::ranges::replace_copy(inside, literal_.begin(), ' ', kProtectedBlank);
  token.token = Token::Text;
  token.text = {literal_.data(), inside.size()};
  position_ = end + 1;
}

bool Scanner::NumberLiteral(std::string_view word, ScannedToken& token) {
  const std::size_t point = word.find('.');
  // Signs and exponents are no part of a number here: -5 is Minus and 5, and 1E5 goes on to the
  // name lookups.
  if (std::ranges::count(word, '.') > 1 || std::ranges::none_of(word, IsDigit) ||
      !std::ranges::all_of(word, [](char c) { return IsDigit(c) || c == '.'; })) {
    return false;
  }
  const std::string_view digits = word.substr(0, kMaxNumberCharacters);
  double number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  token.token = Token::Number;
  token.number = number;
  // 12.50 has five characters and its point at 2, which gives 3; 12 gives 0.
  token.pointCount = point == std::string_view::npos ? 0 : static_cast<int>(word.size() - point);
  return true;
}

void Scanner::Word(ScannedToken& token, bool ambiguityCheck) {
  // The word, with the backslashes that let it hold a delimiter taken out.
  std::size_t length = 0;
  std::size_t end = position_;
  while (end < text_.size() && !EndsWord(text_[end])) {
    // The character after a backslash is taken untested, so A\-B is the one word A-B. A backslash
    // that ends the text is dropped.
    if (text_[end] == kEscape && ++end == text_.size()) break;
    literal_[length++] = text_[end++];
  }
  const std::string_view word = TrimRight({literal_.data(), length});
  std::size_t after = end;
  while (after < text_.size() && IsWhiteSpace(text_[after])) ++after;
  const bool isCall = after < text_.size() && text_[after] == '(';

  const auto take = [&](Token found, int value) {
    token.token = found;
    token.value = value;
    // From `end`, not from the word's length: the backslashes taken out still count in the text.
    position_ = end;
  };
  if (NumberLiteral(word, token)) {
    position_ = end;
    return;
  }
  // A parenthesis after the word, with or without blanks between, puts functions first; without
  // one, a field, table or keyword of the same name wins over the function.
  if (isCall) {
    if (const auto function = names_.LookupFunctionName(word))
      return take(Token::Function, *function);
  }
  if (names_.TableAliasFirst()) {
    if (const auto slot = names_.LookupTableAlias(word)) return take(Token::Table, *slot);
  }
  if (const auto field = names_.LookupFieldName(word, ambiguityCheck)) {
    if (*field == kNoField) {
      token.token = Token::AmbiguousField;
      return;
    }
    return take(Token::Field, *field);
  }
  if (!names_.TableAliasFirst()) {
    if (const auto slot = names_.LookupTableAlias(word)) return take(Token::Table, *slot);
  }
  // Keywords come after the names, so a field called like one hides it.
  if (const auto keyword = context_.keywords.LookupKeyword(word)) return take(*keyword, 0);
  if (!isCall) {
    if (const auto function = names_.LookupFunctionName(word))
      return take(Token::Function, *function);
  }
  token.token = Token::Error;
}

}  // namespace zdk
