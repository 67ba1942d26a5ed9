// The tables of a report: the master in slot 0, and the related tables with their links.

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/field.h"

namespace zdk {

// Which side of a link may be missing.
enum class LinkType : std::uint8_t {
  Inner = 0,
  RelatedOptional = 0x20,
  Leading = 0x40,  // inner, and joined before the outer joins
  ParentOptional = 0x60,
};

// Which row of the related table a key finds.
enum class JoinKind : std::uint8_t { Exact, NearestAbove, NearestBelow };

// A pair of field indexes.
struct RelationLink {
  int parentField = kNoField;
  int ownField = kNoField;
};

struct RelationSlot {
  static constexpr int kUnknownLevel = 255;
  static constexpr std::size_t kMaxAlias = 12;

  std::string path;  // of the table's file, or the table's name
  std::string alias;
  int fileId = 0;  // how the stored report refers to the table
  // 0 for the master and unlinked tables, else one more than the highest level that its links
  // come from; kUnknownLevel while that is not yet known.
  int level = 0;
  std::vector<RelationLink> links;
  bool linked = false;
  LinkType linkType = LinkType::Inner;
  JoinKind joinKind = JoinKind::Exact;
  std::uint8_t keptFlags = 0;  // relation flags that survive linking again
  std::uint8_t joinFlags = 0;  // marks of the join ordering
  std::uint8_t sqlFlags = 0;   // marks of opening by SQL
  bool btrieveName = false;    // the table name came as "(TABLENAME='"
  bool collapsed = false;      // in the field lists of the query dialogs
  int dataSourceIndex = 0;

  // The table's fields follow one another in the field list, starting here.
  FieldRecord* firstField = nullptr;
  int fieldCount = 0;
};

using RelationSlots = std::array<std::optional<RelationSlot>, kMaxTables>;

}  // namespace zdk
