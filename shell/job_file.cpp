/*
 * Converts control-table rows into job records and turns those records back into a filled Job. One
 * table of parameter names, codes and payload kinds drives both directions, so writer and reader
 * agree through it. The reader rebuilds a row as the name and value pairs that a control file
 * would give and hands them to ReadJobSettings, which judges them. Passwords travel beside the
 * file, in lists matched to jobs by position, so the rows must be read back in the order in which
 * they were written.
 */
#include "shell/job_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/messages.h"
#include "base/text.h"
#include "shell/job_settings.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

constexpr std::string_view kSortPrefix = "RI_SORT";
constexpr std::string_view kGroupPrefix = "RI_GROUP";
// The length field of a record has 16 bits, so a payload of 65535 bytes is the longest that can be
// described.
constexpr std::uint16_t kMaxPayload = std::numeric_limits<std::uint16_t>::max();

// How a payload is laid out, and so which of the writer's methods makes it and which read takes it
// apart again. Changing the kind of a table entry changes both sides.
enum class PayloadKind { Text, Flag, Short, Long };

// An entry ties a column name to its code. The writer goes from name to code and the reader from
// code back to name, so neither may occur twice in the table.
struct ParameterRecord {
  std::string_view name;
  JobRecordCode code;
  PayloadKind kind;
  // Only the number kinds consult this. A flag is written in either case, and a blank text never
  // is.
  bool zeroWhenMissing;  // a missing column still gives a record, with 0
};

// In the order in which a row's records are written.
constexpr ParameterRecord kParameterRecords[] = {
    {"RI_DISPERR", JobRecordCode::DisplayErrors, PayloadKind::Flag, true},
    {"RI_BEGPAGE", JobRecordCode::FirstPage, PayloadKind::Long, true},
    {"RI_ENDPAGE", JobRecordCode::LastPage, PayloadKind::Long, true},
    {"RI_CHKTIME", JobRecordCode::CheckTime, PayloadKind::Text, false},
    {"RI_COPIES", JobRecordCode::Copies, PayloadKind::Short, true},
    {"RI_DSOURCE", JobRecordCode::DataSource, PayloadKind::Text, false},
    {"RI_DB", JobRecordCode::Database, PayloadKind::Text, false},
    {"RI_INCLUDE", JobRecordCode::Include, PayloadKind::Text, false},
    {"RI_FONTFIL", JobRecordCode::FontFile, PayloadKind::Text, false},
    {"RI_ID", JobRecordCode::RowId, PayloadKind::Short, false},
    {"RI_LIBRARY", JobRecordCode::Library, PayloadKind::Text, false},
    {"RI_MASTER", JobRecordCode::Master, PayloadKind::Text, false},
    {"RI_MEMO", JobRecordCode::Memo, PayloadKind::Text, false},
    {"RI_NOESC", JobRecordCode::NoEscape, PayloadKind::Flag, true},
    {"RI_OUTAPPN", JobRecordCode::AppendOutput, PayloadKind::Flag, true},
    {"RI_OUTFILE", JobRecordCode::OutputFile, PayloadKind::Text, false},
    {"RI_PRINTER", JobRecordCode::Printer, PayloadKind::Text, false},
    {"RI_REPLACE", JobRecordCode::Replace, PayloadKind::Text, false},
    {"RI_REPORT", JobRecordCode::Report, PayloadKind::Text, false},
    {"RI_REPPICK", JobRecordCode::ReportPick, PayloadKind::Text, false},
    {"RI_STATUS", JobRecordCode::Status, PayloadKind::Flag, true},
    {"RI_TEST", JobRecordCode::Test, PayloadKind::Flag, true},
    {"RI_WPTR", JobRecordCode::WindowPrinter, PayloadKind::Text, false},
    {"RI_WPORT", JobRecordCode::WindowPort, PayloadKind::Text, false},
    {"RI_WTITLE", JobRecordCode::WindowTitle, PayloadKind::Text, false},
    {"RI_EXPDST", JobRecordCode::ExportDestination, PayloadKind::Text, false},
    {"RI_FILTER", JobRecordCode::Filter, PayloadKind::Text, false},
    {"RI_WHERE", JobRecordCode::Where, PayloadKind::Text, false},
    {"RI_WBORDER", JobRecordCode::WindowBorder, PayloadKind::Short, true},
    {"RI_WCTRL", JobRecordCode::WindowControl, PayloadKind::Flag, true},
    {"RI_WHEIGHT", JobRecordCode::WindowHeight, PayloadKind::Short, true},
    {"RI_WLEFT", JobRecordCode::WindowLeft, PayloadKind::Short, true},
    {"RI_WMAX", JobRecordCode::WindowMaximize, PayloadKind::Flag, true},
    {"RI_WMIN", JobRecordCode::WindowMinimize, PayloadKind::Flag, true},
    {"RI_WPARENT", JobRecordCode::WindowParent, PayloadKind::Short, true},
    {"RI_WTOP", JobRecordCode::WindowTop, PayloadKind::Short, true},
    {"RI_WWIDTH", JobRecordCode::WindowWidth, PayloadKind::Short, true},
};

