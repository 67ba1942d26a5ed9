#include "data/tables/table_names.h"

#include "platform/os/code_page.h"
#include "platform/os/file.h"

namespace zdk {

namespace {

constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kSeparatorsAndDrive = "\\/:";
// What a formula would read as an operator.
constexpr std::string_view kOperators = "+-/*^%(),=#<>$!'[{\"";
// Besides those, what would break a statement, or a formula's name of a text block.
constexpr std::string_view kAliasBreakers = ": &";
constexpr std::string_view kBlockNameBreakers = ": .";

void ReplaceBreakers(std::string& text, std::string_view breakers) {
  for (char& character : text) {
    if (breakers.find(character) != std::string_view::npos ||
        kOperators.find(character) != std::string_view::npos) {
      character = '_';
    }
  }
}
constexpr std::string_view kMultiTableMarker = "(TABLENAME='";

std::string_view WithoutDrive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  return path;
}

}  // namespace

std::string_view DirectoryOf(std::string_view path) {
  const std::size_t separator = path.find_last_of(kSeparatorsAndDrive);
  return separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator + 1);
}

std::string_view FilePartOf(std::string_view path) { return path.substr(DirectoryOf(path).size()); }

void SanitizeAlias(std::string& alias) { ReplaceBreakers(alias, kAliasBreakers); }

void SanitizeTextBlockName(std::string& name) { ReplaceBreakers(name, kBlockNameBreakers); }

std::string UpperBaseName(std::string_view path) {
  std::string_view name = FilePartOf(WithoutDrive(path));
  name = name.substr(0, name.rfind('.'));
  return os::AnsiUpper(name);
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
  const std::size_t fileStart = DirectoryOf(path).size();
  const std::size_t dot = path.rfind('.');
  std::string changed(dot != std::string_view::npos && dot >= fileStart ? path.substr(0, dot)
                                                                        : path);
  if (!extension.empty() && extension.front() != '.') changed += '.';
  changed += extension;
  return changed;
}

std::string AliasFromFileName(std::string_view path, const SourceTraits& traits) {
  std::string name(path);
  const std::string& quote = traits.identifierQuote;
  if (!quote.empty() && name.ends_with(quote)) {
    name.erase(name.size() - quote.size());
    const std::size_t first = name.find(quote);
    if (first != std::string::npos) name.erase(first, quote.size());
  }
  std::string alias;
  if (traits.ownerNames) {
    const std::size_t dot = name.rfind('.');
    alias = dot == std::string::npos ? name : name.substr(dot + 1);
  } else {
    alias = UpperBaseName(name);
    alias = alias.substr(0, alias.find('.'));
  }
  if (alias.size() > kMaxFileAlias) alias.resize(kMaxFileAlias);
  SanitizeAlias(alias);
  return alias;
}

bool RewriteMultiTableName(std::string& name, std::string_view identifierQuote) {
  const std::size_t marker = name.find(kMultiTableMarker);
  if (marker == std::string::npos) return false;
  const std::size_t tableStart = marker + kMultiTableMarker.size();
  const std::size_t tableEnd = name.find('\'', tableStart);
  if (tableEnd == std::string::npos) return true;
  const std::string table = name.substr(tableStart, tableEnd - tableStart);
  const std::string_view before = std::string_view(name).substr(0, marker);
  std::string rewritten(DirectoryOf(before));
  rewritten.append(identifierQuote).append(table).append(identifierQuote);
  name = std::move(rewritten);
  return true;
}

PathOverride ApplyPathOverride(std::string& path, std::string_view tablePath,
                               std::string_view override, std::string_view defaultExtension,
                               bool desktop) {
  if (override.empty()) {
    path = tablePath;
    return PathOverride::NoOverride;
  }
  std::string candidate;
  PathOverride answer;
  const bool directory = kSeparators.find(override.back()) != std::string_view::npos ||
                         (desktop && os::IsDirectory(override));
  if (directory) {
    candidate = override;
    if (kSeparators.find(candidate.back()) == std::string::npos) candidate += '\\';
    candidate += FilePartOf(tablePath);
    answer = desktop && !os::IsDirectory(override) ? PathOverride::NotFound
                                                   : PathOverride::DirectoryApplied;
  } else if (desktop) {
    candidate = override;
    if (FilePartOf(candidate).find('.') == std::string_view::npos && !defaultExtension.empty()) {
      candidate = ChangeExtension(candidate, defaultExtension);
    }
    answer = os::FileExists(candidate) ? PathOverride::FileFound : PathOverride::NotFound;
  } else {
    candidate = override;
    answer = PathOverride::TableNamed;
  }
  if (candidate.size() > kMaxPath) return PathOverride::TooLong;
  path = std::move(candidate);
  return answer;
}

}  // namespace zdk
