// TRANSFORM, which lays a value out by a picture, and SPELLNUM, which writes a number in words.

#include <cmath>

#include "base/messages.h"
#include "expr/builtins/executor_support.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

// The functions of a picture: the letters after '@', up to the first blank.
struct PictureFunctions {
  // Takes effect on numbers alone, and zero counts as not negative, so it gets the mark too.
  bool credit = false;        // C: " CR" after a number that is not negative
  bool debit = false;         // X: " DB" after a negative number
  bool parentheses = false;   // (: a negative number in parentheses
  // Moves the first run of blanks in a laid-out number to its end, so the length stays the same.
  bool leftAligned = false;   // B
  bool zeroAsBlanks = false;  // Z
  // Raises the text only when the template is empty or at its 'x' places; literals of the template
  // stay as written.
  bool upperCase = false;     // !
  bool literalsOnly = false;  // R: literals of a text template take no character
};

// Ten whole places and two decimals, so a width of 13 with the point.
constexpr std::string_view kDefaultNumberTemplate = "9999999999.99";

// '$' and '*' are digit places like the others, but the first of them in a template also becomes
// the fill character.
bool IsDigitPlace(char character) {
  return character == '9' || character == '#' || character == '$' || character == '*';
}

// Splits the picture into its functions and its template.
std::string_view ReadPicture(std::string_view picture, PictureFunctions& functions) {
  // Without a leading '@' the whole picture is the template and no function is set.
  if (picture.empty() || picture.front() != '@') return picture;
  const std::size_t blank = picture.find(' ');
  // The count is blank - 1 because the letters start after the '@': in "@C( 999" the blank is at 3
  // and the two letters "C(" are taken.
  const std::string_view letters =
      picture.substr(1, blank == std::string_view::npos ? picture.npos : blank - 1);
  for (char letter : letters) {
    switch (os::AnsiUpper(letter)) {
      case 'C':
        functions.credit = true;
        break;
      case 'X':
        // X and ( exclude each other and the later letter wins: "@X(" ends with parentheses, "@(X"
        // with the debit mark.
        functions.debit = true;
        functions.parentheses = false;
        break;
      case '(':
        functions.parentheses = true;
        functions.debit = false;
        break;
      case 'B':
        functions.leftAligned = true;
        break;
      case 'Z':
        functions.zeroAsBlanks = true;
        break;
      case '!':
        functions.upperCase = true;
        break;
      case 'R':
        functions.literalsOnly = true;
        break;
      default:
        break;
    }
  }
  // Without a blank the template is empty, which selects the default number template or passes a
  // text through whole. Only the first blank is dropped; further ones belong to the template as
  // literals.
  return blank == std::string_view::npos ? std::string_view() : picture.substr(blank + 1);
}

