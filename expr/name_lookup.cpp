/*
 * Turns the words of a formula into field indexes, table slots and function numbers, comparing
 * names without regard to case. Successful lookups also adjust the caller's GrowthAllowances, so
 * looking the same word up twice counts its room twice. Function and alias lookups share
 * tableAliasFirst_: a function that is found sets it from its argument list, and the next alias
 * lookup clears it.
 */
#include "expr/name_lookup.h"

#include "base/text.h"

namespace zdk {
namespace {

// The room a name of a user function may need once it is written in full.
constexpr int kUdfNameRoom = 20;
// The room an unqualified field name needs for an alias and its point.
constexpr int kQualifierRoom = kAliasLength + 1;
// The room a report's own field may need for a longer name.
constexpr int kOwnFieldNameRoom = 10;

// Derived fields are never found by name, and a field whose storedId is kUnclaimed is found only
// while functions are being read.
bool Visible(const FieldRecord& field, bool readingFunctions) {
  if (field.IsDerived()) return false;
  return readingFunctions || field.storedId != FieldRecord::kUnclaimed;
}

}  // namespace

// The first match wins, unless a search without a slot asks for the ambiguity check; that one
// reads on and gives kNoField at a second match. No value means that nothing matched, so callers
// must tell the two apart.
std::optional<int> NameLookup::FindField(std::string_view name, std::optional<int> slot,
                                         bool ambiguityCheck) const {
  std::optional<int> found;
  for (const FieldRecord& field : context_.fields) {
    if (!Visible(field, context_.readingFunctions) || !EqualNoCase(field.name, name)) continue;
    if (slot && field.tableSlot != *slot) continue;
    if (!found) {
      found = field.index;
      if (slot || !ambiguityCheck) break;
    } else {
      return kNoField;
    }
  }
  return found;
}

std::optional<int> NameLookup::SlotOfAlias(std::string_view alias) const {
  if (!context_.tables) return std::nullopt;
  // A word longer than eight characters still matches: CUSTOMERS is compared as CUSTOMER.
  alias = alias.substr(0, kAliasLength);
  for (int slot = 0; slot < kMaxTables; ++slot) {
    const auto& table = (*context_.tables)[slot];
    if (table && !table->alias.empty() && EqualNoCase(table->alias, alias)) return slot;
  }
  // The report's own statement has no slot, but its alias names its columns all the same.
  if (context_.source && context_.source->HasUserSql()) {
    const std::string_view statement = context_.source->UserSqlAlias();
    if (!statement.empty() && EqualNoCase(statement.substr(0, kAliasLength), alias)) {
      return kUserSqlSlot;
    }
  }
  return std::nullopt;
}

std::optional<int> NameLookup::LookupFieldName(std::string_view name, bool ambiguityCheck) {
  // The whole word is tried as a plain name first, so a field with a point in its own name is
  // found before the word is split there.
  std::optional<int> found = FindField(name, std::nullopt, ambiguityCheck);
  std::size_t aliasLength = 0;
  if (!found) {
    const std::size_t point = name.find('.');
    if (point == std::string_view::npos) return std::nullopt;
    const std::optional<int> slot = SlotOfAlias(name.substr(0, point));
    if (!slot) return std::nullopt;
    found = FindField(name.substr(point + 1), slot, false);
    if (!found) return std::nullopt;
    aliasLength = point;
  }
  // kNoField is a result but no index, so it has to leave before the record is fetched.
  if (*found == kNoField) return found;

  const FieldRecord& field = context_.fields[*found];
  // A name without an alias reserves 9 characters, an alias of 3 reserves the 5 it lacks, and one
  // of 8 or more reserves none.
  if (aliasLength == 0) {
    growth_.names += kQualifierRoom;
  } else if (aliasLength < kAliasLength) {
    growth_.names += static_cast<int>(kAliasLength - aliasLength);
  }
  if (field.typeWord.Has(TypeBit::FromRecord)) {
    growth_.names += kOwnFieldNameRoom - static_cast<int>(field.name.size());
  }
  return found;
}

std::optional<int> NameLookup::LookupTableAlias(std::string_view word) {
  // Cleared before any return, so the flag lapses even when the word turns out to be no alias.
  tableAliasFirst_ = false;
  if (word.find('.') != std::string_view::npos) return std::nullopt;
  const std::optional<int> slot = SlotOfAlias(word);
  if (slot) growth_.names += static_cast<int>(kAliasLength) - static_cast<int>(word.size());
  return slot;
}

void NameLookup::FoundFunction(ArgumentTypeList arguments) {
  // Entry 1 describes the first argument. Its optional bit is masked off, so an optional table
  // counts as a table too.
  const auto kind =
      static_cast<ArgumentKind>(arguments.size() > 1 ? arguments[1] & ~kOptionalArgument : 0);
  tableAliasFirst_ = kind == ArgumentKind::Table;
}

// An exact user function name is tried before any abbreviation, so it wins over a built-in
// function that merely starts with the same letters. Within a pass the first row wins. Only user
// functions reserve room: a word of 5 letters adds 15 to both totals.
std::optional<int> NameLookup::LookupFunctionName(std::string_view name, int ignoredUdf) {
  const auto foundUdf = [&](const UdfRecord& udf) {
    FoundFunction(udf.ArgumentList());
    const int room = kUdfNameRoom - static_cast<int>(name.size());
    growth_.names += room;
    growth_.functionNames += room;
    return -udf.number;
  };

  for (const BuiltinFunction& row : kBuiltinFunctions) {
    if (row.InUse() && EqualNoCase(row.name, name)) {
      FoundFunction(row.arguments);
      return static_cast<int>(&row - kBuiltinFunctions.data());
    }
  }
  for (const UdfRecord& udf : context_.functions.Records()) {
    if (udf.number != ignoredUdf && !udf.name.empty() && EqualNoCase(udf.name, name)) {
      return foundUdf(udf);
    }
  }
  if (name.size() < kMinAbbreviation) return std::nullopt;
  for (const BuiltinFunction& row : kBuiltinFunctions) {
    if (row.InUse() && StartsWithNoCase(row.name, name)) {
      FoundFunction(row.arguments);
      return static_cast<int>(&row - kBuiltinFunctions.data());
    }
  }
  for (const UdfRecord& udf : context_.functions.Records()) {
    if (udf.number != ignoredUdf && !udf.name.empty() && StartsWithNoCase(udf.name, name)) {
      return foundUdf(udf);
    }
  }
  return std::nullopt;
}

}  // namespace zdk
