/*
 * Rewrites formula texts in place, putting table aliases before field names at the offsets that
 * the scanner reports. ResolveDuplicateNames finds the names that clash and hands each outside
 * field to RenameInExpressions, which reads the compiled code to pick the formulas that use it.
 * The compiled code itself stays as it is.
 */
#include "expr/name_qualifying.h"

#include <algorithm>

#include "expr/dependencies.h"

namespace zdk {
namespace {

// Slots from here on are no tables and have no alias.
constexpr int kFirstSpecialSlot = 128;

constexpr std::string_view kDelimiters = " +-/*^%(),=#<>$!\"'[{";

std::string_view TrimBlanksRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Applies the edits from the last to the first, so that each offset still holds when it is used,
// then pads the text back to its former length.
template <typename Edit>
void RewriteNames(std::string& text, const std::vector<FieldNameToken>& tokens, Edit edit) {
  // The length is only a minimum for the result. A text of 10 characters holding QTY*2 becomes
  // T1.QTY*2 and two blanks, while one that outgrows its old length stays longer.
  const std::size_t length = text.size();
  text.resize(TrimBlanksRight(text).size());
  for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
    // Tokens that reach past the trimmed text are passed over, which also keeps substr from
    // throwing on an offset beyond the end.
    if (token->offset + token->length > text.size()) continue;
    const std::string_view word = std::string_view(text).substr(token->offset, token->length);
    if (word.find('.') != std::string_view::npos) continue;  // already qualified
    edit(*token);
  }
  if (text.size() < length) text.resize(length, ' ');
}

bool IsOtherFieldOfSlot(const FieldRecord& field, std::optional<int> slot) {
  if (slot) return field.tableSlot == *slot;
  return field.previousWanted == FieldRecord::kColumnsOfOpenedMaster;
}

}  // namespace

// A-B comes out as A\-B; a name without delimiters is returned unchanged.
std::string EscapeDelimiters(std::string_view name) {
  std::string escaped;
  for (const char character : name) {
    if (kDelimiters.find(character) != std::string_view::npos) escaped += '\\';
    escaped += character;
  }
  return escaped;
}

void QualifyFieldNames(std::string& text, std::string_view alias, const FieldNameScanner& scan) {
  const std::vector<FieldNameToken> tokens = scan(TrimBlanksRight(text));
  const std::string prefix = std::string(alias) + ".";
  RewriteNames(text, tokens, [&](const FieldNameToken& token) {
    // A scanned word may begin with blanks. The prefix goes after them, so that the alias and its
    // point stand directly against the name.
    std::size_t start = token.offset;
    while (start < token.offset + token.length && text[start] == ' ') ++start;
    text.insert(start, prefix);
  });
}

void RenameInExpressions(Report& report, int index, const FieldNameScanner& scan) {
  const FieldRecord* field = report.fields.FieldByIndex(index);
  if (!field || field->tableSlot >= kFirstSpecialSlot) return;
  const RelationSlot* table = report.Table(field->tableSlot);
  if (!table) return;
  const std::string newName = table->alias + "." + EscapeDelimiters(field->name);
  const std::size_t nameLength = field->name.size();
  for (FieldRecord& other : report.fields) {
    if (other.index == index || other.IsDerived() || other.formula.empty()) continue;
    if (!other.IsCalculated() && !other.IsTotal()) continue;
    // The code tells by index which fields a formula uses, so a formula that only uses a namesake
    // from another table is left alone without a scan.
    const std::vector<int> named = ReferencedFields(other.code);
    if (std::ranges::find(named, index) == named.end()) continue;
    const std::vector<FieldNameToken> tokens = scan(TrimBlanksRight(other.formula));
    RewriteNames(other.formula, tokens, [&](const FieldNameToken& token) {
      if (token.field != index) return;
      other.formula.replace(token.offset, std::min(nameLength, token.length), newName);
    });
  }
}

// Fields of the slot keep their plain names and the others give way: if slot 2 has a name that
// slots 0 and 1 have too, the references to both of those are qualified, one call for each.
void ResolveDuplicateNames(Report& report, std::optional<int> slot, const FieldNameScanner& scan) {
  for (const FieldRecord& field : report.fields) {
    if (field.IsDerived() || !IsOtherFieldOfSlot(field, slot)) continue;
    for (const FieldRecord& other : report.fields) {
      if (&other == &field || other.IsDerived() || IsOtherFieldOfSlot(other, slot)) continue;
      if (SameFieldName(field.name, other.name)) RenameInExpressions(report, other.index, scan);
    }
  }
}

}  // namespace zdk
