// CAPFIRST, WDCOUNT, WORD, SOUNDEX and FLIP: texts taken as words.

#include "expr/builtins/executor_support.h"
#include "platform/os/code_page.h"

namespace zdk {
namespace {

// Works in place on buffer a. With a blank as the delimiter, "mcDONALD farm" becomes "Mcdonald
// Farm": the first letter after a delimiter is raised and the rest of the word is lowered.
int CapFirst(Evaluation& evaluation) {
  // The arguments come off the stack last one first. The delimiters get buffer b because they are
  // still read while the text in buffer a is rewritten.
  const std::string_view delimiters = PopDelimiters(evaluation.stack, evaluation.b);
  PopPlainText(evaluation.stack, evaluation.a);
  TextBuffer& text = evaluation.a;
  bool inWord = false;
  for (std::size_t i = 0; i < text.Size(); ++i) {
    const bool delimiter = IsDelimiter(text[i], delimiters);
    if (inWord) {
      if (delimiter) {
        inWord = false;
      } else {
        text[i] = os::AnsiLower(text[i]);
      }
    } else if (!delimiter) {
      inWord = true;
      text[i] = os::AnsiUpper(text[i]);
    }
  }
  evaluation.stack.PushText(text.View());
  return kExecuted;
}

// Calls `word` with each word, numbered from 1, until it returns false; gives the count seen.
template <typename Word>
std::int64_t EachWord(std::string_view text, std::string_view delimiters, Word word) {
  std::int64_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsDelimiter(text[at], delimiters)) {
      ++at;
      // Delimiters are skipped one at a time, so a run of them, or some at either end, makes no
      // empty words.
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !IsDelimiter(text[end], delimiters)) ++end;
    // The word is counted before the call, so the one that stops the walk is in the count. It is a
    // view into the text and must not outlive it.
    if (!word(++count, text.substr(at, end - at))) break;
    at = end;
  }
  return count;
}

int WdCount(Evaluation& evaluation) {
  const std::string_view delimiters = PopDelimiters(evaluation.stack, evaluation.b);
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  const std::int64_t count =
      EachWord(text, delimiters, [](std::int64_t, std::string_view) { return true; });
  evaluation.stack.PushNumber(static_cast<double>(count));
  return kExecuted;
}

int Word(Evaluation& evaluation) {
  const std::string_view delimiters = PopDelimiters(evaluation.stack, evaluation.b);
  std::int64_t n = evaluation.stack.PopWholeNumber();
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  if (n < 0) {
    // A negative number counts from the end: in "red green blue", -1 becomes -1 + 3 + 1 = 3, the
    // last word, while -4 becomes 0 and finds nothing.
    n += EachWord(text, delimiters, [](std::int64_t, std::string_view) { return true; }) + 1;
  }
  // Stays empty for 0 and for a number beyond the last word.
  std::string_view found;
  if (n > 0) {
    EachWord(text, delimiters, [&](std::int64_t number, std::string_view word) {
      if (number < n) return true;
      found = word;
      return false;
    });
  }
  evaluation.stack.PushText(found);
  return kExecuted;
}

char SoundexDigit(char character) {
  switch (os::AnsiUpper(character)) {
    case 'B':
    case 'F':
    case 'P':
    case 'V':
      return '1';
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
      return '2';
    case 'D':
    case 'T':
      return '3';
    case 'L':
      return '4';
    case 'M':
    case 'N':
      return '5';
    case 'R':
      return '6';
    default:
      // Vowels, H, W, Y and whatever is not a letter. Soundex writes no digit for these, but they
      // do separate equal digits.
      return '0';
  }
}

// Only the first word is coded.
int Soundex(Evaluation& evaluation) {
  constexpr std::size_t kCodeLength = 4;
  const std::string_view delimiters = PopDelimiters(evaluation.stack, evaluation.b);
  std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) {
    evaluation.stack.PushText({});
    return kExecuted;
  }
  // The zeros pad a short word: "Lee" gives L000.
  char code[kCodeLength] = {os::AnsiUpper(text.front()), '0', '0', '0'};
  std::size_t filled = 1;
  // The first letter's digit counts as already written, so "Pfister" passes over the f and gives
  // P236.
  char before = SoundexDigit(text.front());
  for (std::size_t i = 1; i < text.size() && filled < kCodeLength; ++i) {
    if (IsDelimiter(text[i], delimiters)) break;
    const char digit = SoundexDigit(text[i]);
    if (digit != '0' && digit != before) code[filled++] = digit;
    // Taken over even when it is '0', so "Ashcraft" gives A226: the h between s and c lets the
    // second 2 through.
    before = digit;
  }
  evaluation.stack.PushText({code, kCodeLength});
  return kExecuted;
}

// Without leading white space and trailing blanks.
std::string_view Tidy(std::string_view text, bool skipLeading) {
  if (skipLeading) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Turns "last, first" into "first last", or takes one side of the separator.
int Flip(Evaluation& evaluation) {
  if (evaluation.argumentCount != 2) return kMalformedCall;
  const std::string_view separator = PopPlainText(evaluation.stack, evaluation.b);
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  std::string_view result = text;
  const bool leadingStar = !separator.empty() && separator[0] == '*';
  // A star beside the mark picks a side: "*," keeps what stands before the comma, ",*" what
  // follows it. An empty separator or a star alone leaves '\0', which turns the search off, and
  // the text is pushed unchanged.
  const char mark = leadingStar         ? (separator.size() > 1 ? separator[1] : '\0')
                    : separator.empty() ? '\0'
                                        : separator[0];
  const std::size_t at = mark == '\0' ? std::string_view::npos : text.find(mark);
  if (at != std::string_view::npos) {
    const std::string_view before = text.substr(0, at);
    const std::string_view after = text.substr(at + 1);
    if (leadingStar) {
      result = Tidy(before, false);
    } else if (separator.size() > 1 && separator[1] == '*') {
      result = Tidy(after, true);
    } else {
      // The joined text needs a buffer of its own, because before and after are still views of the
      // popped text.
      TextBuffer& flipped = evaluation.result;
      flipped.Clear();
      flipped.Append(Tidy(after, true));
      flipped.Append(' ');
      flipped.Append(before);
      result = flipped.View();
    }
  }
  evaluation.stack.PushText(result);
  return kExecuted;
}

}  // namespace

void AddWordExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::CAPFIRST)] = CapFirst;
  table[SlotOf(BuiltinSlot::WDCOUNT)] = WdCount;
  table[SlotOf(BuiltinSlot::WORD)] = Word;
  table[SlotOf(BuiltinSlot::SOUNDEX)] = Soundex;
  table[SlotOf(BuiltinSlot::FLIP)] = Flip;
}

}  // namespace zdk
