// Writes a site's data dictionary for tests: an xBase table of the usual columns, its memo file of
// any of the three kinds, and an index of any of the nine kinds on UPPER(TABLE_NAME+FIELD_NAME).

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zdk::testing {

enum class DictionaryMemo : std::uint8_t { Fpt, Dbt3, Dbt4 };

struct DictionaryRow {
  std::string table;  // empty for an entry of the whole report
  std::string field;  // empty for the table's own entry
  std::string comment;
  int security = 0;
  std::string marks = "FFFF";  // extended, field hidden, hidden from selection, from lists
  std::string formula;         // kept in the memo file
  bool deleted = false;
};

struct DictionaryFiles {
  std::string table;
  std::string index;
};

// DICT.DBF, its memo file and DICT.<extension of the kind> in `directory`. A nonzero
// `encryptedFlag` marks the table as enciphered.
DictionaryFiles WriteDictionary(const std::string& directory,
                                const std::vector<DictionaryRow>& rows, DictionaryMemo memo,
                                int indexKind, std::uint8_t encryptedFlag = 0);

}  // namespace zdk::testing
