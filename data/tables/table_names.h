// The names of a report's tables: aliases made from paths, the stored form of names that point
// into a file of several tables, and where a job's overrides put a table.

#pragma once

#include <string>
#include <string_view>

#include "data/sql/source_traits.h"

namespace zdk {

constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kMaxFileAlias = 8;  // of an alias made from a file name

// Every character that an alias cannot carry into a statement or a formula becomes "_".
void SanitizeAlias(std::string& alias);
// Every character of a text block's name that a formula could not spell becomes "_".
void SanitizeTextBlockName(std::string& name);

// Upper case, without drive, directory and extension.
std::string UpperBaseName(std::string_view path);

// Replaces the extension of the file part, or appends one.
std::string ChangeExtension(std::string_view path, std::string_view extension);

// The alias of a table by its path or name, sanitised.
std::string AliasFromFileName(std::string_view path, const SourceTraits& traits);

// A name that carries "(TABLENAME='t')" behind the file of several tables becomes the directory
// with the quoted table name. Answers whether the name had the marker at all.
bool RewriteMultiTableName(std::string& name, std::string_view identifierQuote);

// Where a job's RI_MASTER or RI_ALIASn value puts a table.
enum class PathOverride {
  FileFound = 0,
  NoOverride = 1,
  TableNamed = 2,        // the value names another table of the source
  DirectoryApplied = 4,  // the value is a directory for the table's file
  NotFound = -1,         // a file source whose file or directory is not there
  TooLong = -2,
};

// `path` receives the table path that the override gives, or `tablePath` when there is none.
PathOverride ApplyPathOverride(std::string& path, std::string_view tablePath,
                               std::string_view override, std::string_view defaultExtension,
                               bool desktop);

// The directory of `path` with its separator; empty when it has none.
std::string_view DirectoryOf(std::string_view path);
// The part behind the last separator.
std::string_view FilePartOf(std::string_view path);

}  // namespace zdk
