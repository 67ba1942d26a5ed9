// VQWKSX, the export driver that writes a report's exported records as a worksheet of the first
// 1-2-3 file format: its descriptor and its three operations by ordinal.
//
// The file is a stream of records, each a 16-bit opcode, a 16-bit length and its data. Row 0 holds
// the column names; each exported record that is not wholly empty becomes the next row, numbers
// and dates as number cells with a cell format, everything else as a label. Each row is collected
// in the write buffer and written in one piece. Closing adds the end record and rewrites the range
// that the prologue left empty.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "drivers/export/export_module.h"
#include "drivers/export/worksheet/lics.h"
#include "platform/os/file.h"

namespace {

using namespace zdk;
using namespace zdk::export_driver;
using export_operation::Context;

// Opcodes of the records.
constexpr unsigned kEndOfFile = 0x0001;
constexpr unsigned kRange = 0x0006;
constexpr unsigned kColumnWidth = 0x0008;
constexpr unsigned kNumberCell = 0x000E;
constexpr unsigned kLabelCell = 0x000F;
constexpr unsigned kHiddenColumns = 0x0064;

// Beginning of file, an empty range and the window, as every file starts.
constexpr unsigned char kPrologue[] = {
    0x00, 0x00, 0x02, 0x00, 0x04, 0x04, 0x06, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8F, 0x00,
    0x09, 0x00, 0x08, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00};
constexpr int kRangeRecordAt = 6;
constexpr int kHiddenColumnsSize = 32;

constexpr std::size_t kMaxNameLength = 43;
constexpr int kMaxWidth = 240;
constexpr int kDateWidth = 10;
constexpr unsigned char kLabelFormat = 0xFF;
constexpr char kLeftLabel = '\x27';
constexpr char kRightLabel = '\x22';
constexpr int kLabelOverhead = 11;   // record head, format, column, row, prefix and the zero
constexpr int kNumberCellSize = 17;  // record head and 13 bytes of data
constexpr int kHeaderOverhead = 90;
constexpr int kColumnOverhead = 7;
constexpr char kHardBlank = '\xB7';

// Day numbers of 1 March 1900 and the serials around it: the worksheet counts a 29 February 1900,
// so dates from 1 March on are one further than their days.
constexpr std::int32_t kFirstMarch1900 = 109572;
constexpr std::int32_t kSerialOffsetBefore = 109512;
constexpr std::int32_t kSerialOffsetFrom = 109511;

WorksheetPrivate& Own(Context context) { return context->own.worksheet; }

bool IsLabelColumn(char type) { return type != 'N' && type != 'D' && type != 'L'; }

std::string ColumnName(const char* name) {
  return worksheet_driver::AnsiToLics(name ? std::string_view(name).substr(0, kMaxNameLength)
                                           : std::string_view());
}

// Whether a column before `count` already has this name.
bool NameTaken(const WorksheetPrivate& own, int count, std::string_view name) {
  return std::any_of(own.columns, own.columns + count,
                     [&](const WorksheetColumn& c) { return SameNameNoCase(c.name, name); });
}

unsigned char CellFormat(const WorksheetColumn& column) {
  const int decimals = column.decimals % 16;
  if (column.type == 'D') {
    switch (column.sheetFormat) {
      case 7:
        return 0xF3;
      case 8:
        return 0xF4;
      case 10:
        return 0xF9;
      case 11:
        return 0xFA;
      default:
        return 0xF2;
    }
  }
  switch (column.sheetFormat) {
    case 1:
      return static_cast<unsigned char>(0x90 + decimals);  // scientific
    case 2:
      return 0xF1;  // general
    case 3:
      return static_cast<unsigned char>(0xB0 + decimals);  // percent
    case 5:
      return static_cast<unsigned char>(0xA0 + decimals);  // currency
    case 6:
      return static_cast<unsigned char>(0xC0 + decimals);  // comma
    default:
      return static_cast<unsigned char>(0x80 + decimals);  // fixed
  }
}

void PutRecordHead(std::string& out, unsigned opcode, std::size_t length) {
  PutU16(out, opcode);
  PutU16(out, static_cast<unsigned>(length));
}

void PutLabel(std::string& out, unsigned column, unsigned row, char prefix, std::string_view text) {
  PutRecordHead(out, kLabelCell, text.size() + 7);
  out.push_back(static_cast<char>(kLabelFormat));
  PutU16(out, column);
  PutU16(out, row);
  out.push_back(prefix);
  out.append(text);
  out.push_back('\0');
}

void PutNumber(std::string& out, unsigned char format, unsigned column, unsigned row,
               double value) {
  PutRecordHead(out, kNumberCell, 13);
  out.push_back(static_cast<char>(format));
  PutU16(out, column);
  PutU16(out, row);
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);  // both little-endian IEEE doubles
  out.append(bytes, sizeof bytes);
}

