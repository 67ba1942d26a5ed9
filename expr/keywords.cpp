/*
 * Loads the spellings of the keywords from message texts and finds the token of a bare word by
 * walking its table from the top.
 */
#include "expr/keywords.h"

#include "base/messages.h"

namespace zdk {

KeywordTexts KeywordTexts::Load() {
  KeywordTexts texts;
  // The place in this list alone ties a text to its token, so the order has to match
  // kDelimitedTokens.
  texts.delimited = {LoadMessageText(Message::DelimitedAnd), LoadMessageText(Message::DelimitedOr),
                     LoadMessageText(Message::DelimitedNot),
                     LoadMessageText(Message::DelimitedTrue),
                     LoadMessageText(Message::DelimitedFalse)};
  texts.bare = {{
      {LoadMessageText(Message::WordTrue), Token::True},
      {LoadMessageText(Message::WordYes), Token::True},
      {LoadMessageText(Message::WordOn), Token::True},
      {LoadMessageText(Message::WordFalse), Token::False},
      {LoadMessageText(Message::WordNo), Token::False},
      {LoadMessageText(Message::WordOff), Token::False},
      {LoadMessageText(Message::WordAnd), Token::And},
      {LoadMessageText(Message::WordOr), Token::Or},
      {LoadMessageText(Message::WordNot), Token::Not},
  }};
  return texts;
}

std::optional<Token> KeywordTexts::LookupKeyword(std::string_view word) const {
  for (const BareWord& row : bare) {
    // An empty message text hides the rows after it too: without a text for WordOn, LookupKeyword
    // finds only WordTrue and WordYes.
    if (row.word.empty()) break;  // the table ends at a row without text
    if (row.word == word) return row.token;
  }
  return std::nullopt;
}

}  // namespace zdk
