// The export types: outside libraries, known by name, that choose fields and have them exported.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/print_settings.h"

namespace zdk {

constexpr int kMaxExportTypes = 30;
constexpr std::size_t kMaxExportTypeName = 63;

struct ExportTypeRecord {
  std::string name;
  std::string path;  // of a library, or of a program when it ends in ".EXE"
  std::uint16_t state = 0;
  std::uint16_t enabled = 0;
  std::string command;  // started after a library export that succeeded, when not empty
  int showValue = 0;
  std::string opaqueData;  // the library's own, kept for it
  std::uint32_t fieldOptions = 0;
  std::uint32_t exportOptions = 0;
  std::string outputFile;
};

// A type's handle is its place in the table. Types stay registered for the whole run.
class ExportTypeTable {
 public:
  // The handle; nothing for an empty name or path, a name too long, or a full table. A name that
  // is already registered keeps its path and its handle.
  std::optional<int> RegisterExportType(std::string_view name, std::string_view path);

  void RegisterStoredType(const StoredExportType& type);

  // Those of the [Export] section of ZDK.INI: "Export1", "Export2" and on up to the first that is
  // empty, each "name,path".
  void RegisterConfiguredTypes();

  const std::vector<ExportTypeRecord>& Types() const { return types_; }

  // Null for a handle that is not valid.
  ExportTypeRecord* Find(int handle);
  // By name, without regard to case.
  std::optional<int> FindByName(std::string_view name) const;

 private:
  std::vector<ExportTypeRecord> types_;
};

}  // namespace zdk
