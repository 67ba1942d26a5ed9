// Reading and writing connection strings, and the library's own forms inside statement texts.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdk::db {

struct ConnectionPair {
  std::string key;
  std::string value;  // unquoted
};

// The pairs of a connection string in order. A value in braces may hold ';', and "}}" in it
// stands for '}'. Nothing for a string whose braces do not close.
std::optional<std::vector<ConnectionPair>> ParseConnectionString(std::string_view text);
std::string JoinConnectionString(const std::vector<ConnectionPair>& pairs);

// The value of `key` (ignoring case), or nothing. Takes it out of the list with `remove`.
std::optional<std::string> FindKey(std::vector<ConnectionPair>& pairs, std::string_view key,
                                   bool remove = false);
void SetKey(std::vector<ConnectionPair>& pairs, std::string_view key, std::string_view value);

// Turns every [d'yyyy-mm-dd'] outside quotes into the ODBC date escape.
std::string RewriteDateLiterals(std::string_view sql);

// Replaces every occurrence of a secret in a driver's text, so that it shows nowhere.
std::string HideSecret(std::string text, std::string_view secret);

}  // namespace zdk::db
