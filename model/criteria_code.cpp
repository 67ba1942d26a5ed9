/*
 * Walks the stored selection code token by token to find, list or rewrite the field references in
 * it. The token lengths come from CriteriaTokenSize alone, and ForEachFieldReference builds on it,
 * so the functions that deal with fields share one walk. No state is kept between calls.
 */
#include "model/criteria_code.h"

#include <vector>

#include "model/field.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr std::size_t kFieldTokenSize = 3;

// Calls `visit` with the position of each field reference. False when the code is damaged.
template <typename Visit>
bool ForEachFieldReference(std::string_view code, Visit visit) {
  std::size_t position = 0;
  while (position < code.size() && code[position] != static_cast<char>(CriteriaToken::End)) {
    // A size of 0 would hold the walk in place for ever, so a cut-short token ends it. References
    // before that point have been visited by then.
    const std::size_t size = CriteriaTokenSize(code, position);
    if (size == 0) return false;
    if (code[position] == static_cast<char>(CriteriaToken::Field)) visit(position);
    position += size;
  }
  return true;
}

int FieldAt(std::string_view code, std::size_t position) {
  // Read as signed, so that the bytes FF FF stored for kNoField come back as -1.
  return ByteReader(code).Seek(position + 1).I16();
}

}  // namespace

std::size_t CriteriaTokenSize(std::string_view code, std::size_t position) {
  std::size_t size = 1;
  switch (static_cast<CriteriaToken>(code[position])) {
    case CriteriaToken::Field:
      size = kFieldTokenSize;
      break;
    case CriteriaToken::Number:
      size = 1 + sizeof(double);
      break;
    case CriteriaToken::Date:
      size = 1 + sizeof(std::int32_t);
      break;
    case CriteriaToken::Logical:
      size = 2;
      break;
    case CriteriaToken::Text:
    case CriteriaToken::Memo: {
      const std::size_t zero = code.find('\0', position + 1);
      // The closing zero counts: a token at 4 with its zero at 7 takes 4 bytes.
      return zero == std::string_view::npos ? 0 : zero + 1 - position;
    }
    default:
      break;
  }
  return position + size <= code.size() ? size : 0;
}

bool CriteriaReferencesField(std::string_view code, int field) {
  bool found = false;
  ForEachFieldReference(
      code, [&](std::size_t position) { found = found || FieldAt(code, position) == field; });
  return found;
}

std::vector<int> CriteriaFieldReferences(std::string_view code) {
  std::vector<int> fields;
  if (!ForEachFieldReference(
          code, [&](std::size_t position) { fields.push_back(FieldAt(code, position)); })) {
    fields.clear();
  }
  return fields;
}

bool RemapCriteriaFieldIds(std::string& code, const std::function<int(int)>& map) {
  std::vector<std::size_t> references;
  // Positions are gathered before anything is written, so damage found late leaves the code
  // untouched. They stay valid because an index keeps its two bytes.
  if (!ForEachFieldReference(code, [&](std::size_t position) { references.push_back(position); })) {
    return false;
  }
  bool allFound = true;
  for (const std::size_t position : references) {
    const int field = map(FieldAt(code, position));
    allFound = allFound && field != kNoField;
    std::string index;
    ByteWriter(index).U16(field);
    code.replace(position + 1, index.size(), index);
  }
  return allFound;
}

}  // namespace zdk
