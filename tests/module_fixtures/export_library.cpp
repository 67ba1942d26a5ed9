// An export library as an outside vendor would write one, in C. It writes what the runtime's
// callbacks answer to the file named by ZDK_EXPORT_LOG, one line each, and chooses its fields and
// options by what ZDK_EXPORT_PLAN says: "xbase" exports AMOUNT and CUSTOMER of the table it listed
// to the output path that the runtime gives, "sheet" exports B, A and B again to a worksheet and
// runs a command.

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zdk/export_library.h"
#include "zdk/module.h"

namespace {

__attribute__((format(printf, 1, 2))) void Log(const char* format, ...) {
  const char* path = getenv("ZDK_EXPORT_LOG");
  if (!path) return;
  if (FILE* file = fopen(path, "a")) {
    va_list arguments;
    va_start(arguments, format);
    vfprintf(file, format, arguments);
    va_end(arguments);
    fputc('\n', file);
    fclose(file);
  }
}

// The table of the fields listed last, which the choices name.
char listedTable[VQEXP_TABLE_NAME_SIZE];

// Every field the list offers, then what the list says after its end.
void ListFields(const VqexpCallbackTable* callbacks) {
  char table[VQEXP_TABLE_NAME_SIZE];
  char field[VQEXP_FIELD_NAME_SIZE];
  char description[VQEXP_DESCRIPTION_SIZE];
  uint32_t identifier = 0;
  int32_t result = callbacks->getFirstField(table, field, description, &identifier);
  while (result == VQEXP_OK) {
    char line[VQEXP_TABLE_NAME_SIZE + VQEXP_FIELD_NAME_SIZE + 2];
    snprintf(line, sizeof line, "%s.%s", table, field);
    Log("field %s %ld", line, static_cast<long>(identifier));
    memcpy(listedTable, table, sizeof listedTable);
    result = callbacks->getNextField(table, field, description, &identifier);
  }
  Log("end %ld", static_cast<long>(result));
  Log("after end %ld",
      static_cast<long>(callbacks->getNextField(table, field, description, &identifier)));
}

int32_t Plan(int32_t handle, const VqexpCallbackTable* callbacks, const char* outputPath) {
  const char* plan = getenv("ZDK_EXPORT_PLAN");
  if (!plan) return 0;
  Log("bad handle %ld", static_cast<long>(callbacks->setFieldOptions(30, 0)));
  Log("no field chosen %ld", static_cast<long>(callbacks->doExport(handle)));
  if (strcmp(plan, "xbase") == 0) {
    callbacks->setFieldOptions(handle, VQEXP_FIELDS_TEXT | VQEXP_FIELDS_NUMBER);
    ListFields(callbacks);
    callbacks->setExportOptions(handle,
                                VQEXP_KIND_XBASE | VQEXP_KIND_WORKSHEET | VQEXP_SELECTED_FIELDS);
    const char* table = listedTable;
    callbacks->setFirstField(handle, table, "AMOUNT", 0, 0, VQEXP_SELECTION(VQEXP_SELECT_FIELD, 0));
    Log("unknown field %ld",
        static_cast<long>(callbacks->setNextField(handle, table, "NOSUCH", 0, 0, 10)));
    callbacks->setNextField(handle, table, "CUSTOMER", 0, 0, VQEXP_SELECT_FIELD);
    callbacks->setOutputFile(handle, outputPath);
  } else if (strcmp(plan, "text") == 0) {
    ListFields(callbacks);
    callbacks->setExportOptions(handle, VQEXP_KIND_TEXT | VQEXP_SELECTED_FIELDS);
    callbacks->setFirstField(handle, listedTable, "CUSTOMER", 0, 0, VQEXP_SELECT_FIELD);
    callbacks->setNextField(handle, listedTable, "AMOUNT", 0, 0, VQEXP_SELECT_FIELD);
    callbacks->setOutputFile(handle, outputPath);
  } else if (strcmp(plan, "summary") == 0) {
    ListFields(callbacks);
    callbacks->setExportOptions(handle, VQEXP_KIND_XBASE | VQEXP_SUMMARY);
    callbacks->setFirstField(handle, listedTable, "REGION", 0, 0, VQEXP_SELECT_FIELD);
    callbacks->setNextField(handle, listedTable, "AMOUNT", 0, 0, VQEXP_SELECTION(1, 0));
    callbacks->setNextField(handle, listedTable, "AMOUNT", 0, 0, VQEXP_SELECTION(0, 0));
    callbacks->setOutputFile(handle, outputPath[0] != '\0' ? outputPath : "summary.dbf");
  } else {
    callbacks->setFieldOptions(handle, VQEXP_FIELDS_NUMBER);
    ListFields(callbacks);
    char info[VQEXP_FIELD_INFO_SIZE];
    const int32_t known = callbacks->getFieldInfo("", "A", 0, 0, info, 0);
    Log("info %ld %s", static_cast<long>(known), info);
    const int32_t unknown = callbacks->getFieldInfo("", "A", 0, 7, info, 0);
    Log("info %ld [%s]", static_cast<long>(unknown), info);
    callbacks->setExportOptions(handle, VQEXP_KIND_WORKSHEET | VQEXP_SELECTED_FIELDS);
    callbacks->setFirstField(handle, "", "B", 0, 0, VQEXP_SELECT_FIELD);
    callbacks->setNextField(handle, "", "A", 0, 0, VQEXP_SELECT_FIELD);
    callbacks->setNextField(handle, "", "B", 0, 0, VQEXP_SELECT_FIELD);
    Log("no output file %ld", static_cast<long>(callbacks->doExport(handle)));
    callbacks->setOutputFile(handle, "chosen.wks");
    callbacks->setCommand(handle, getenv("ZDK_EXPORT_COMMAND"), 1);
    const char data[] = "kept";
    callbacks->setOpaqueData(handle, 4, data);
    int32_t length = 0;
    const void* kept = nullptr;
    callbacks->getOpaqueData(handle, &length, &kept);
    Log("opaque %.*s", static_cast<int>(length), kept ? static_cast<const char*>(kept) : "");
  }
  const int32_t result = callbacks->doExport(handle);
  Log("export %ld", static_cast<long>(result));
  return result;
}

}  // namespace

ZDK_EXPORT int32_t VQEXP_RuntimeEntry(int32_t handle, void*, void*,
                                      const VqexpCallbackTable* callbacks, int32_t count,
                                      const char* typeName, int32_t toFile, const char*,
                                      const char* outputPath) {
  Log("runtime %s %ld", typeName, static_cast<long>(toFile));
  Log("callbacks %ld", static_cast<long>(count));
  return Plan(handle, callbacks, outputPath);
}

ZDK_EXPORT int32_t VQEXP_InteractiveEntry(int32_t handle, void*, void*,
                                          const VqexpCallbackTable* callbacks, int32_t,
                                          const char* typeName) {
  Log("interactive %s %ld", typeName, static_cast<long>(handle));
  return Plan(handle, callbacks, "");
}

// As the interface library for programs: it would start the program, and only says so here.
ZDK_EXPORT int32_t CODE_InteractiveEntry(int32_t handle, void*, void*, const VqexpCallbackTable*,
                                         int32_t, const char* typeName, const char* programPath) {
  Log("program %s %ld", typeName, static_cast<long>(handle));
  Log("path %s", programPath);
  return 0;
}
