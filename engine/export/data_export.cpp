#include "engine/export/data_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/messages.h"
#include "base/numbers.h"
#include "platform/gui/cursor.h"
#include "platform/os/code_page.h"
#include "platform/os/file.h"
#include "platform/os/module.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr int kMaxExportedLine = 256;
constexpr std::size_t kXbaseCountOffset = 4;  // of the record count in a table's header

using StoreFieldEntry =
    decltype(std::declval<const PageDriver&>().ExportEntry(export_operation::STOREFIELD));

// The callbacks that the drivers call have no context argument, so the export that runs is the
// one thing they can find it through. It is set only while a driver is loaded.
struct ActiveExport {
  const Report& report;
  Band level;
};
const ActiveExport* activeExport = nullptr;

class ActiveExportScope {
 public:
  explicit ActiveExportScope(const ActiveExport& active) { activeExport = &active; }
  ActiveExportScope(const ActiveExportScope&) = delete;
  ~ActiveExportScope() { activeExport = nullptr; }
};

const FieldRecord& FieldOf(ExportFieldHandle field) {
  return *static_cast<const FieldRecord*>(static_cast<const ReportObject*>(field));
}

// The export driver is in the page driver's place while this lives; the print driver comes back
// however the export ends, after the driver has closed its file.
class ExportDriverSwap {
 public:
  ExportDriverSwap(PageDriver& driver, std::string_view module, ExportContext& context)
      : driver_(driver), context_(context) {
    os::Module exportDriver = os::Module::Load(module);
    if (!exportDriver) FatalError(Message::CannotLoadDriver);
    printDriver_ = driver.SwapModule(std::move(exportDriver));
    driver_.holdsExportDriver = true;
  }
  ExportDriverSwap(const ExportDriverSwap&) = delete;
  ~ExportDriverSwap() {
    if (context_.file || context_.buffer) Close();
    driver_.holdsExportDriver = false;
    driver_.SwapModule(std::move(printDriver_));
  }

  void Close() {
    if (const auto close = driver_.ExportEntry(export_operation::CLOSEFILE)) close(&context_);
  }

 private:
  PageDriver& driver_;
  ExportContext& context_;
  os::Module printDriver_;
};

// The value that a band shows: footers show the record before, as they print once it changed.
const FieldValue& BandValue(const FieldRecord& field, Band band) {
  if (IsGroupFooter(band) || band == Band::ReportFooter) return field.PreviousValue();
  return field.CurrentValue();
}

ExportValue ValueForDriver(const FieldValue& value) {
  return {.number = value.number,
          .date = value.date,
          .logical = static_cast<std::uint8_t>(value.logical ? 1 : 0),
          .text = value.text.c_str()};
}

// The driver's error code for a value's no-value bits. The worksheet tells a value that is not
// available from any other fault.
int ErrorCode(NoValueBits bits, ExportKind kind) {
  if (!bits.Any()) return 0;
  if (kind == ExportKind::Worksheet && bits == NoValueBits(NoValue::Unavailable)) return 2;
  return 1;
}

// The record-by-record side of the run: the exported band goes to the driver line by line, and
// every other band is left out.
class ExportBands final : public RunBands {
 public:
  ExportBands(const DataExportRun& run, ExportContext& context, ExportKind kind, Band level,
              StoreFieldEntry store)
      : export_(run), context_(context), kind_(kind), level_(level), store_(store) {}

  void BeginRun(OutputRun& run) override { run_ = &run; }
  bool PrepareBandOutput() override { return true; }
  void FreeLabelRows() override {}
  int BandHeight(Band, BandMeasure) override { return 0; }
  int BandHeightToPageBreak(Band) override { return 0; }
  bool BandHasPageBreakLine(Band) override { return false; }

  bool PrintBand(Band band, RunState& state) override {
    if (band != level_) return false;
    ExportBand(band);
    // The user's cancel ends the job as cancelled; the driver closes the file on the way out.
    if (os::CancelRequested() || (export_.stop && export_.stop())) run_->CancelRun();
    return !state.IsRunning();
  }

 private:
  bool LineConditionHolds(int line) const;
  // The fields of each line in page order, taken at the first band of the run: the layout stays
  // as it is while the run exports.
  void TakeLineFields();
  void ExportBand(Band band);
  bool ExportLineFields(int line, Band band, bool printing);
  [[noreturn]] void StoreFailed(const FieldRecord& field) const;

  const DataExportRun& export_;
  OutputRun* run_ = nullptr;
  ExportContext& context_;
  ExportKind kind_;
  Band level_;
  StoreFieldEntry store_;
  bool lineFieldsTaken_ = false;
  std::vector<std::vector<const ReportObject*>> lineFields_;  // by line
};

void ExportBands::TakeLineFields() {
  lineFieldsTaken_ = true;
  lineFields_.assign(kMaxExportedLine + 1, {});
  for (const ReportObject* object : export_.report.pageObjects) {
    if (!object->IsField() || object->line < 0 || object->line > kMaxExportedLine) continue;
    lineFields_[static_cast<std::size_t>(object->line)].push_back(object);
  }
}

