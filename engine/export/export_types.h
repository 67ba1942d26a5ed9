// The export types: outside libraries, known by name, that choose fields and have them exported.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/print_settings.h"

namespace zdk {

struct ExportTypeRecord {
  std::string name;
  std::string path;
  std::uint16_t state = 0;
  std::uint16_t enabled = 0;
  std::string command;
  int showValue = 0;
  std::string opaqueData;
  std::uint32_t fieldOptions = 0;
  std::uint32_t exportOptions = 0;
  std::string outputFile;
};

// A type's handle is its place in the table. Types stay registered for the whole run.
class ExportTypeTable {
 public:
  // A name that is already registered keeps its path.
  std::optional<int> RegisterExportType(std::string_view name, std::string_view path);

  void RegisterStoredType(const StoredExportType& type);

  // Those of the [Export] section of ZDK.INI.
  void RegisterConfiguredTypes();

  const std::vector<ExportTypeRecord>& Types() const { return types_; }

  // Null for a handle that is not valid.
  ExportTypeRecord* Find(int handle);

 private:
  std::vector<ExportTypeRecord> types_;
};

}  // namespace zdk
