// The scanner: one token at a time from a prepared formula.

#pragma once

#include <array>
#include <string_view>

#include "expr/name_lookup.h"
#include "expr/prepared_text.h"
#include "expr/scanner_tokens.h"
#include "zdk/day_number.h"

namespace zdk {

// The character that stands for a blank inside a text literal, so that it never breaks a line.
constexpr char kProtectedBlank = '\xB7';

struct ScannedToken {
  Token token = Token::EndOfText;
  std::size_t start = 0;  // where the token begins in the prepared text
  std::size_t end = 0;    // and where it ends, before the blanks after it
  int value = 0;          // field index, slot or function number
  int pointCount = 0;     // of a number: the characters from its point to its end, the point too
  double number = 0;
  std::string_view text;  // of a text literal; valid until the next token
  DayNumber date = 0;
};

class Scanner {
 public:
  Scanner(const PreparedText& text, const CompileContext& context, NameLookup& names)
      : text_(text.Text()), context_(context), names_(names) {
    SkipBlanksAt();
  }

  // Without `ambiguityCheck`, a name that fields of several tables have is the first of them.
  ScannedToken Next(bool ambiguityCheck = true);

 private:
  void SkipBlanksAt();
  bool Operator(ScannedToken& token);
  void DelimitedKeyword(ScannedToken& token);
  void DateLiteral(ScannedToken& token);
  void TextLiteral(ScannedToken& token, char closing);
  void Word(ScannedToken& token, bool ambiguityCheck);
  static bool NumberLiteral(std::string_view word, ScannedToken& token);

  std::string_view text_;
  std::size_t position_ = 0;
  const CompileContext& context_;
  NameLookup& names_;
  std::array<char, kCompileTextSize> literal_{};
};

}  // namespace zdk