void ReleaseBuffers(Context context) {
  delete[] context->buffer;
  context->buffer = nullptr;
  delete[] Own(context).columns;
  Own(context).columns = nullptr;
  delete[] Own(context).columnFields;
  Own(context).columnFields = nullptr;
}

// Fields that were dropped at creation, because their names were taken or unusable, are known by
// not being the field of any column, wherever they come in the record.
template <typename Private>
bool IsColumnField(const Private& own, int count, ExportFieldHandle field) {
  return std::find(own.columnFields, own.columnFields + count, field) != own.columnFields + count;
}

// Appends the bytes of the row to the write buffer, refusing what exceeds its capacity.
bool Append(Context context, std::string_view bytes) {
  WorksheetPrivate& own = Own(context);
  if (own.used + bytes.size() > own.capacity) return false;
  std::memcpy(context->buffer + own.used, bytes.data(), bytes.size());
  own.used = static_cast<std::uint16_t>(own.used + bytes.size());
  return true;
}

bool AllocateBuffer(Context context, std::size_t capacity) {
  delete[] context->buffer;
  context->buffer = new (std::nothrow) char[capacity];
  Own(context).capacity = static_cast<std::uint32_t>(capacity);
  Own(context).used = 0;
  return context->buffer != nullptr;
}

bool WriteBuffer(Context context) {
  WorksheetPrivate& own = Own(context);
  const bool written = context->file->WriteAt(context->file->Size(), {context->buffer, own.used});
  own.used = 0;
  return written;
}

