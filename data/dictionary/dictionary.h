// The site's data dictionary: an xBase table, with its memo file and an index, that describes the
// fields of the site's tables. Opening a table gives its fields their descriptions, security
// levels and marks, removes the fields that it hides, and adds the calculated fields whose
// formulas it keeps, for the table and for the whole report.
//
// A dictionary that cannot be used is turned off for the rest of the process, without a message.

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "expr/formula_scope.h"

namespace zdk {

struct DictionaryEntry {
  std::string fieldName;
  std::string description;
  int securityLevel = 0;
  bool extended = false;
  bool hidden = false;               // the field is taken out of the run
  bool hiddenFromSelection = false;  // not offered for record selection
  bool hiddenFromLists = false;      // not shown in the field lists
  std::uint32_t formulaBlock = 0;    // 0 for none
};

// Lives as long as the process.
class DataDictionary {
 public:
  explicit DataDictionary(const DictionarySettings& settings) : settings_(settings) {}

  bool IsOn() const { return !settings_.table.empty(); }

  // For the table just opened into `slot`; with kConstantSlot, for a report whose data comes from
  // its own statement, so that only the report-wide fields are added. False when the dictionary
  // or its index could not be used, which turns it off.
  // `identifierQuote` is the data source's, which a table name may stand in.
  bool ApplyDictionary(const FormulaScope& scope, int slot, char identifierQuote = '"');
  bool ApplyGlobalDictionary(const FormulaScope& scope) {
    return ApplyDictionary(scope, kConstantSlot);
  }

  // The key of a table (and field) as the dictionary's index holds it: both parts come padded to
  // the widths of their columns.
  std::string BuildDictionaryKey(std::string_view tableName, std::string_view fieldName) const;

 private:
  struct Open;
  std::unique_ptr<Open> OpenDictionary(bool ansiText, bool ansiMemos, const Collation* collation);
  void TurnOff();
  void DescribeFields(const FormulaScope& scope, Open& open, int firstField, char identifierQuote);
  void AddDictionaryFields(const FormulaScope& scope, Open& open, std::string_view tableName,
                           std::string_view alias);

  DictionarySettings settings_;
};

// The security level of a field from the number stored for it: the sum of its name's characters,
// each less 32, is taken off; a stored 0 stays 0.
int DictionarySecurityLevel(int stored, std::string_view fieldName);

// The name of a table in a dictionary key: what follows the last separator of its path, without a
// quote around it, up to its first ".".
std::string DictionaryTableName(std::string_view path, char identifierQuote);

}  // namespace zdk
