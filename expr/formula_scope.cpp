/*
 * Binds a report to the functions and data source that its formulas may use, and supplies the two
 * callbacks that work from such a scope. One analyzes a field's compiled code again, the other
 * finds the field names in a formula's text. Both keep their own copy of the scope, but that copy
 * holds references, so the report and the functions must outlive them.
 */
#include "expr/formula_scope.h"

#include "expr/code_analysis.h"
#include "expr/dependencies.h"
#include "expr/name_qualifying.h"
#include "expr/prepared_text.h"
#include "expr/scanner.h"

namespace zdk {
namespace {

// What the analysis needs of the names: the fields, tables and functions, not the keywords.
CompileContext AnalysisContext(const FormulaScope& scope) {
  return {.fields = scope.report.fields,
          .tables = &scope.report.tables,
          .functions = scope.functions,
          .source = scope.source,
          .report = &scope.report};
}

}  // namespace

FormulaScope::FormulaScope(Report& itsReport, const UdfLibrary& itsFunctions, SqlSource* itsSource)
    : report(itsReport), functions(itsFunctions), source(itsSource) {
  // All three members are set by now, so the scope can be handed on. Copying a scope does not come
  // through here and installs nothing.
  InstallDependencyHooks(*this, CompiledCodeAnalyzer(*this));
}

CodeAnalyzer CompiledCodeAnalyzer(const FormulaScope& scope) {
  return [scope](FieldRecord& field, const CompiledCode& code) {
    return AnalyzeCompiledCode(AnalysisContext(scope), code, &field, nullptr, {});
  };
}

FieldNameScanner CompilerNameScanner(const FormulaScope& scope) {
  return [scope](std::string_view text) {
    std::vector<FieldNameToken> tokens;
    const CompileContext context = CompileContext::ForReport(scope);
    // The prepared text keeps every character where it was, so its offsets are the text's own.
    PreparedText prepared;
    int position = 0;
    // Text that cannot be prepared gives an empty list, not a failure.
    if (prepared.Prepare(text, context.keywords, position) != PrepareResult::Ok) return tokens;
    GrowthAllowances growth;
    NameLookup names(context, growth);
    Scanner scanner(prepared, context, names);
    for (;;) {
      const ScannedToken token = scanner.Next(false);
      // An error ends the scan but keeps the names found before it.
      if (token.token == Token::EndOfText || token.token == Token::Error) break;
      if (token.token == Token::Field) {
        // The end offset is exclusive: a name from 4 to 9 has length 5.
        tokens.push_back(
            {.offset = token.start, .length = token.end - token.start, .field = token.value});
      }
    }
    return tokens;
  };
}

}  // namespace zdk