int CreateFile(Context context, const ExportFieldHandle* fields, ExportGoodField good,
               ExportGetFieldInfo info) {
  ReleaseBuffers(context);
  delete context->file;
  context->file = nullptr;
  context->fieldIndex = context->blankCount = context->fieldCount = 0;
  WorksheetPrivate& own = Own(context);
  own = {};

  int goodCount = 0;
  for (const ExportFieldHandle* field = fields; *field; ++field) goodCount += good(*field) != 0;
  if (goodCount == 0) return Fail(context, ExportStatus::NoField);

  os::File file = os::File::Create(context->path);
  if (!file) return Fail(context, ExportStatus::CannotCreate);
  context->file = new (std::nothrow) os::File(std::move(file));
  own.columns = new (std::nothrow) WorksheetColumn[goodCount]();
  own.columnFields = new (std::nothrow) ExportFieldHandle[goodCount]();
  if (!context->file || !own.columns || !own.columnFields) {
    return Fail(context, ExportStatus::NoMemory);
  }

  int count = 0;
  std::size_t headerCapacity = kHeaderOverhead;
  std::size_t rowCapacity = 0;
  for (const ExportFieldHandle* field = fields; *field; ++field) {
    if (!good(*field)) continue;
    ExportFieldInfo fieldInfo;
    info(*field, &fieldInfo);
    const std::string name = ColumnName(fieldInfo.name);
    if (NameTaken(own, count, name)) continue;
    own.columnFields[count] = *field;
    WorksheetColumn& column = own.columns[count++];
    std::memcpy(column.name, name.data(), name.size());
    column.type = fieldInfo.type;
    int width = std::clamp<int>(fieldInfo.width, 0, kMaxWidth);
    if (column.type == 'D') width = kDateWidth;
    if (column.type == 'L') width = 1;
    column.width = static_cast<std::uint8_t>(width);
    column.decimals = static_cast<std::uint8_t>(std::clamp<int>(fieldInfo.decimals, 0, UINT8_MAX));
    column.sheetFormat = static_cast<std::uint8_t>(fieldInfo.sheetFormat);
    const int shown = width + (column.type == 'N' && column.decimals > 0);
    column.columnWidth = static_cast<std::uint8_t>(
        std::min(std::max<int>(shown, static_cast<int>(name.size())) + 1, kMaxWidth));
    headerCapacity +=
        std::min<std::size_t>(name.size(), kMaxWidth) + kLabelOverhead + kColumnOverhead;
    // A label of any type is cut to its column's width, so the row always has room for it.
    rowCapacity += IsLabelColumn(column.type) ? width + kLabelOverhead : kNumberCellSize;
  }
  context->fieldCount = static_cast<std::int16_t>(count);
  if (!AllocateBuffer(context, headerCapacity)) return Fail(context, ExportStatus::NoMemory);
  context->status = ExportStatus::Storing;

  std::string header(reinterpret_cast<const char*>(kPrologue), sizeof kPrologue);
  for (int i = 0; i < count; ++i) {
    PutRecordHead(header, kColumnWidth, 3);
    PutU16(header, static_cast<unsigned>(i));
    header.push_back(static_cast<char>(own.columns[i].columnWidth));
  }
  PutRecordHead(header, kHiddenColumns, kHiddenColumnsSize);
  header.append(kHiddenColumnsSize, '\0');
  for (int i = 0; i < count; ++i) {
    const WorksheetColumn& column = own.columns[i];
    const std::string_view name(column.name);
    PutLabel(header, static_cast<unsigned>(i), 0, column.type == 'N' ? kRightLabel : kLeftLabel,
             name.substr(0, kMaxWidth - 1));
  }
  own.column = static_cast<std::uint16_t>(count);

  context->status = ExportStatus::WritingRecord;
  const bool written = Append(context, header) && WriteBuffer(context);
  own.currentRow = 1;
  own.lastColumn = static_cast<std::uint16_t>(own.column - 1);
  own.column = 0;
  context->fieldIndex = context->blankCount = 0;
  context->status = written ? ExportStatus::RecordDone : ExportStatus::WriteFailed;

  if (!AllocateBuffer(context, std::max<std::size_t>(rowCapacity, 1))) {
    return Fail(context, ExportStatus::NoMemory);
  }
  if (!written) return 0;
  context->status = ExportStatus::Created;
  return 1;
}

std::string LabelText(const char* text, int width) {
  std::string label(text ? std::string_view(text).substr(0, std::min(width, kMaxWidth - 1)) : "");
  std::replace(label.begin(), label.end(), kHardBlank, ' ');
  return label;
}

double DateSerial(std::int32_t day) {
  return day < kFirstMarch1900 ? day - kSerialOffsetBefore : day - kSerialOffsetFrom;
}

