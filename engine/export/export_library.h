// Outside export libraries: the runtime calls an export type's entry point with a table of
// callbacks, through which the library lists the report's fields, chooses some with options and
// an output file, and has the runtime export them with its own text, xBase or worksheet export on
// a one-line layout made of the chosen fields.

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/export/export_types.h"
#include "model/report.h"
#include "zdk/export_library.h"

namespace zdk {

// Runs the export of the report's current kind to that kind's file, as the report is laid out at
// the time. True when the file is complete; a failure is fatal.
class ReportExporter {
 public:
  virtual bool ExportReport() = 0;

 protected:
  ~ReportExporter() = default;
};

// A field that the list offers a library.
struct ExportFieldNode {
  std::string table;  // the alias of its table
  std::string name;
  std::string description;
  std::uint32_t identifier = 0;  // the field's index
  FieldRecord* field = nullptr;
};

// A field that a library chose, and how: the field itself, or a total of it.
struct ExportSelectedField {
  std::uint16_t kind = VQEXP_SELECT_FIELD;
  std::uint16_t level = 0;
  FieldRecord* field = nullptr;
};

// What the callbacks work on while an entry point runs. Only one is active at a time: the
// callbacks have no argument that could tell them apart.
class ExportLibrarySession {
 public:
  ExportLibrarySession(Report& report, ExportTypeTable& types, ReportExporter& exporter);
  ExportLibrarySession(const ExportLibrarySession&) = delete;
  ~ExportLibrarySession();

  static const VqexpCallbackTable& Callbacks();

  // The callbacks, as the table hands them to the library.
  int SetFieldOptions(int handle, std::uint32_t options);
  int SetExportOptions(int handle, std::uint32_t options);
  int GetField(bool first, char* table, char* field, char* description, std::uint32_t* identifier);
  int SetField(bool first, int handle, const char* table, const char* field,
               std::uint32_t selection);
  int SetOutputFile(int handle, const char* path);
  int SetCommand(int handle, const char* command, int show);
  int SetOpaqueData(int handle, int length, const void* data);
  int GetOpaqueData(int handle, int* length, const void** data);
  int SetState(int handle, int state, int enabled);
  int DoExport(int handle);
  int GetFieldInfo(const char* table, const char* field, std::uint32_t identifier, char* text);

  // The type whose entry point runs.
  int currentHandle = -1;
  // Set once a library export succeeded.
  bool exported = false;

  const std::vector<ExportSelectedField>& Selected() const { return selected_; }
  ExportTypeTable& Types() { return types_; }

 private:
  void BuildOfferedFields();
  bool Listed(const FieldRecord& field) const;
  bool RunLibraryExport(ExportTypeRecord& type);
  void SummariseBy(const std::vector<FieldRecord*>& grouping, ExportTarget& target);

  Report& report_;
  ExportTypeTable& types_;
  ReportExporter& exporter_;
  std::vector<ExportFieldNode> offered_;
  bool offeredBuilt_ = false;
  std::size_t nextOffered_ = 0;
  std::vector<ExportSelectedField> selected_;
  ExportLibrarySession* outer_ = nullptr;
};

// An export type named by RI_PRINTER: its library's unattended entry point, told whether the job
// said RI_EXPDST=P. A type that is not registered, a library that cannot be loaded and a missing
// entry point are fatal.
void CallExportRuntimeEntry(ExportLibrarySession& session, std::string_view typeName, bool toFile,
                            const std::string& outputPath);

// From the export dialog: the entry point of the type `handle` for a person at the screen, with
// the dialog as its window. `path` is the type's library or program. True when a library export
// succeeded while it ran.
bool CallExportInteractiveEntry(ExportLibrarySession& session, int handle, std::string_view path,
                                void* window);

}  // namespace zdk
