// AT, STRSEARCH, STRCOUNT and STRREP: where, how often and instead of what a text occurs.

#include "expr/builtins/executor_support.h"

namespace zdk {
namespace {

// Calls `found` with each 0-based position at which `sought` occurs, overlapping ones too, until
// it returns false. An empty text sought occurs nowhere.
template <typename Found>
void EachMatch(const Evaluation& evaluation, std::string_view sought, std::string_view text,
               CaseRule rule, Found found) {
  if (sought.empty() || sought.size() > text.size()) return;
  for (std::size_t at = 0; at + sought.size() <= text.size(); ++at) {
    if (evaluation.MatchesAt(sought, text, at, rule) && !found(at)) return;
  }
}

int At(Evaluation& evaluation) {
  const CaseRule rule = PopCaseRule(evaluation.stack);
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.b);
  const std::string_view sought = PopPlainText(evaluation.stack, evaluation.a);
  std::size_t position = 0;
  EachMatch(evaluation, sought, text, rule, [&](std::size_t at) {
    position = at + 1;
    return false;
  });
  evaluation.stack.PushNumber(static_cast<double>(position));
  return kExecuted;
}

int StrCount(Evaluation& evaluation) {
  const CaseRule rule = PopCaseRule(evaluation.stack);
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.b);
  const std::string_view sought = PopPlainText(evaluation.stack, evaluation.a);
  std::size_t count = 0;
  EachMatch(evaluation, sought, text, rule, [&](std::size_t) {
    ++count;
    return true;
  });
  evaluation.stack.PushNumber(static_cast<double>(count));
  return kExecuted;
}

// The n-th match from the left; a negative n counts from the right.
int StrSearch(Evaluation& evaluation) {
  const CaseRule rule = PopCaseRule(evaluation.stack);
  std::int64_t n = evaluation.stack.PopWholeNumber();
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.b);
  const std::string_view sought = PopPlainText(evaluation.stack, evaluation.a);
  if (n < 0) {
    std::int64_t matches = 0;
    EachMatch(evaluation, sought, text, rule, [&](std::size_t) {
      ++matches;
      return true;
    });
    n += matches + 1;
  }
  std::size_t position = 0;
  if (n > 0) {
    std::int64_t seen = 0;
    EachMatch(evaluation, sought, text, rule, [&](std::size_t at) {
      if (++seen < n) return true;
      position = at + 1;
      return false;
    });
  }
  evaluation.stack.PushNumber(static_cast<double>(position));
  return kExecuted;
}

// Matches do not overlap, and the result stops at the longest text a value can hold.
int StrRep(Evaluation& evaluation) {
  const CaseRule rule = PopCaseRule(evaluation.stack);
  const std::string_view replacement = PopPlainText(evaluation.stack, evaluation.c);
  const std::string_view sought = PopPlainText(evaluation.stack, evaluation.b);
  const std::string_view text = PopPlainText(evaluation.stack, evaluation.a);
  if (sought.empty() || sought.size() > text.size()) {
    evaluation.stack.PushText(text);
    return kExecuted;
  }
  TextBuffer& result = evaluation.result;
  result.Clear();
  std::size_t at = 0;
  while (at < text.size() && !result.Full()) {
    if (evaluation.MatchesAt(sought, text, at, rule)) {
      result.Append(replacement);
      at += sought.size();
    } else {
      result.Append(text[at]);
      ++at;
    }
  }
  evaluation.stack.PushText(result.View());
  return kExecuted;
}

}  // namespace

void AddSearchExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::AT)] = At;
  table[SlotOf(BuiltinSlot::STRCOUNT)] = StrCount;
  table[SlotOf(BuiltinSlot::STRSEARCH)] = StrSearch;
  table[SlotOf(BuiltinSlot::STRREP)] = StrRep;
}

}  // namespace zdk
