// VQDBFX, the export driver that writes a report's exported records as a dBASE III table: its
// descriptor and its three operations by ordinal.
//
// The file is a 32-byte header, a 32-byte descriptor per column, the byte 0x0D, and then the
// records, each a blank (not deleted) followed by the columns' texts. Finished records are held in
// the record buffer and written in one piece; the header's record count is rewritten after each
// piece, so that it never counts a record that is not on disk. There is no end-of-file byte.

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "drivers/export/export_module.h"
#include "drivers/export/xbase/xbase_number.h"
#include "platform/os/clock.h"
#include "platform/os/code_page.h"
#include "platform/os/file.h"

namespace {

using namespace zdk;
using namespace zdk::export_driver;
using export_operation::Context;

constexpr std::uint8_t kVersion = 0x03;
constexpr std::uint8_t kHeaderEnd = 0x0D;
constexpr char kNotDeleted = ' ';
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kRecordCountOffset = 4;
constexpr std::size_t kNameSize = 10;
constexpr int kMaxLength = 254;
constexpr int kMaxDecimals = 15;
constexpr int kDateLength = 8;
constexpr std::size_t kHeldBytes = 64 * 1024;  // finished records held back before a write
constexpr char kHardBlank = '\xB7';

// Offsets in a descriptor.
constexpr int kTypeAt = 11;
constexpr int kLengthAt = 16;
constexpr int kDecimalsAt = 17;

XbasePrivate& Own(Context context) { return context->own.xbase; }

std::uint16_t HeaderWord(const XbasePrivate& own, int at) {
  return static_cast<std::uint16_t>(own.header[at] | own.header[at + 1] << 8);
}
int RecordLength(const XbasePrivate& own) { return HeaderWord(own, 10); }
std::uint32_t RecordCount(const XbasePrivate& own) {
  return own.header[4] | own.header[5] << 8 | own.header[6] << 16 |
         static_cast<std::uint32_t>(own.header[7]) << 24;
}

// At most ten characters; anything but a letter or a digit becomes '_'. Nothing when the name then
// begins with '_', which no xBase reader accepts.
std::string SanitisedName(const char* name) {
  std::string out(name ? std::string_view(name).substr(0, kNameSize) : std::string_view());
  for (char& c : out) {
    if (!os::IsCharAlpha(c) && !(c >= '0' && c <= '9')) c = '_';
  }
  if (out.empty() || out[0] == '_') return {};
  return out;
}

std::string_view DescriptorName(const XbaseFieldDescriptor& descriptor) {
  const auto* bytes = reinterpret_cast<const char*>(descriptor.bytes);
  return {bytes, strnlen(bytes, kNameSize)};
}

// Whether a column before `count` already has this name.
bool NameTaken(const XbasePrivate& own, int count, std::string_view name) {
  return std::any_of(own.descriptors, own.descriptors + count, [&](const XbaseFieldDescriptor& d) {
    return SameNameNoCase(DescriptorName(d), name);
  });
}

void ReleaseBuffers(Context context) {
  delete[] context->buffer;
  context->buffer = nullptr;
  delete[] Own(context).descriptors;
  Own(context).descriptors = nullptr;
  delete[] Own(context).columnFields;
  Own(context).columnFields = nullptr;
}

// Fields that were dropped at creation, because their names were taken or unusable, are known by
// not being the field of any column, wherever they come in the record.
template <typename Private>
bool IsColumnField(const Private& own, int count, ExportFieldHandle field) {
  return std::find(own.columnFields, own.columnFields + count, field) != own.columnFields + count;
}

int ColumnLength(char type, int width, int decimals) {
  int length = std::clamp(width, 0, kMaxLength);
  if (type == 'N' && decimals > 0) length = std::max(length + 1, decimals + 2);
  if (type == 'L') length = 1;
  if (type == 'D') length = kDateLength;
  return length;
}

void FillHeader(XbasePrivate& own, int fieldCount, int recordLength) {
  const CalendarDate today = os::GetTodayDate();
  std::memset(own.header, 0, sizeof own.header);
  own.header[0] = kVersion;
  own.header[1] = static_cast<std::uint8_t>(today.year - 1900);
  own.header[2] = static_cast<std::uint8_t>(today.month);
  own.header[3] = static_cast<std::uint8_t>(today.day);
  const int headerLength = fieldCount * kDescriptorSize + kHeaderSize + 1;
  own.header[8] = static_cast<std::uint8_t>(headerLength & 0xFF);
  own.header[9] = static_cast<std::uint8_t>(headerLength >> 8);
  own.header[10] = static_cast<std::uint8_t>(recordLength & 0xFF);
  own.header[11] = static_cast<std::uint8_t>(recordLength >> 8);
}

// Writes the records held back, then the count of all records written.
bool WriteHeldRecords(Context context) {
  XbasePrivate& own = Own(context);
  if (own.heldRecords == 0) return true;
  const std::size_t bytes = static_cast<std::size_t>(RecordLength(own)) * own.heldRecords;
  // The current record is built after the held ones; only whole records go.
  if (!context->file->WriteAt(context->file->Size(), {context->buffer, bytes})) return false;
  own.heldRecords = 0;
  std::uint8_t count[4];
  PutU32(count, RecordCount(own));
  return context->file->WriteAt(kRecordCountOffset,
                                {reinterpret_cast<const char*>(count), sizeof count});
}

char* CurrentRecord(Context context) {
  const XbasePrivate& own = Own(context);
  return context->buffer + static_cast<std::size_t>(RecordLength(own)) * own.heldRecords;
}

void StartRecord(Context context) {
  char* record = CurrentRecord(context);
  record[0] = kNotDeleted;
  context->fieldIndex = 0;
  context->blankCount = 0;
}

int CreateFile(Context context, const ExportFieldHandle* fields, ExportGoodField good,
               ExportGetFieldInfo info) {
  ReleaseBuffers(context);
  delete context->file;
  context->file = nullptr;
  context->fieldIndex = context->blankCount = context->fieldCount = 0;
  XbasePrivate& own = Own(context);
  own = {};

  int goodCount = 0;
  for (const ExportFieldHandle* field = fields; *field; ++field) goodCount += good(*field) != 0;
  if (goodCount == 0) return Fail(context, ExportStatus::NoField);

  os::File file = os::File::Create(context->path);
  if (!file) return Fail(context, ExportStatus::CannotCreate);
  context->file = new (std::nothrow) os::File(std::move(file));
  own.descriptors = new (std::nothrow) XbaseFieldDescriptor[goodCount]();
  own.columnFields = new (std::nothrow) ExportFieldHandle[goodCount]();
  if (!context->file || !own.descriptors || !own.columnFields) {
    return Fail(context, ExportStatus::NoMemory);
  }

  int count = 0;
  int recordLength = 1;
  for (const ExportFieldHandle* field = fields; *field; ++field) {
    if (!good(*field)) continue;
    ExportFieldInfo fieldInfo;
    info(*field, &fieldInfo);
    const std::string name = SanitisedName(fieldInfo.name);
    if (name.empty() || NameTaken(own, count, name)) continue;
    own.columnFields[count] = *field;
    std::uint8_t* bytes = own.descriptors[count++].bytes;
    for (std::size_t i = 0; i < name.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(AsciiUpper(name[i]));
    const int length = ColumnLength(fieldInfo.type, fieldInfo.width, fieldInfo.decimals);
    bytes[kTypeAt] = static_cast<std::uint8_t>(fieldInfo.type);
    bytes[kLengthAt] = static_cast<std::uint8_t>(length);
    bytes[kDecimalsAt] =
        static_cast<std::uint8_t>(std::clamp<int>(fieldInfo.decimals, 0, kMaxDecimals));
    recordLength += length;
  }
  // A table whose every name was unusable would have no column at all.
  if (count == 0) return Fail(context, ExportStatus::NoField);
  // Both lengths are 16-bit words of the header.
  if (count * kDescriptorSize + kHeaderSize + 1 > UINT16_MAX || recordLength > UINT16_MAX) {
    return Fail(context, ExportStatus::WriteFailed);
  }
  context->fieldCount = static_cast<std::int16_t>(count);
  FillHeader(own, count, recordLength);
  own.headerEnd = kHeaderEnd;

  std::string head(reinterpret_cast<const char*>(own.header), kHeaderSize);
  for (int i = 0; i < count; ++i) {
    head.append(reinterpret_cast<const char*>(own.descriptors[i].bytes), kDescriptorSize);
  }
  head.push_back(static_cast<char>(own.headerEnd));
  if (!context->file->WriteAt(0, head)) return Fail(context, ExportStatus::WriteFailed);

  own.bufferRecords =
      static_cast<std::uint32_t>(std::max<std::size_t>(kHeldBytes / recordLength, 1));
  context->buffer = new (std::nothrow) char[std::size_t{own.bufferRecords} * recordLength + 1]();
  if (!context->buffer) return Fail(context, ExportStatus::NoMemory);
  StartRecord(context);
  context->status = ExportStatus::Created;
  return 1;
}

// As "%0*d" writes a number of a calendar date, which is never negative: into `digits` places.
char* WriteDigits(char* out, int number, int digits) {
  char* end = out + digits;
  for (char* at = end; at != out; number /= 10) *--at = static_cast<char>('0' + number % 10);
  return end;
}

// The column types that the table can hold; a field of any other type fails the store, empty or
// not.
bool IsWritableType(char type) { return type == 'C' || type == 'D' || type == 'L' || type == 'N'; }

// Fills the column's place in the record with the text of a field that is not empty, for a
// writable type. Written in place: a record is stored for every record of the report.
void WriteFieldText(char type, const ExportValue& value, int decimals, std::span<char> column) {
  switch (type) {
    case 'C': {
      const std::string_view text =
          value.text ? std::string_view(value.text).substr(0, column.size()) : std::string_view();
      char* end = std::replace_copy(text.begin(), text.end(), column.data(), kHardBlank, ' ');
      std::fill(end, column.data() + column.size(), ' ');
      return;
    }
    case 'D': {
      // The column has exactly the eight places of the date.
      if (!IsCalendarDay(value.date)) {
        std::fill(column.begin(), column.end(), ' ');
        return;
      }
      const CalendarDate date = DayNumberToDate(value.date);
      char* out = WriteDigits(column.data(), date.year, 4);
      out = WriteDigits(out, date.month, 2);
      WriteDigits(out, date.day, 2);
      return;
    }
    case 'L':
      column[0] = value.logical != 0 ? 'T' : 'F';
      return;
    default:
      xbase_driver::WriteNumberText(column, value.number, decimals);
      return;
  }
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
  XbasePrivate& own = Own(context);
  if (context->fieldIndex >= context->fieldCount) return Fail(context, ExportStatus::WrongState);

  const std::uint8_t* descriptor = own.descriptors[context->fieldIndex].bytes;
  const char type = static_cast<char>(descriptor[kTypeAt]);
  // The record's texts follow its deletion mark, column after column.
  int offset = 1;
  for (int i = 0; i < context->fieldIndex; ++i) offset += own.descriptors[i].bytes[kLengthAt];
  const std::span<char> column(CurrentRecord(context) + offset, descriptor[kLengthAt]);
  bool empty = false;
  if (error != 0) {
    std::fill(column.begin(), column.end(), '*');
  } else {
    empty = noValue ? noValue(field, value) != 0 : true;
    if (!IsWritableType(type)) return Fail(context, ExportStatus::BadType);
    // A logical column always says T or F.
    if (empty && type != 'L') {
      std::fill(column.begin(), column.end(), ' ');
    } else {
      WriteFieldText(type, empty ? ExportValue{} : *value, descriptor[kDecimalsAt], column);
    }
  }
  context->fieldIndex += 1;
  context->blankCount += empty;
  if (context->fieldIndex < context->fieldCount) return 1;

  context->status = ExportStatus::WritingRecord;
  if (context->blankCount < context->fieldCount) {
    own.heldRecords += 1;
    PutU32(own.header + kRecordCountOffset, RecordCount(own) + 1);
    if (own.heldRecords == own.bufferRecords && !WriteHeldRecords(context)) {
      return Fail(context, ExportStatus::WriteFailed);
    }
  }
  StartRecord(context);
  context->status = ExportStatus::RecordDone;
  return 1;
}

// The header is not rewritten beyond its count, which the held records bring up to date.
int CloseFile(Context context) {
  bool written = true;
  if (context->file) {
    if (context->buffer) written = WriteHeldRecords(context);
    written = context->file->Close() && written;
    delete context->file;
    context->file = nullptr;
  }
  ReleaseBuffers(context);
  context->status = written ? ExportStatus::Closed : ExportStatus::WriteFailed;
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

ZDK_EXPORT int PD_DBFX_CREATEFILE(Context context, const ExportFieldHandle* fields,
                                  ExportGoodField good, ExportGetFieldInfo info) {
  return CreateFile(context, fields, good, info);
}
ZDK_EXPORT int PD_DBFX_STOREFIELD(Context context, ExportFieldHandle field,
                                  const ExportValue* value, const char* name, int error,
                                  ExportGoodField good, ExportNoValue noValue) {
  return StoreField(context, field, value, name, error, good, noValue);
}
ZDK_EXPORT int PD_DBFX_CLOSEFILE(Context context) { return CloseFile(context); }