// The records whose text the job's own list of parameters keeps, for its prompts and RIPARAM.
constexpr JobRecordCode kListedRecords[] = {
    JobRecordCode::Master,        JobRecordCode::Library,    JobRecordCode::Report,
    JobRecordCode::OutputFile,    JobRecordCode::CheckTime,  JobRecordCode::Printer,
    JobRecordCode::Include,       JobRecordCode::Filter,     JobRecordCode::Where,
    JobRecordCode::Database,      JobRecordCode::Memo,       JobRecordCode::FontFile,
    JobRecordCode::WindowPrinter, JobRecordCode::WindowPort, JobRecordCode::WindowTitle,
    JobRecordCode::Replace,       JobRecordCode::DataSource, JobRecordCode::ExportDestination,
    JobRecordCode::ReportPick,
};

// Null for the codes that stand outside the table, such as Begin, Alias or Sort. The reader
// depends on that to pass over what it does not know; the writer calls this only with codes taken
// from the table.
const ParameterRecord* RecordOfCode(JobRecordCode code) {
  for (const ParameterRecord& record : kParameterRecords) {
    if (record.code == code) return &record;
  }
  return nullptr;
}

// Decides whether a text read back also goes to the job's visible list, or to its settings alone.
bool IsListed(JobRecordCode code) {
  return std::find(std::begin(kListedRecords), std::end(kListedRecords), code) !=
         std::end(kListedRecords);
}

// RI_SORT1 to RI_SORT8 and RI_GROUP1 to RI_GROUP8, which have records of their own.
bool IsOverrideName(std::string_view name) {
  // The suffix must be exactly one digit from 1 to the count: with a count of 8, RI_SORT8 is an
  // override, while RI_SORT9 and RI_SORT10 are not.
  for (const auto& [prefix, count] :
       {std::pair(kSortPrefix, kMaxSortKeys), std::pair(kGroupPrefix, kMaxGroups)}) {
    if (name.size() == prefix.size() + 1 && StartsWithNoCase(name, prefix)) {
      const char digit = name.back();
      return digit >= '1' && digit < '1' + count;
    }
  }
  return false;
}

// Drops the padding at the right end and adds the closing zero, which counts in the record's
// length: "ABC  " becomes 4 bytes. Blanks at the front stay.
std::string TextPayload(std::string_view text) {
  std::string payload(TrimRight(text));
  payload.push_back('\0');
  return payload;
}

// A text counts as on only if one letter is left after trimming and it is T or Y in either case. "
// y " is on; "Yes" is off, without a message.
bool IsOn(const ControlColumn& column, const ControlValue& value) {
  if (column.kind == ControlColumn::Kind::Logical) return value.logical;
  const std::string_view text = TrimWhiteSpace(value.text);
  return text.size() == 1 && std::string_view("TtYy").find(text.front()) != std::string_view::npos;
}

