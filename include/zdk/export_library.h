/* The export-library interface: what an outside export library (an export type) exports, and the
 * table of callbacks through which it chooses fields, options and an output file and has the
 * runtime export them. A library exports VQEXP_InteractiveEntry for the export dialog and
 * VQEXP_RuntimeEntry for unattended runs; an export type that is a program is served through the
 * interface library CODEDLL, which exports CODE_InteractiveEntry. All of it is C.
 *
 * The handle of every callback is the export type's own, as the entry point received it. The
 * callbacks may be called only while the entry point runs. */

#ifndef ZDK_EXPORT_LIBRARY_H
#define ZDK_EXPORT_LIBRARY_H

#include <stdint.h>

/* Results of the callbacks. */
enum VqexpResult {
  VQEXP_OK = 0,
  VQEXP_END = 1, /* the end of the list of fields */
  VQEXP_NULL_ARGUMENT = 1001,
  VQEXP_NO_MEMORY = 1002,
  VQEXP_NOTHING_TO_DO = 1003, /* no field, no output file, no list */
  VQEXP_NOT_FOUND = 1004,     /* or the export failed */
  VQEXP_BAD_HANDLE = 1005
};

/* Field options: which kinds of field the list offers. */
#define VQEXP_FIELDS_TEXT 0x01u
#define VQEXP_FIELDS_MEMO 0x02u
#define VQEXP_FIELDS_NUMBER 0x04u
#define VQEXP_FIELDS_LOGICAL 0x08u
#define VQEXP_FIELDS_DATE 0x10u

/* Export options: the kind in the low byte (xBase wins over the worksheet), the way above it. */
#define VQEXP_KIND_TEXT 0x01u
#define VQEXP_KIND_WORKSHEET 0x02u
#define VQEXP_KIND_XBASE 0x04u
#define VQEXP_SELECTED_FIELDS 0x10000u
#define VQEXP_SUMMARY 0x20000u

/* A selection: the kind in the low word, the level (0) in the high one. Kinds 0 to 6 are totals
 * of the field: count, sum, average, minimum, maximum, deviation, variance. */
#define VQEXP_SELECT_FIELD 10u
#define VQEXP_SELECTION(kind, level) ((uint32_t)(kind) | (uint32_t)(level) << 16)

/* The sizes of the buffers that the list of fields fills, with their terminating zero. */
#define VQEXP_TABLE_NAME_SIZE 16
#define VQEXP_FIELD_NAME_SIZE 100
#define VQEXP_DESCRIPTION_SIZE 256
#define VQEXP_FIELD_INFO_SIZE 64

#define VQEXP_CALLBACK_COUNT 13

typedef int32_t VqexpSetOptions(int32_t handle, uint32_t options);
typedef int32_t VqexpGetField(char* table, char* field, char* description, uint32_t* identifier);
typedef int32_t VqexpSetField(int32_t handle, const char* table, const char* field,
                              uint32_t unused1, uint32_t unused2, uint32_t selection);
typedef int32_t VqexpSetText(int32_t handle, const char* text);
typedef int32_t VqexpSetCommand(int32_t handle, const char* command, int32_t show);
typedef int32_t VqexpSetOpaqueData(int32_t handle, int32_t length, const void* data);
typedef int32_t VqexpGetOpaqueData(int32_t handle, int32_t* length, const void** data);
typedef int32_t VqexpSetState(int32_t handle, int32_t state, int32_t enabled);
typedef int32_t VqexpDoExport(int32_t handle);
typedef int32_t VqexpGetFieldInfo(const char* table, const char* field, uint32_t unused,
                                  uint32_t identifier, char* text, int32_t unusedWord);

/* In this slot order. */
typedef struct VqexpCallbackTable {
  VqexpSetOptions* setFieldOptions;
  VqexpSetOptions* setExportOptions;
  VqexpGetField* getFirstField;
  VqexpGetField* getNextField;
  VqexpSetField* setFirstField;
  VqexpSetField* setNextField;
  VqexpSetText* setOutputFile;
  VqexpSetCommand* setCommand;
  VqexpSetOpaqueData* setOpaqueData;
  VqexpGetOpaqueData* getOpaqueData;
  VqexpSetState* setState;
  VqexpDoExport* doExport;
  VqexpGetFieldInfo* getFieldInfo;
} VqexpCallbackTable;

/* `window` is the export dialog or the main window, `instance` the runtime; neither is to be
 * kept. The result is the library's own. */
typedef int32_t VqexpInteractiveEntry(int32_t handle, void* window, void* instance,
                                      const VqexpCallbackTable* callbacks, int32_t count,
                                      const char* typeName);
typedef int32_t VqexpRuntimeEntry(int32_t handle, void* window, void* instance,
                                  const VqexpCallbackTable* callbacks, int32_t count,
                                  const char* typeName, int32_t toFile, const char* empty,
                                  const char* outputPath);
typedef int32_t CodeInteractiveEntry(int32_t handle, void* window, void* instance,
                                     const VqexpCallbackTable* callbacks, int32_t count,
                                     const char* typeName, const char* programPath);

#define VQEXP_INTERACTIVE_ENTRY "VQEXP_InteractiveEntry"
#define VQEXP_RUNTIME_ENTRY "VQEXP_RuntimeEntry"
#define CODE_INTERACTIVE_ENTRY "CODE_InteractiveEntry"

#endif
