// The words of the expression language that are not names: AND, OR, NOT, TRUE and FALSE, each
// written bare or between delimiters. Their spellings are message texts, so that a translated
// resource library can give them in its own language.

#pragma once

#include <array>
#include <string_view>

#include "expr/scanner_tokens.h"

namespace zdk {

struct KeywordTexts {
  struct BareWord {
    std::string_view word;
    Token token = Token::EndOfText;
  };

  // The delimited words in token order: AND, OR, NOT, TRUE, FALSE. Each has one delimiter at
  // either end; the pre-pass turns both into kKeywordMark.
  static constexpr Token kDelimitedTokens[] = {Token::And, Token::Or, Token::Not, Token::True,
                                               Token::False};
  std::array<std::string_view, 5> delimited;

  // Bare words in the order in which they are tried.
  std::array<BareWord, 9> bare;

  // Valid while the resource library is loaded.
  static KeywordTexts Load();

  // The token of a bare keyword, or nothing. Case counts: the word is upper case already.
  std::optional<Token> LookupKeyword(std::string_view word) const;
};

// What a delimiter of a delimited word becomes in the prepared text.
constexpr char kKeywordMark = '!';

}  // namespace zdk