bool ExportBands::LineConditionHolds(int line) const {
  const Report& report = export_.report;
  const ReportLine& entry = report.lines[line];
  if (entry.conditionField == kNoField) return true;
  const FieldRecord* field = report.fields.FieldByIndex(entry.conditionField);
  if (!field) return true;
  const FieldValue& value = field->CurrentValue();
  bool holds = false;
  switch (field->Type()) {
    case ValueType::Logical:
      holds = value.logical;
      break;
    case ValueType::Number:
      holds = value.number != 0 && !IsMissingNumber(value.number);
      break;
    default:
      holds = !IsEmptyValue(field->Type(), value);
      break;
  }
  return holds != entry.lineFlags.Has(LineFlag::InvertCondition);
}

// A record is complete once the driver says so after a line that gave it fields; a line without
// any leaves the state of the record before, which must not end this one.
void ExportBands::ExportBand(Band band) {
  if (!lineFieldsTaken_) TakeLineFields();
  const Report& report = export_.report;
  const int last = std::min({report.lastLine, kMaxLines, kMaxExportedLine});
  int line = 0;
  while (line <= last && report.lines[line].bandCode != band) ++line;
  for (; line <= last && report.lines[line].bandCode == band; ++line) {
    const bool stored = ExportLineFields(line, band, LineConditionHolds(line));
    if (stored && context_.status == ExportStatus::RecordDone) return;
  }
}

// Fields of a line whose condition fails are still stored, blank, so that no column shifts.
bool ExportBands::ExportLineFields(int line, Band band, bool printing) {
  bool stored = false;
  for (const ReportObject* object : lineFields_[static_cast<std::size_t>(line)]) {
    const auto& field = static_cast<const FieldRecord&>(*object);
    const FieldValue& value = BandValue(field, band);
    const ExportValue given = ValueForDriver(value);
    stored = stored || ExpGoodField(object) != 0;
    if (!store_(&context_, object, &given, field.name.c_str(),
                ErrorCode(value.attributeBits, kind_), ExpGoodField,
                printing ? ExpNoValue : nullptr)) {
      StoreFailed(field);
    }
    if (context_.status == ExportStatus::RecordDone) break;
  }
  return stored;
}

void ExportBands::StoreFailed(const FieldRecord& field) const {
  switch (context_.status) {
    case ExportStatus::WriteFailed:
      FatalErrorWithValue(Message::CannotWriteFile, std::string(context_.path));
    case ExportStatus::BadType:
      FatalErrorWithValue(Message::TypeNotExportable, field.name);
    default:
      FatalError(Message::ExportFailed);
  }
}

// Does nothing with pages: an export has none.
class NoPages final : public PageDevice {
 public:
  bool EndPage(bool, bool) override { return true; }
  [[noreturn]] void Fail() override { FatalError(Message::ExportFailed); }
};

void CreateFailed(const ExportContext& context) {
  switch (context.status) {
    case ExportStatus::NoField:
      FatalError(Message::NothingToExport);
    case ExportStatus::CannotCreate:
    case ExportStatus::WriteFailed:
      FatalErrorWithValue(Message::CannotWriteFile, std::string(context.path));
    case ExportStatus::NoMemory:
      FatalError(Message::NoMemoryForOutput);
    default:
      FatalError(Message::ExportFailed);
  }
}

int SheetFormatOfNumber(const DisplayFormat& format) {
  switch (format.Code()) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 3;
    case 5:
      return 4;
    case 6:
      return 5;
    case 7:
      return 6;
    default:
      return 0;
  }
}

int SheetFormatOfDate(const DisplayFormat& format) {
  const int code = format.DateCode();
  const int high = code >> 12 & 0xF;
  const int low = code & 0xF;
  if (high == 0) {
    switch (low) {
      case 1:
      case 6:
        return 9;
      case 4:
      case 9:
      case 10:
        return 7;
      case 5:
      case 8:
        return 8;
      default:
        return 0;
    }
  }
  if (low != 0) return 0;
  if (high >= 1 && high <= 4) return 9;
  if (high >= 5 && high <= 8) return 7;
  if (high == 9) return 10;
  if (high == 10) return 11;
  return 0;
}