int StoreField(Context context, ExportFieldHandle field, const ExportValue* value, const char*,
               int error, ExportGoodField good, ExportNoValue noValue) {
  const ExportStatus status = context->status;
  if (status != ExportStatus::Created && status != ExportStatus::Storing &&
      status != ExportStatus::RecordDone) {
    return Fail(context, ExportStatus::WrongState);
  }
  // A field that is not exported, or was dropped at creation, changes nothing, not even the
  // state: the record may be complete already.
  if (!good(field)) return 1;
  if (!IsColumnField(Own(context), context->fieldCount, field)) return 1;
  context->status = ExportStatus::Storing;
  WorksheetPrivate& own = Own(context);
  if (context->fieldIndex >= context->fieldCount) return Fail(context, ExportStatus::WrongState);
  // The row index is a 16-bit word of every cell. Once the last index is written the count has
  // come round to 0, and a further row would overwrite the column names in a reader's eyes.
  if (own.currentRow == 0) return Fail(context, ExportStatus::WriteFailed);

  const WorksheetColumn& column = own.columns[context->fieldIndex];
  const unsigned at = own.column++;
  const unsigned row = own.currentRow;
  bool empty = false;
  std::string cell;
  if (error != 0) {
    const double infinity = std::numeric_limits<double>::infinity();
    PutNumber(cell, CellFormat(column), at, row, error == 2 ? -infinity : infinity);
  } else {
    empty = noValue ? noValue(field, value) != 0 : true;
    switch (column.type) {
      case 'D':
        PutNumber(cell, CellFormat(column), at, row, empty ? 0.0 : DateSerial(value->date));
        break;
      case 'N':
        PutNumber(cell, CellFormat(column), at, row, empty ? 0.0 : value->number);
        break;
      case 'L':
        PutNumber(cell, CellFormat(column), at, row, empty ? 0.0 : value->logical);
        break;
      default:
        PutLabel(cell, at, row, kLeftLabel, LabelText(empty ? nullptr : value->text, column.width));
        break;
    }
  }
  if (!Append(context, cell)) return Fail(context, ExportStatus::WriteFailed);
  context->fieldIndex += 1;
  context->blankCount += empty;
  if (context->fieldIndex < context->fieldCount) return 1;

  context->status = ExportStatus::WritingRecord;
  if (context->blankCount < context->fieldCount) {
    if (!WriteBuffer(context)) return Fail(context, ExportStatus::WriteFailed);
    own.currentRow = static_cast<std::uint16_t>(own.currentRow + 1);
    own.dataRows = static_cast<std::uint16_t>(own.dataRows + 1);
  }
  own.used = 0;
  own.column = 0;
  context->fieldIndex = context->blankCount = 0;
  context->status = ExportStatus::RecordDone;
  return 1;
}

// A file without data rows is finished too: its header row makes the whole range.
int CloseFile(Context context) {
  bool written = true;
  if (context->file) {
    const WorksheetPrivate& own = Own(context);
    if (context->status == ExportStatus::RecordDone || context->status == ExportStatus::Created) {
      std::string end;
      PutRecordHead(end, kEndOfFile, 0);
      std::string range;
      PutRecordHead(range, kRange, 8);
      PutU16(range, 0);
      PutU16(range, 0);
      PutU16(range, own.lastColumn);
      PutU16(range, (own.currentRow - 1u) & UINT16_MAX);
      written = context->file->WriteAt(context->file->Size(), end) &&
                context->file->WriteAt(kRangeRecordAt, range);
    }
    written = context->file->Close() && written;
    delete context->file;
    context->file = nullptr;
  }
  const bool failedBefore = context->status == ExportStatus::WriteFailed;
  ReleaseBuffers(context);
  context->status = written && !failedBefore ? ExportStatus::Closed : ExportStatus::WriteFailed;
  return 0;
}

EntryTable MakeEntries() {
  namespace op = export_operation;
  EntryTable table{};
  Publish(table, op::CREATEFILE, CreateFile);
  Publish(table, op::STOREFIELD, StoreField);
  Publish(table, op::CLOSEFILE, CloseFile);
  Publish(table, op::WEP, ExitProcedure);
  return table;
}

const EntryTable kEntries = MakeEntries();

}  // namespace

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {ZDK_MODULE_VERSION, kEntries.size(),
                                                   kEntries.data()};

ZDK_EXPORT int PD_WKSX_CREATEFILE(Context context, const ExportFieldHandle* fields,
                                  ExportGoodField good, ExportGetFieldInfo info) {
  return CreateFile(context, fields, good, info);
}
ZDK_EXPORT int PD_WKSX_STOREFIELD(Context context, ExportFieldHandle field,
                                  const ExportValue* value, const char* name, int error,
                                  ExportGoodField good, ExportNoValue noValue) {
  return StoreField(context, field, value, name, error, good, noValue);
}
ZDK_EXPORT int PD_WKSX_CLOSEFILE(Context context) { return CloseFile(context); }
