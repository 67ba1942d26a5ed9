// Stand-ins, until the text and settings utilities are merged.
#include "base/settings.h"
#include "base/text.h"

namespace zdk {

// The result points into the caller's text, which must outlive it. A text of nothing but white
// space gives an empty view.
std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  return text;
}
std::string_view TrimWhiteSpaceRight(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}
// Both trims only move the view's ends, so nothing is copied.
std::string_view TrimWhiteSpace(std::string_view text) {
  return TrimWhiteSpaceRight(SkipBlanks(text));
}
std::string Settings::GetLibraryDirectory() const {
  return libraryDirectory.empty() ? startDirectory : libraryDirectory;
}

}  // namespace zdk
