// The contract between the runtime and its export drivers, VQDBFX (xBase tables) and VQWKSX
// (worksheets): three operations by ordinal, the context that goes with them, and the callbacks
// through which the runtime says which fields are exported, what they are and when a value is
// empty.
//
// The runtime owns one context for the run and writes the output path into it before it creates
// the file; the driver keeps everything else in it. The status word says how far the driver got,
// and why it stopped when an operation fails.

#pragma once

#include <cstdint>

#include "zdk/module.h"

namespace zdk {

namespace os {
class File;
}  // namespace os

constexpr int kExportPathSize = 261;

// Status words, shared by both drivers.
enum class ExportStatus : std::int16_t {
  None = 0,
  NoField = 1,       // no field passed the good-field callback
  CannotCreate = 2,  // the output file cannot be created
  NoMemory = 3,
  WriteFailed = 4,    // a write or a seek failed, or the file cannot hold another row
  Created = 5,        // no record yet
  WrongState = 6,     // an operation came when the state did not allow it
  Storing = 7,        // fields of a record are coming
  BadType = 8,        // a field's type letter cannot be written (xBase)
  WritingRecord = 9,  // a complete record is going to the file
  RecordDone = 10,    // ready for the next record
  Closed = 11,        // and every byte reached the file
};

// What the field-info callback tells about a field. `name` points into the runtime's field.
struct ExportFieldInfo {
  const char* name = nullptr;
  char type = 'C';  // 'N' number, 'L' logical, 'D' date, 'M' memo, 'C' anything else
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  std::int16_t sheetFormat = 0;  // how the worksheet shows it, 0 for its default; 0 for xBase
};

// A field's value as the runtime hands it over: only the member of the field's type is read.
struct ExportValue {
  double number = 0;
  std::int32_t date = 0;       // a day number
  std::uint8_t logical = 0;    // nonzero for true
  const char* text = nullptr;  // zero-terminated ANSI text; never null for a text field
};

// A field is the runtime's own object; drivers only hand it back to the callbacks, and know a
// field that they dropped at creation by it.
using ExportFieldHandle = const void*;

// Nonzero when the field is exported.
using ExportGoodField = int (*)(ExportFieldHandle field);
// Describes the field; always 1.
using ExportGetFieldInfo = int (*)(ExportFieldHandle field, ExportFieldInfo* info);
// Nonzero when the value counts as empty.
using ExportNoValue = int (*)(ExportFieldHandle field, const ExportValue* value);

// One column of an xBase table as its file describes it.
struct XbaseFieldDescriptor {
  std::uint8_t bytes[32];
};

// One column of a worksheet.
struct WorksheetColumn {
  char name[44];  // in the worksheet's character set, zero-terminated
  char type;
  std::uint8_t width;
  std::uint8_t decimals;
  std::uint8_t columnWidth;
  std::uint8_t sheetFormat;
};

// The xBase driver may hold finished records back and write them in one piece: the header's count
// on disk then never exceeds the records on disk.
struct XbasePrivate {
  std::uint8_t header[32];  // the file's header, as it is laid out there
  XbaseFieldDescriptor* descriptors;
  ExportFieldHandle* columnFields;  // the field of each column
  std::uint8_t headerEnd;           // 0x0D
  std::uint32_t heldRecords;        // finished records in the buffer, not yet written
  std::uint32_t bufferRecords;      // how many records the buffer holds
};

struct WorksheetPrivate {
  std::uint32_t capacity;  // of the write buffer
  std::uint16_t used;      // bytes of it in use
  std::uint16_t column;    // of the cell that comes next
  std::uint16_t lastColumn;
  std::uint16_t dataRows;    // rows of records written
  std::uint16_t currentRow;  // of the row being built
  WorksheetColumn* columns;
  ExportFieldHandle* columnFields;  // the field of each column
};

// The members keep their order and their widths; pointers and the file are native. Counters are
// those of the file formats, which index rows and columns with 16 bits.
struct ExportContext {
  char path[kExportPathSize] = {};
  std::int16_t fieldIndex = 0;  // of the next field of the current record
  std::int16_t blankCount = 0;  // empty fields of the current record
  os::File* file = nullptr;     // null while no file is open
  std::int16_t fieldCount = 0;  // columns
  char* buffer = nullptr;       // xBase: the record; worksheet: the bytes of the row
  ExportStatus status = ExportStatus::None;
  union {
    XbasePrivate xbase;
    WorksheetPrivate worksheet;
  } own = {};
};

namespace export_operation {

using Context = ExportContext*;

// 1 when the file is created, with status 5; 0 when not, and the status says why. `fields` ends
// with a null handle.
constexpr Ordinal<int(Context, const ExportFieldHandle* fields, ExportGoodField good,
                      ExportGetFieldInfo info)>
    CREATEFILE{1};
// 1 when the field is stored or skipped; 0 when it failed. `error` is 0, or which error the value
// has (1 any, 2 no value available). A null `noValue` makes every value of the call empty.
constexpr Ordinal<int(Context, ExportFieldHandle field, const ExportValue* value, const char* name,
                      int error, ExportGoodField good, ExportNoValue noValue)>
    STOREFIELD{2};
// Closes the file; always 0. The status then says whether the last writes reached the file.
constexpr Ordinal<int(Context)> CLOSEFILE{3};
// The module's exit procedure: no work, and 1.
constexpr Ordinal<int(int)> WEP{4};

}  // namespace export_operation
}  // namespace zdk