bool IsBlankText(const char* text) {
  for (; text && *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

}  // namespace

int ExpGoodField(ExportFieldHandle handle) {
  const auto* object = static_cast<const ReportObject*>(handle);
  if (!activeExport || !object || !object->IsField()) return 0;
  if (object->line < 0 || object->line > kMaxLines) return 0;
  const Band band = activeExport->report.lines[object->line].bandCode;
  const auto& field = static_cast<const FieldRecord&>(*object);
  return band == activeExport->level && !field.IsTextWindow() && band != Band::PageHeader &&
         band != Band::PageFooter;
}

int DbfxGetFieldInfo(ExportFieldHandle handle, ExportFieldInfo* info) {
  const FieldRecord& field = FieldOf(handle);
  info->name = field.name.c_str();
  switch (field.Type()) {
    case ValueType::Number:
      info->type = 'N';
      break;
    case ValueType::Logical:
      info->type = 'L';
      break;
    case ValueType::Date:
      info->type = 'D';
      break;
    case ValueType::Memo:
      info->type = 'M';
      break;
    default:
      info->type = 'C';
      break;
  }
  const int width = field.charWidth > 0 ? field.charWidth : field.displayWidth;
  info->width = static_cast<std::int16_t>(std::clamp(width, 0, INT16_MAX));
  info->decimals = static_cast<std::int16_t>(info->type == 'N' ? field.decimals : 0);
  info->sheetFormat = 0;
  return 1;
}

int WksxGetFieldInfo(ExportFieldHandle handle, ExportFieldInfo* info) {
  DbfxGetFieldInfo(handle, info);
  const FieldRecord& field = FieldOf(handle);
  if (info->type == 'N')
    info->sheetFormat = static_cast<std::int16_t>(SheetFormatOfNumber(field.displayFormat));
  if (info->type == 'D')
    info->sheetFormat = static_cast<std::int16_t>(SheetFormatOfDate(field.displayFormat));
  return 1;
}

int ExpNoValue(ExportFieldHandle handle, const ExportValue* value) {
  switch (FieldOf(handle).Type()) {
    case ValueType::Number:
      return IsMissingNumber(value->number) || !std::isfinite(value->number);
    case ValueType::Date:
      return value->date == kEmptyDate || value->date == kInvalidDate || IsPartialDate(value->date);
    case ValueType::Logical:
      return 0;
    default:
      return IsBlankText(value->text);
  }
}

std::int64_t ExportedRecordCount(const ExportContext& context, ExportKind kind) {
  if (kind == ExportKind::Worksheet) return context.own.worksheet.dataRows;
  if (kind != ExportKind::Xbase) return 0;
  // The count in the header takes in the records that the driver still holds.
  const auto& header = context.own.xbase.header;
  ByteReader bytes({reinterpret_cast<const char*>(header), sizeof header});
  bytes.Skip(kXbaseCountOffset);
  return bytes.U32();
}

std::string CheckExportFileName(const Report& report, std::string_view file, bool xbase) {
  std::string path = os::ApplyDefaultExtension(file, xbase ? kXbaseExtension : kWorksheetExtension);
  for (const auto& table : report.tables) {
    if (!table || table->path.empty()) continue;
    if (os::EqualNoCase(table->path, path) || os::IsSameFile(table->path, path)) {
      FatalError(Message::ExportOverTable);
    }
  }
  return path;
}

void RunDataExport(const DataExportRun& run, ExportContext& context,
                   std::string_view driverModule) {
  Report& report = run.report;
  const ExportKind kind = report.exports.kind;
  const bool xbase = kind == ExportKind::Xbase;
  if (!report.HasMasterTable()) FatalError(Message::ExportNeedsTable);
  const ExportTarget& target = report.exports.Target(kind);
  const std::string path = CheckExportFileName(report, target.file, xbase);
  if (path.size() >= kExportPathSize) FatalErrorWithValue(Message::CannotOpenFile, path);
  context = ExportContext{};
  std::memcpy(context.path, path.c_str(), path.size() + 1);

  const gui::BusyCursor busy;
  const std::string_view module = !driverModule.empty() ? driverModule
                                  : xbase               ? kXbaseDriverName
                                                        : kWorksheetDriverName;
  ExportDriverSwap swap(run.driver, module, context);
  const auto create = run.driver.ExportEntry(export_operation::CREATEFILE);
  const auto store = run.driver.ExportEntry(export_operation::STOREFIELD);
  if (!create || !store || !run.driver.ExportEntry(export_operation::CLOSEFILE)) {
    FatalError(Message::ExportFailed);
  }

  const ActiveExport active{report, target.band};
  const ActiveExportScope scope(active);
  std::vector<ExportFieldHandle> fields;
  for (const ReportObject* object : report.pageObjects) {
    if (object->IsField()) fields.push_back(object);
  }
  fields.push_back(nullptr);
  if (!create(&context, fields.data(), ExpGoodField, xbase ? DbfxGetFieldInfo : WksxGetFieldInfo)) {
    CreateFailed(context);
  }

  ExportBands bands(run, context, kind, target.band, store);
  NoPages pages;
  OutputRun output(report, run.records, run.driver, bands, pages, run.observer,
                   {.isExport = true, .stop = run.stop});
  output.RunExportOutput(target.band);

  // The last records reach the file only now: a write that fails here fails the export.
  swap.Close();
  if (context.status != ExportStatus::Closed) {
    FatalErrorWithValue(Message::CannotWriteFile, path);
  }
}

}  // namespace zdk
