// Which fields and functions depend on which: the order and level at which the calculated fields
// and totals are evaluated, which fields a run needs, and the renumbering of the field references
// in byte code when a field goes.

#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "expr/code_analysis.h"
#include "expr/formula_scope.h"

namespace zdk {

// Walks a field's code again, without asking the data source (expr/code_analysis.h): the dependence
// bits and value type, the data level (a table slot, kRunSlot or kConstantSlot), and the total that
// decides the level (0 when there is none). The analysis also renews the marks that it keeps in the
// field itself. CompiledCodeAnalyzer (expr/language.h) is the compiler's own.
using CodeAnalyzer = std::function<CodeAnalysis(FieldRecord& field, const CompiledCode& code)>;

// The compiler's analysis, with no question to the data source.
CodeAnalyzer CompiledCodeAnalyzer(const FormulaScope& scope);

// Fills Report::lists: first the fields that depend on no table, then those of every record, then
// for each group level from the innermost out, the page and the report, the fields that follow the
// totals of that level; each after the fields it depends on, and a field that the selection uses
// before others that are ready. Settles first what derived fields, calculated fields and totals
// take from what they depend on. Returns the first field that the report defines and that fits in
// no list (one that depends on itself, say), or null; all such fields are in
// Report::lists.unplaced.
FieldRecord* BuildEvaluationLists(const FormulaScope& scope, const CodeAnalyzer& analyze);

// Lets DeleteField renumber byte code and DeleteMarkedFields rebuild the evaluation lists. The
// scope's functions and data source must last as long as the report. Making a FormulaScope does
// this with CompiledCodeAnalyzer.
void InstallDependencyHooks(const FormulaScope& scope, CodeAnalyzer analyze);

// Marks as needed what the needed fields depend on, and which fields must keep their previous
// value; says whether some field became needed. Without `throughSql`, what a field that the data
// source computes would need is left out.
bool PropagateFieldNeeds(const FormulaScope& scope, bool throughSql);

// Until nothing changes: marks with kDependencyMark every field that the code of a marked
// calculated field or total names.
void MarkDependencies(const FormulaScope& scope, bool throughSql);
inline void MarkAllDependencies(const FormulaScope& scope) { MarkDependencies(scope, true); }

// Whether a needed memo keeps its previous value, so that values must be kept twice; also sets
// Report::doubleBuffers.
bool FindPreviousValueField(Report& report);

// A user function as the marking of used functions sees it.
struct UserFunctionUse {
  int number = 0;
  const CompiledCode* body = nullptr;  // null while it is not compiled
  bool used = false;
};

// Marks the functions that the needed fields call, and those that these call in turn.
void MarkUsedUdfs(const Report& report, std::span<UserFunctionUse> functions);
// Marks the functions that `code` calls. True when one of them was not marked before.
bool MarkCalledUdfs(std::string_view code, std::span<UserFunctionUse> functions);

// Whether the code calls the built-in of that slot, or the user function of that number.
bool CodeCallsFunction(std::string_view code, int number, bool builtin);

// Whether a needed calculated field or total, or one of the used user functions, calls COPY.
bool UsesCopyFunction(const Report& report, std::span<const UserFunctionUse> functions);

// The outermost reset level of the totals computed ahead, where the report level is outermost.
std::optional<Level> LowestLookAheadTotalLevel(const Report& report);

// The reset level of the total that the field's value comes from, or kNoLevel.
Level FieldDataLevel(const Report& report, const FieldRecord& field);

// The indexes that a formula or condition names, by value or by previous value, in code order.
std::vector<int> ReferencedFields(std::string_view code);

// Whether every field that the code of a calculated field, or the condition of a total, names by
// value carries kPlacedMark; a table named needs its first column placed. The field itself counts
// as placed.
bool DependenciesPlaced(const Report& report, const FieldRecord& field);

// The first calculated field or total, not derived and without a scratch mark, whose code names
// the field; or the table, or a field of it that is not calculated. Null when there is none.
FieldRecord* FindFieldReferencing(const Report& report, int index);
FieldRecord* FindFieldUsingTable(const Report& report, int slot);

// After the field at `deleted` went: lowers the references above it in the code of every
// calculated field and total; a formula that named the field itself loses its code.
void RenumberFieldRefs(Report& report, int deleted);

// Every reference to `from` in the code of calculated fields and totals comes to name `to`.
void ReplaceFieldRef(Report& report, int from, int to);

}  // namespace zdk