// Cuts off the fraction and holds the result within the target type. For 16 bits, 40000.7 gives
// 32767 and -1.5 gives -1. The clamp has to come before the cast, because converting a double that
// is out of range is undefined.
template <typename Integer>
Integer TruncatedNumber(double number) {
  // NaN would pass through the clamp unchanged, and converting it to an integer is undefined too.
  if (std::isnan(number)) return 0;
  const double truncated = std::trunc(number);
  return static_cast<Integer>(std::clamp(truncated,
                                         static_cast<double>(std::numeric_limits<Integer>::min()),
                                         static_cast<double>(std::numeric_limits<Integer>::max())));
}

}  // namespace

// The word may stand anywhere in the name and in any case, so DbPwd2 matches as well as PASSWORD.
// A wider match keeps more columns out of the file, but also out of the parameters stored there.
bool IsSecretColumnName(std::string_view name) {
  for (const std::string_view word : {"PASSWORD", "PASSWD", "PWD"}) {
    // Written as a sum because name.size() - word.size() would wrap around for a name shorter than
    // the word.
    for (std::size_t start = 0; start + word.size() <= name.size(); ++start) {
      if (EqualNoCase(name.substr(start, word.size()), word)) return true;
    }
  }
  return false;
}

// The size is checked before anything is written, since a longer payload would have its length cut
// to 16 bits and the reader would lose its place. "ABC" as a text record takes 3 bytes of header
// and 4 of payload, and goes out in a single write.
bool JobFileWriter::WriteJobRecord(JobRecordCode code, std::string_view payload) {
  if (payload.size() > kMaxPayload) return false;
  std::string record;
  ByteWriter(record).U8(static_cast<std::uint8_t>(code)).U16(payload.size()).Bytes(payload);
  return file_.Write(record);
}

void JobFileWriter::Write(JobRecordCode code, std::string_view payload) {
  if (!WriteJobRecord(code, payload)) FatalError(Message::CannotWriteJobFile);
}

// The first of several columns with the same name wins. The pointer leads into the caller's column
// list, which the writer only refers to, so that list must outlive the writer and stay unchanged.
const ControlColumn* JobFileWriter::FindControlColumn(std::string_view name) const {
  for (const ControlColumn& column : columns_) {
    if (EqualNoCase(column.name, name)) return &column;
  }
  return nullptr;
}

// Null stands for a missing column, a position outside the row and a null value alike, so callers
// handle one case. The kind is checked before the value, so a column of the wrong kind is fatal
// even in a row where it is null.
const ControlValue* JobFileWriter::ValueOf(std::string_view name, const ControlRow& row,
                                           std::initializer_list<ControlColumn::Kind> kinds) const {
  const ControlColumn* column = FindControlColumn(name);
  if (!column) return nullptr;
  if (std::find(kinds.begin(), kinds.end(), column->kind) == kinds.end()) {
    FatalErrorWithValue(Message::BadParameter, column->name);
  }
  if (column->position < 0 || column->position >= std::ssize(row)) return nullptr;
  const ControlValue& value = row[column->position];
  return value.isNull ? nullptr : &value;
}

// A blank value leaves no record, so the reader treats it just like a missing column.
void JobFileWriter::WriteTextParam(std::string_view name, JobRecordCode code,
                                   const ControlRow& row) {
  const ControlValue* value = ValueOf(name, row, {ControlColumn::Kind::Text});
  if (value && !TrimWhiteSpace(value->text).empty()) Write(code, TextPayload(value->text));
}

