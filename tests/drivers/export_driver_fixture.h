// Drives an export driver, loaded from its built module, the way the runtime does: fields that the
// test describes, the three callbacks over them, and one context for the file.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/module.h"
#include "zdk/export_driver.h"

namespace zdk::test {

struct TestField {
  const char* name;
  char type = 'C';
  int width = 10;
  int decimals = 0;
  int sheetFormat = 0;
  bool exported = true;
};

// A value for a field, and whether the runtime would call it empty.
struct TestValue {
  ExportValue value;
  bool empty = false;
  int error = 0;
};

inline TestValue Number(double number) { return {.value = {.number = number}}; }
inline TestValue Text(const char* text) { return {.value = {.text = text}}; }
inline TestValue Date(std::int32_t day) { return {.value = {.date = day}}; }
inline TestValue Logical(bool on) { return {.value = {.logical = on}}; }
inline TestValue Empty() { return {.value = {.text = ""}, .empty = true}; }
inline TestValue Failed(int error) { return {.value = {.text = ""}, .error = error}; }

inline int GoodField(ExportFieldHandle field) {
  return static_cast<const TestField*>(field)->exported;
}
inline int FieldInfo(ExportFieldHandle field, ExportFieldInfo* info) {
  const auto* test = static_cast<const TestField*>(field);
  *info = {.name = test->name,
           .type = test->type,
           .width = static_cast<std::int16_t>(test->width),
           .decimals = static_cast<std::int16_t>(test->decimals),
           .sheetFormat = static_cast<std::int16_t>(test->sheetFormat)};
  return 1;
}
// The fixture tells through the value itself: an empty value has the text "" and no other member.
inline int NoValue(ExportFieldHandle, const ExportValue* value) {
  return value->text && value->text[0] == '\0' && value->number == 0 && value->date == 0;
}

class ExportDriver {
 public:
  explicit ExportDriver(const char* module) : module_(os::Module::Load(module)) {}
  ExportDriver(const ExportDriver&) = delete;
  ~ExportDriver() {
    if (context.file || context.buffer) Close();
  }

  bool Loaded() const { return static_cast<bool>(module_); }

  int Create(const std::string& path, const std::vector<TestField>& fields) {
    fields_ = fields;
    handles_.clear();
    for (const TestField& field : fields_) handles_.push_back(&field);
    handles_.push_back(nullptr);
    path.copy(context.path, kExportPathSize - 1);
    context.path[std::min<std::size_t>(path.size(), kExportPathSize - 1)] = '\0';
    return module_.Find(export_operation::CREATEFILE)(&context, handles_.data(), GoodField,
                                                      FieldInfo);
  }

  // Stores one value for each field given at creation, in their order.
  bool StoreRecord(const std::vector<TestValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const TestValue& value = values[i];
      const auto store = module_.Find(export_operation::STOREFIELD);
      if (!store(&context, handles_[i], &value.value, fields_[i].name, value.error, GoodField,
                 NoValue)) {
        return false;
      }
    }
    return true;
  }

  void Close() { module_.Find(export_operation::CLOSEFILE)(&context); }

  ExportContext context;

 private:
  os::Module module_;
  std::vector<TestField> fields_;
  std::vector<ExportFieldHandle> handles_;
};

}  // namespace zdk::test