// Formats the number once, as wide as all the places together, then walks the template and hands
// one formatted character to each digit place. 1234.5 by "9,999.99" has 4 whole places and 2
// decimals, is formatted as "1234.50" in a width of 7, and comes out as "1,234.50".
void TransformNumber(double x, std::string_view layout, const PictureFunctions& functions,
                     TextBuffer& out) {
  const bool defaultTemplate = layout.empty();
  if (defaultTemplate) layout = kDefaultNumberTemplate;
  const std::size_t point = layout.find('.');
  int wholePlaces = 0;
  int decimalPlaces = 0;
  char fill = ' ';
  bool fillChosen = false;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (!IsDigitPlace(layout[i])) continue;
    (point == std::string_view::npos || i < point ? wholePlaces : decimalPlaces) += 1;
    // Only the first '$' or '*' sets the fill; later ones are plain digit places.
    if (!fillChosen && (layout[i] == '$' || layout[i] == '*')) {
      fill = layout[i];
      fillChosen = true;
    }
  }
  // The point takes a column only when decimals follow it, as the formatted text has no point
  // otherwise.
  const int width = wholePlaces + decimalPlaces + (decimalPlaces > 0 ? 1 : 0);
  char digits[kFixedTextRoom];
  const std::string_view formatted = FormatFixed(digits, x, width, decimalPlaces);
  // FormatFixed pads but does not shorten to the width, so a longer text means too few places. The
  // minus sign needs a place as well, even if it is blanked below: -123 overflows "999".
  const bool overflows = formatted.size() > static_cast<std::size_t>(width);
  // The formatted text, its minus sign blanked where the functions write the sign themselves.
  char number[kFixedTextRoom];
  std::copy(formatted.begin(), formatted.end(), number);
  // Taken from the value, not from its rounded text: -0.001 by "@X 99.99" gives " 0.00 DB".
  const bool negative = x < 0;
  if (negative && (functions.parentheses || functions.debit)) {
    for (std::size_t i = 0; i < formatted.size(); ++i) {
      if (number[i] == '-') number[i] = ' ';
    }
  }
  out.Clear();
  // Returns before any sign mark, comma or literal is written, so the result is nothing but the
  // fill, as wide as the digit places and the point.
  if (x == 0 && functions.zeroAsBlanks) {
    out.Text().append(std::min<std::size_t>(width, kMaxTextLength), fill);
    return;
  }
  // A number that is not negative gets a blank here, so that its digits start in the same column
  // as those after a parenthesis.
  if (functions.parentheses) out.Append(negative ? '(' : ' ');

  const std::size_t formattedPoint = formatted.find('.');
  // The default template does not turn a long number into stars: 12345678901.5 has 11 characters
  // before the point, more than the 10 places, and is written as formatted, "12345678901.50".
  if (defaultTemplate && formattedPoint != std::string_view::npos &&
      formattedPoint > static_cast<std::size_t>(wholePlaces)) {
    out.Append({number, formatted.size()});
  } else {
    // Position in the formatted number. Digit places and the point move it on; commas and literals
    // do not.
    std::size_t next = 0;
    bool digitPlaced = false;
    for (char place : layout) {
      if (IsDigitPlace(place)) {
        char character = next < formatted.size() ? number[next] : ' ';
        ++next;
        // Overflow is settled before the fill, so every digit place shows a star whatever the fill
        // character is.
        if (overflows) character = '*';
        if (character == ' ') character = fill;
        if (IsDigit(character)) digitPlaced = true;
        out.Append(character);
      } else if (place == '.') {
        if (x == 0 && wholePlaces > 0 && out.Size() > 0) out[out.Size() - 1] = '0';
        out.Append('.');
        // Steps over the point of the formatted text, so that the next place gets the first
        // decimal.
        ++next;
      } else if (place == ',') {
        // Before the first digit a comma gives way to the fill: 12 by "9,999" becomes three blanks
        // and "12". On overflow it stays, as in "*,***".
        out.Append(digitPlaced || overflows ? ',' : fill);
      } else {
        out.Append(place);
      }
    }
  }
  // Runs before the closing marks are added, so these stay behind the moved blanks: -12 by "@B(
  // 9999" goes from "(  12" to "(12  " and ends as "(12  )". A text of blanks alone is left as it
  // is.
  if (functions.leftAligned) {
    std::string& text = out.Text();
    const std::size_t run = text.find(' ');
    if (run != std::string::npos) {
      const std::size_t end = text.find_first_not_of(' ', run);
      if (end != std::string::npos) {
        const std::size_t length = end - run;
        text.erase(run, length);
        text.append(length, ' ');
      }
    }
  }
  if (negative && functions.parentheses) {
    out.Append(")");
  } else if (negative && functions.debit) {
    out.Append(" DB");
  } else if (!negative && functions.credit) {
    out.Append(" CR");
  }
}

void TransformText(std::string_view text, std::string_view layout,
                   const PictureFunctions& functions, TextBuffer& out) {
  out.Clear();
  if (layout.empty()) {
    out.Append(text);
    if (functions.upperCase) {
      for (std::size_t i = 0; i < out.Size(); ++i) out[i] = os::AnsiUpper(out[i]);
    }
    return;
  }
  std::size_t next = 0;
  for (char place : layout) {
    // Ends with the text, so the rest of the template is dropped, literals included: "12" by
    // "xx-xx" gives "12". Text beyond the last place is dropped too.
    if (next >= text.size()) break;
    if (place == 'x' || place == 'X') {
      const char character = text[next++];
      out.Append(functions.upperCase ? os::AnsiUpper(character) : character);
    } else if (place == '!') {
      out.Append(os::AnsiUpper(text[next++]));
    } else {
      out.Append(place);
      // A literal normally stands in for a character of the text: "12345" by "xx-xxx" gives
      // "12-45", and with R "12-345".
      if (!functions.literalsOnly) ++next;
    }
  }
}

int Transform(Evaluation& evaluation) {
  if (evaluation.argumentCount != 2) return kMalformedCall;
  ValueStack& stack = evaluation.stack;
  PictureFunctions functions;
  // The template is a view into evaluation.b, so that buffer must stay untouched until the result
  // is built; a text value is therefore popped into evaluation.a.
  const std::string_view layout = ReadPicture(PopPlainText(stack, evaluation.b), functions);
  TextBuffer& out = evaluation.result;
  if (stack.TopIsNumber()) {
    TransformNumber(stack.PopNumber(), layout, functions, out);
  } else if (stack.TopIsText()) {
    TransformText(PopPlainText(stack, evaluation.a), layout, functions, out);
  } else {
    // A value that is neither number nor text is popped as a date, and the template itself is the
    // result.
    stack.PopDate();
    out.Assign(layout);
  }
  stack.PushText(out.View());
  return kExecuted;
}

