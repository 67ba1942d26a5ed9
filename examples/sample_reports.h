// The sample reports of the examples: a small business's tables and a library of three reports
// over them (invoices, a label sheet and a letter from a text block).

#pragma once

#include <filesystem>
#include <string>

namespace zdk {

// Makes the tables afresh in the database of the ODBC connection string. False, with the reason on
// standard error, when the database refuses them.
bool MakeSampleTables(const std::string& connectionString);

// Writes samples.zl6 and the letter's text-block file LETTERS.TXT into the directory.
void WriteSampleFiles(const std::filesystem::path& directory);

}  // namespace zdk