// Where the value is missing, the table decides between a 0 and no record at all. RI_ID is the one
// number that is left out, so a row without it keeps the job's own rowId and number instead of
// getting 0.
void JobFileWriter::WriteNumberParam(std::string_view name, JobRecordCode code, bool wide,
                                     const ControlRow& row) {
  const ControlValue* value = ValueOf(name, row, {ControlColumn::Kind::Number});
  const ParameterRecord* record = RecordOfCode(code);
  if (!value && !record->zeroWhenMissing) return;
  const double number = value ? value->number : 0;
  std::string payload;
  if (wide) {
    ByteWriter(payload).U32(TruncatedNumber<std::int32_t>(number));
  } else {
    ByteWriter(payload).U16(TruncatedNumber<std::int16_t>(number));
  }
  Write(code, payload);
}

// Always writes a record, with off for a missing or null value, so the reader gives an explicit N
// for it. The result is handed back because RI_DISPERR takes effect at once.
bool JobFileWriter::WriteFlagParam(std::string_view name, JobRecordCode code,
                                   const ControlRow& row) {
  const ControlValue* value =
      ValueOf(name, row, {ControlColumn::Kind::Text, ControlColumn::Kind::Logical});
  // The second lookup cannot give null: a value was found, so its column exists.
  const bool on = value && IsOn(*FindControlColumn(name), *value);
  Write(code, std::string(1, on ? '\1' : '\0'));
  return on;
}

// Handles the text columns that are neither reserved names nor sort or group overrides. Columns of
// other kinds are passed over without a message, unlike those of named parameters.
void JobFileWriter::WriteUserParams(const ControlRow& row) {
  // The list is added even if the row has no password. The reader takes list number - 1 for a job,
  // and a row without an entry would shift the passwords of the rows after it.
  ParameterList& rowSecrets = secrets.emplace_back();
  for (const ControlColumn& column : columns_) {
    if (column.kind != ControlColumn::Kind::Text || IsReservedParamName(column.name) ||
        IsOverrideName(column.name) || column.position < 0 || column.position >= std::ssize(row)) {
      continue;
    }
    const ControlValue& value = row[column.position];
    if (value.isNull || TrimWhiteSpace(value.text).empty()) continue;
    // The alias test comes before the password test. The column's name is not stored; the reader
    // numbers the aliases anew in the order of their records.
    if (StartsWithNoCase(column.name, kAliasPrefix)) {
      Write(JobRecordCode::Alias, TextPayload(value.text));
    } else if (IsSecretColumnName(column.name)) {
      rowSecrets.push_back({column.name, std::string(TrimRight(value.text))});
    } else {
      // The name has to come directly before its value, because the reader gives a value to the
      // last name it has seen.
      Write(JobRecordCode::UserName, TextPayload(column.name));
      Write(JobRecordCode::UserValue, TextPayload(value.text));
    }
  }
}

void JobFileWriter::WriteJobRecords(const ControlRow& row) {
  Write(JobRecordCode::Begin, {});
  // RI_DISPERR stands first in the table, so a refusal of a later column is already shown as this
  // row asks. Moving it down would leave the columns before it under the setting of the previous
  // row.
  for (const ParameterRecord& record : kParameterRecords) {
    switch (record.kind) {
      case PayloadKind::Text:
        WriteTextParam(record.name, record.code, row);
        break;
      case PayloadKind::Short:
        WriteNumberParam(record.name, record.code, false, row);
        break;
      case PayloadKind::Long:
        WriteNumberParam(record.name, record.code, true, row);
        break;
      case PayloadKind::Flag: {
        const bool on = WriteFlagParam(record.name, record.code, row);
        // The row's own wish decides how its failures are shown while it is converted.
        if (record.code == JobRecordCode::DisplayErrors) {
          MessageChannel::Current().displayErrors = on;
        }
        break;
      }
    }
  }
  // The records carry no number. With RI_SORT1 and RI_SORT3 filled and RI_SORT2 blank, two records
  // are written and the reader names them RI_SORT1 and RI_SORT2.
  for (int number = 1; number <= kMaxSortKeys; ++number) {
    WriteTextParam(std::string(kSortPrefix) + std::to_string(number), JobRecordCode::Sort, row);
  }
  for (int number = 1; number <= kMaxGroups; ++number) {
    WriteTextParam(std::string(kGroupPrefix) + std::to_string(number), JobRecordCode::Group, row);
  }
  WriteUserParams(row);
  Write(JobRecordCode::End, {});
}

