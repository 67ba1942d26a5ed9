/*
 * Takes connection strings apart into ordered pairs, looks up and changes those pairs, and joins
 * them again. Parsing strips the braces from values and joining puts them back through QuoteValue
 * where a value needs them, so callers in between work on plain values. The last two functions are
 * separate text rewrites for statements and messages.
 */
#include "platform/database/connection_string.h"

#include "platform/database/vqlib.h"
#include "platform/os/code_page.h"

namespace zdk::db {

std::optional<std::vector<ConnectionPair>> ParseConnectionString(std::string_view text) {
  std::vector<ConnectionPair> pairs;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ';') {
      ++at;
      continue;
    }
    const std::size_t equals = text.find('=', at);
    const std::size_t end = text.find(';', at);
    ConnectionPair pair;
    // An '=' beyond the next ';' belongs to a later pair: in "A;B=1" the ';' at 1 comes before the
    // '=' at 3, so A stands alone with an empty value.
    if (equals == std::string_view::npos || (end != std::string_view::npos && end < equals)) {
      // A key without a value.
      pair.key = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
      at = end == std::string_view::npos ? text.size() : end;
      pairs.push_back(std::move(pair));
      continue;
    }
    pair.key = text.substr(at, equals - at);
    at = equals + 1;
    if (at < text.size() && text[at] == '{') {
      for (++at;; ++at) {
        if (at >= text.size()) return std::nullopt;
        if (text[at] == '}') {
          // Doubled braces must be tested before a closing one: "{a}}b}" gives "a}b".
          if (at + 1 < text.size() && text[at + 1] == '}') {
            pair.value += '}';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        pair.value += text[at];
      }
      // Whatever stands between the closing brace and the next ';' is not part of the value.
      const std::size_t next = text.find(';', at);
      at = next == std::string_view::npos ? text.size() : next;
    } else {
      const std::size_t next = text.find(';', at);
      pair.value = text.substr(at, next == std::string_view::npos ? text.size() - at : next - at);
      at = next == std::string_view::npos ? text.size() : next;
    }
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// A key that was parsed without a value comes out with an '=': "A;B=1" becomes "A=;B=1".
std::string JoinConnectionString(const std::vector<ConnectionPair>& pairs) {
  std::string text;
  for (const ConnectionPair& pair : pairs) {
    if (!text.empty()) text += ';';
    text += pair.key;
    text += '=';
    text += QuoteValue(pair.value);
  }
  return text;
}

std::optional<std::string> FindKey(std::vector<ConnectionPair>& pairs, std::string_view key,
                                   bool remove) {
  for (auto pair = pairs.begin(); pair != pairs.end(); ++pair) {
    if (!os::EqualNoCase(pair->key, key)) continue;
    // Copied first, since erasing the pair invalidates the iterator.
    std::string value = pair->value;
    if (remove) pairs.erase(pair);
    return value;
  }
  return std::nullopt;
}

// Changes the first match, the one FindKey finds, and appends a pair when there is none.
void SetKey(std::vector<ConnectionPair>& pairs, std::string_view key, std::string_view value) {
  for (ConnectionPair& pair : pairs) {
    if (os::EqualNoCase(pair.key, key)) {
      pair.value = value;
      return;
    }
  }
  pairs.push_back({std::string(key), std::string(value)});
}

std::string RewriteDateLiterals(std::string_view sql) {
  constexpr std::string_view kOpen = "[d'";
  std::string result;
  result.reserve(sql.size());
  char quote = '\0';
  for (std::size_t at = 0; at < sql.size(); ++at) {
    const char character = sql[at];
    if (quote != '\0') {
      if (character == quote) quote = '\0';
      result += character;
      continue;
    }
    if (character == '\'' || character == '"') {
      quote = character;
      result += character;
      continue;
    }
    if (sql.substr(at, kOpen.size()) == kOpen || sql.substr(at, kOpen.size()) == "[D'") {
      // Without a closing "']" the bracket is copied as it stands, and the quote after it then
      // opens quoted text.
      const std::size_t close = sql.find("']", at + kOpen.size());
      if (close != std::string_view::npos) {
        result += "{d '";
        result += sql.substr(at + kOpen.size(), close - at - kOpen.size());
        result += "'}";
        // Stops on the ']', which the loop's own step passes.
        at = close + 1;
        continue;
      }
    }
    result += character;
  }
  return result;
}

std::string HideSecret(std::string text, std::string_view secret) {
  // An empty secret would match at every position and the loop would never end.
  if (secret.empty()) return text;
  // The search resumes after the three stars, so a secret that itself consists of stars is not
  // found again in its replacement.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

}  // namespace zdk::db
