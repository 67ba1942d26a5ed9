// Rewriting the text of formulas so that a field name that several tables share is written with
// its table's alias, and so still names the same field when the formula is compiled again.
//
// The scanner of the compiler finds the names; these only rewrite the text around them.

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"

namespace zdk {

// A word of a formula's text that the scanner read as a field name.
struct FieldNameToken {
  std::size_t offset = 0;  // of its first character in the text
  std::size_t length = 0;
  int field = kNoField;  // the index that it names
};

// The field names of a text in order, up to its end or the first word that the scanner does not
// know. Offsets are into the text as given.
using FieldNameScanner = std::function<std::vector<FieldNameToken>(std::string_view text)>;

struct FormulaScope;

// The compiler's scanner over the names of the scope, with no check for names that several tables
// share (the first field of the name is the one named).
FieldNameScanner CompilerNameScanner(const FormulaScope& scope);

// The name with a backslash before every character that would end it in a formula.
std::string EscapeDelimiters(std::string_view name);

// Puts `alias` and "." before every field name of the text that has no alias yet. Trailing
// blanks are cut first and the text is padded with blanks back to its length afterwards; stored
// formulas keep room for the names to grow.
void QualifyFieldNames(std::string& text, std::string_view alias, const FieldNameScanner& scan);

// Writes the field with its table's alias wherever the formula of another calculated field or the
// condition of a total names it without one. Nothing happens for a field of no table.
void RenameInExpressions(Report& report, int index, const FieldNameScanner& scan);

// For each field of the slot (or, with none, each column of the opened master), qualifies the
// references to every field of another table that has the same name.
void ResolveDuplicateNames(Report& report, std::optional<int> slot, const FieldNameScanner& scan);

}  // namespace zdk
