// How the words of a formula find what they name: fields, table aliases and functions.

#pragma once

#include <optional>
#include <string_view>

#include "expr/compile_context.h"

namespace zdk {

// Characters that stored formula texts must keep free after a compile, so that the names in them
// can later be written in full (a table alias put before a field, a function's whole name).
struct GrowthAllowances {
  int names = 0;
  int functionNames = 0;
};

// A function number: a built-in slot, or the negated number of a user-defined function.
constexpr bool IsUdfNumber(int function) { return function < 0; }

class NameLookup {
 public:
  NameLookup(const CompileContext& context, GrowthAllowances& growth)
      : context_(context), growth_(growth) {}

  // "name" or "alias.name". With `ambiguityCheck`, a plain name that several fields have gives
  // kNoField.
  std::optional<int> LookupFieldName(std::string_view name, bool ambiguityCheck);

  // The slot whose alias the word is.
  std::optional<int> LookupTableAlias(std::string_view word);

  // Exact names first, then, for four letters or more, the start of a name. The user function
  // numbered `ignoredUdf` is passed over.
  std::optional<int> LookupFunctionName(std::string_view name, int ignoredUdf = 0);

  // Set by a function whose first argument is a table, so that its next word is tried as an alias
  // before it is tried as a field.
  bool TableAliasFirst() const { return tableAliasFirst_; }

 private:
  std::optional<int> FindField(std::string_view name, std::optional<int> slot,
                               bool ambiguityCheck) const;
  std::optional<int> SlotOfAlias(std::string_view alias) const;
  void FoundFunction(ArgumentTypeList arguments);

  const CompileContext& context_;
  GrowthAllowances& growth_;
  bool tableAliasFirst_ = false;
};

// The shortest start of a name that still finds a function.
constexpr std::size_t kMinAbbreviation = 4;

// Aliases count with this many characters.
constexpr std::size_t kAliasLength = 8;

}  // namespace zdk