// Ending exactly between two records is a regular end. A failed read, 1 or 2 bytes of header, or a
// payload that stops short is a broken file. The position moves on only after the whole record has
// been read.
std::optional<JobFileReader::Record> JobFileReader::ReadRecord() {
  std::array<char, kJobRecordHeaderSize> header{};
  const std::optional<std::size_t> read = file_.ReadAt(position_, header);
  if (read && *read == 0) return std::nullopt;
  if (!read || *read < header.size()) JobFailure(Message::BrokenJobFile);
  ByteReader reader(std::string_view(header.data(), header.size()));
  // Braces evaluate their parts from left to right, so the code byte is taken before the length.
  // With parentheses the order would be open.
  Record record{static_cast<JobRecordCode>(reader.U8()), std::string(reader.U16(), '\0')};
  const std::optional<std::size_t> payload =
      file_.ReadAt(position_ + kJobRecordHeaderSize, record.payload);
  if (!payload || *payload < record.payload.size()) JobFailure(Message::BrokenJobFile);
  position_ += kJobRecordHeaderSize + record.payload.size();
  return record;
}

// Returns false only for a number below 1 or when the file ends before the job's first record. The
// loop calls this method for the next unread job, where its own loop has nothing left to do, so
// the recursion goes one level deep. Skipped jobs are read in full, so a refusal in one of them is
// fatal here too.
bool JobFileReader::ReadJob(int number, Job& job) {
  if (number < 1) return false;
  // Jobs are found in order; a job read before is read again from where it started.
  while (std::ssize(jobStarts_) < number - 1) {
    Job skipped;
    if (!ReadJob(static_cast<int>(jobStarts_.size()) + 1, skipped)) return false;
  }
  if (number - 1 < std::ssize(jobStarts_)) {
    position_ = jobStarts_[number - 1];
  } else if (!jobStarts_.empty()) {
    // Reading an earlier job again leaves position_ behind that job, so a new job has to start
    // from the remembered place.
    position_ = nextJob_;
  }
  const std::int64_t start = position_;
  std::optional<Record> record = ReadRecord();
  if (!record) return false;

  ParameterList settings;  // every parameter, as a control file gives them
  ParameterList listed;    // those that the job's prompts and RIPARAM see
  int aliases = 0;
  int sorts = 0;
  int groups = 0;
  // What the copies and page records held, when below 0: a control file cannot give such a
  // number, but a numeric column can. They are judged once the job's RI_ID is known.
  std::int32_t negativeCopies = 0;
  std::int32_t negativeFirstPage = 0;
  std::int32_t negativeLastPage = 0;
  // The visible list takes its copy first, because the second push moves the strings away.
  const auto add = [&](std::string name, std::string value, bool list) {
    if (list) listed.push_back({name, value});
    settings.push_back({std::move(name), std::move(value)});
  };
  for (;; record = ReadRecord()) {
    // Once a job has begun, the end of the file before its End record means damage, not the last
    // job.
    if (!record) JobFailure(Message::BrokenJobFile);
    ByteReader payload(record->payload);
    const std::string text(ByteReader(record->payload).Text());
    if (record->code == JobRecordCode::End) break;
    switch (record->code) {
      case JobRecordCode::UserName:
        add(text, "", true);
        break;
      case JobRecordCode::UserValue:
        // A value without a name before it has no place to go. A UserName record adds the same
        // name to both lists, so the last element of each belongs to this value.
        if (listed.empty()) JobFailure(Message::BrokenJobFile);
        listed.back().value = settings.back().value = text;
        break;
      case JobRecordCode::Alias: {
        ++aliases;
        // Everything after the first equals sign is the path, so in "CUST=D:\C" the sign is at 4
        // and the path has 9 - 4 - 1 = 4 characters. The alias is counted before the test, so the
        // message numbers it from 1.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || text.size() - equals - 1 > kMaxPathLength) {
          JobFailure(Message::BadAlias, {aliases});
        }
        add(std::string(kAliasPrefix) + std::to_string(aliases), text, true);
        break;
      }
      case JobRecordCode::Sort:
        add(std::string(kSortPrefix) + std::to_string(++sorts), text, false);
        break;
      case JobRecordCode::Group:
        add(std::string(kGroupPrefix) + std::to_string(++groups), text, false);
        break;
      default: {
        const ParameterRecord* parameter = RecordOfCode(record->code);
        // Passing over an unknown code works because ReadRecord has already moved past the payload
        // by its length.
        if (!parameter) break;  // the begin record, or one this reader does not know
        try {
          switch (parameter->kind) {
            case PayloadKind::Text:
              // A control file's longer value is refused by its length; here it is no
              // destination.
              if (record->code == JobRecordCode::Printer && text.size() > kMaxDestinationLength) {
                FatalErrorWithValue(Message::BadDestination, text);
              }
              add(std::string(parameter->name), text, IsListed(record->code));
              break;
            case PayloadKind::Flag: {
              const bool on = payload.U8() != 0;
              // As in a control file, the job's wish decides how its own refusals are shown.
              if (record->code == JobRecordCode::DisplayErrors) {
                MessageChannel::Current().displayErrors = on;
              }
              add(std::string(parameter->name), on ? "Y" : "N", false);
              break;
            }
            case PayloadKind::Short:
            case PayloadKind::Long: {
              const std::int32_t value =
                  parameter->kind == PayloadKind::Short ? payload.I16() : payload.I32();
              // The row's id goes straight into the job and never into the settings, so a negative
              // one is kept as it is.
              if (record->code == JobRecordCode::RowId) {
                job.rowId = value;
                job.number = value;
              } else if (value >= 0) {
                add(std::string(parameter->name), std::to_string(value), false);
              } else if (record->code == JobRecordCode::Copies) {
                negativeCopies = value;
              } else if (record->code == JobRecordCode::FirstPage) {
                negativeFirstPage = value;
              } else if (record->code == JobRecordCode::LastPage) {
                negativeLastPage = value;
              }
              // Any other negative number leaves the choice to the runtime.
              break;
            }
          }
        } catch (const MalformedData&) {
          JobFailure(Message::BrokenJobFile);
        }
      }
    }
  }
  if (negativeCopies < 0) FatalErrorWithValue(Message::BadCopies, negativeCopies);
  // A page below 0 makes the range as bad as one that ends before it begins, where both pages
  // are given; alone it means no page, like 0.
  if (negativeFirstPage < 0 || negativeLastPage < 0) {
    // The sign that the list could not carry is put back for the test. Pages -3 and 5 are refused
    // as that pair; -3 with no last page gives -3 and 0 and passes, and the job then has no first
    // page.
    const std::int32_t first =
        negativeFirstPage < 0 ? negativeFirstPage : GetParamNumber(settings, "RI_BEGPAGE", 0);
    const std::int32_t last =
        negativeLastPage < 0 ? negativeLastPage : GetParamNumber(settings, "RI_ENDPAGE", 0);
    if (first != 0 && last != 0) FatalError(Message::BadPageRange, {first, last});
  }
  // Only a first reading is noted. Doing this for a job read again would set nextJob_ back to a
  // job already known.
  if (number - 1 == std::ssize(jobStarts_)) {
    jobStarts_.push_back(start);
    nextJob_ = position_;
  }
  // Passwords join the visible list but not the settings, so ReadJobSettings never sees them.
  // There may be fewer lists than jobs, or none.
  if (number - 1 < std::ssize(secrets_)) {
    for (const ParameterNode& secret : secrets_[number - 1]) listed.push_back(secret);
  }
  // The result is not used: a job that names no report still counts as read.
  ReadJobSettings(settings, settings_, job);
  job.parameters = std::move(listed);
  return true;
}

}  // namespace zdk
