/*
 * Keeps the export types in a table that only grows, so that a type's index can serve as its
 * handle. Stored records and the numbered entries of ZDK.INI both enter through
 * RegisterExportType, which alone checks limits and duplicates.
 */
#include "engine/export/export_types.h"

#include "platform/os/code_page.h"
#include "platform/os/profile.h"

namespace zdk {

std::optional<int> ExportTypeTable::RegisterExportType(std::string_view name,
                                                       std::string_view path) {
  if (name.empty() || path.empty()) return std::nullopt;
  // Searched before the limits are checked, so a known name still gets its handle when the table
  // is full.
  for (std::size_t i = 0; i < types_.size(); ++i) {
    if (types_[i].name == name) return static_cast<int>(i);
  }
  if (name.size() > kMaxExportTypeName || types_.size() >= kMaxExportTypes) return std::nullopt;
  ExportTypeRecord& type = types_.emplace_back();
  type.name = name;
  type.path = path;
  return static_cast<int>(types_.size() - 1);
}

// A type registered before keeps what it has, the data that its library kept in it too.
void ExportTypeTable::RegisterStoredType(const StoredExportType& stored) {
  // A handle comes back for old and new names alike; only a grown table shows that the record is
  // new and may be filled.
  const std::size_t before = types_.size();
  const std::optional<int> handle = RegisterExportType(stored.name, stored.path);
  if (!handle || types_.size() == before) return;
  ExportTypeRecord& type = types_[static_cast<std::size_t>(*handle)];
  type.showValue = stored.showValue;
  type.opaqueData = stored.opaqueData;
}

void ExportTypeTable::RegisterConfiguredTypes() {
  const os::Profile settings = os::Profile::ReadSettings("ZDK.INI");
  for (int number = 1;; ++number) {
    const std::string value = settings.Text("Export", "Export" + std::to_string(number));
    if (value.empty()) return;
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) {
      // Without a comma the path is empty and the entry is refused, but the numbering goes on.
      RegisterExportType(value, {});
    } else {
      RegisterExportType(std::string_view(value).substr(0, comma),
                         std::string_view(value).substr(comma + 1));
    }
  }
}

ExportTypeRecord* ExportTypeTable::Find(int handle) {
  if (handle < 0 || handle >= static_cast<int>(types_.size())) return nullptr;
  // Points into the vector, so a later registration may leave it dangling.
  return &types_[static_cast<std::size_t>(handle)];
}

std::optional<int> ExportTypeTable::FindByName(std::string_view name) const {
  for (std::size_t i = 0; i < types_.size(); ++i) {
    if (os::EqualNoCase(types_[i].name, name)) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace zdk