// The words of one group of three digits, appended with a blank before them when `out` has some.
bool AppendGroupWords(TextBuffer& out, int hundreds, int tens, int units) {
  const auto word = [](int digit) { return LoadMessageText(Message::Zero + digit); };
  // False tells the caller to leave out the scale word as well, so a group of zeros in the middle
  // of a number leaves no trace.
  if (hundreds == 0 && tens == 0 && units == 0) return false;
  if (out.Size() > 0) out.Append(' ');
  if (hundreds > 0) {
    out.Append(word(hundreds));
    out.Append(' ');
    out.Append(LoadMessageText(Message::Hundred));
  }
  if (tens != 0 || units != 0) {
    if (hundreds > 0) out.Append(' ');
    // With a tens digit of 1 the units digit picks one of ten consecutive messages starting at
    // Ten: 15 is Ten + 5. From 2 on, tens and units are separate words: 42 is Twenty + 2, the
    // hyphen and the word for 2.
    if (tens == 1) {
      out.Append(LoadMessageText(Message::Ten + units));
    } else if (tens >= 2) {
      out.Append(LoadMessageText(Message::Twenty + (tens - 2)));
      if (units > 0) {
        out.Append(LoadMessageText(Message::NumberHyphen));
        out.Append(word(units));
      }
    } else {
      out.Append(word(units));
    }
  }
  return true;
}

// Numbers whose whole part needs more than the 21 digits that the words reach are refused.
int SpellNumber(Evaluation& evaluation) {
  // The digits are three for each group and the limit is 10 to the power of kDigits; the three
  // constants must change together.
  constexpr int kDigits = 21;
  constexpr int kGroups = 7;
  constexpr double kTooLarge = 1e21;
  const double whole = std::trunc(evaluation.stack.PopNumber()) + 0.0;  // no minus zero
  TextBuffer& out = evaluation.result;
  out.Clear();
  // Must come before the formatting: the groups below subtract '0' from each character, which
  // works on digits only, not on the text of an infinity.
  bool fits = std::isfinite(whole) && std::fabs(whole) < kTooLarge;
  if (fits) {
    char digits[kFixedTextRoom];
    const std::string_view text = FormatFixed(digits, std::fabs(whole), kDigits, 0);
    char padded[kDigits];
    std::fill(std::begin(padded), std::end(padded), '0');
    std::copy(text.end() - std::min<std::size_t>(text.size(), kDigits), text.end(),
              padded + kDigits - std::min<std::size_t>(text.size(), kDigits));
    // FormatFixed pads on the left with blanks, which have to count as zero digits.
    for (char& character : padded) {
      if (character == ' ') character = '0';
    }
    const bool negative = whole < 0;
    if (negative) out.Append(LoadMessageText(Message::NumberMinus));
    bool anyWords = false;
    for (int group = kGroups; group >= 1; --group) {
      // Group 7 is the leftmost and starts at 0, group 1 holds the last three digits and starts at
      // 18.
      const char* three = padded + (kGroups - group) * 3;
      if (AppendGroupWords(out, three[0] - '0', three[1] - '0', three[2] - '0')) {
        anyWords = true;
        // Group 1 has no scale word; group 2 takes the message Thousand and each higher group the
        // next one. 12045 is "012" in group 2 and "045" in group 1.
        if (group >= 2) {
          out.Append(' ');
          out.Append(LoadMessageText(Message::Thousand + (group - 2)));
        }
      }
    }
    // Reached with a whole part of 0, as for 0.7, where every group was skipped.
    if (!anyWords && !negative) out.Append(LoadMessageText(Message::Zero));
    // A full buffer is treated as a text that did not fit, and ends in stars like a number that is
    // too large.
    fits = !out.Full();
    if (out.Size() > 0) out[0] = os::AnsiUpper(out[0]);
  }
  if (!fits) {
    evaluation.stack.SetError();
    out.Clear();
    out.Text().append(kMaxTextLength, '*');
  }
  evaluation.stack.PushText(out.View());
  return kExecuted;
}

}  // namespace

void AddFormatExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::TRANSFORM)] = Transform;
  table[SlotOf(BuiltinSlot::SPELLNUM)] = SpellNumber;
}

}  // namespace zdk
