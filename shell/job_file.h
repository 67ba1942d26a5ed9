// The work file of a control table's jobs. Each row of the table becomes one job: a begin record,
// a record for each parameter that the row gives, and an end record. A record is its code byte,
// the length of its payload (16-bit little-endian) and the payload: a zero-terminated text, a flag
// byte, or a signed 16-bit or 32-bit number.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/job.h"
#include "base/settings.h"
#include "platform/os/file.h"

namespace zdk {

enum class JobRecordCode : std::uint8_t {
  Begin = 1,
  End = 2,
  RowId = 3,
  Master = 4,
  Library = 5,
  Report = 6,
  OutputFile = 7,
  CheckTime = 8,
  Printer = 9,
  Include = 10,
  Filter = 11,
  Where = 12,
  Database = 13,
  Memo = 14,
  AppendOutput = 15,
  NoEscape = 16,
  Test = 17,
  DisplayErrors = 18,
  FirstPage = 19,
  LastPage = 20,
  Copies = 21,
  UserName = 22,
  UserValue = 23,
  FontFile = 27,
  Status = 28,
  WindowPrinter = 29,
  WindowPort = 30,
  WindowTitle = 31,
  Alias = 32,
  Replace = 33,
  DataSource = 34,
  ExportDestination = 35,
  WindowBorder = 36,
  WindowControl = 37,
  WindowHeight = 38,
  WindowLeft = 39,
  WindowMaximize = 40,
  WindowMinimize = 41,
  WindowParent = 42,
  WindowTop = 43,
  WindowWidth = 44,
  Sort = 45,
  Group = 46,
  ReportPick = 47,
};

constexpr std::size_t kJobRecordHeaderSize = 3;

// A column of the control table, where it stands in each row.
struct ControlColumn {
  enum class Kind { Text, Number, Logical, Date, Memo };

  std::string name;
  Kind kind = Kind::Text;
  int position = 0;  // in the row's values
};

// One column's value in one row. A column without a value counts as a missing column.
struct ControlValue {
  bool isNull = false;
  std::string text;
  double number = 0;
  bool logical = false;
};

using ControlRow = std::vector<ControlValue>;

// Writes the records of the rows. Every write is checked; a failure is fatal.
class JobFileWriter {
 public:
  JobFileWriter(os::File& file, const std::vector<ControlColumn>& columns)
      : file_(file), columns_(columns) {}

  // A column of the wrong kind for a parameter is fatal.
  void WriteJobRecords(const ControlRow& row);

  // False when the header or the payload could not be written whole.
  [[nodiscard]] bool WriteJobRecord(JobRecordCode code, std::string_view payload);

  // The values of the columns that hold passwords, a list for each row written, in order. They
  // never go into the file.
  std::vector<ParameterList> secrets;

 private:
  const ControlColumn* FindControlColumn(std::string_view name) const;
  const ControlValue* ValueOf(std::string_view name, const ControlRow& row,
                              std::initializer_list<ControlColumn::Kind> kinds) const;
  void Write(JobRecordCode code, std::string_view payload);
  void WriteTextParam(std::string_view name, JobRecordCode code, const ControlRow& row);
  void WriteNumberParam(std::string_view name, JobRecordCode code, bool wide,
                        const ControlRow& row);
  bool WriteFlagParam(std::string_view name, JobRecordCode code, const ControlRow& row);
  void WriteUserParams(const ControlRow& row);

  os::File& file_;
  const std::vector<ControlColumn>& columns_;
};

// Whether a user column holds a password, by its name.
bool IsSecretColumnName(std::string_view name);

// Reads the jobs back, each as often as it is asked for.
class JobFileReader {
 public:
  JobFileReader(const os::File& file, const Settings& settings,
                std::vector<ParameterList> secrets = {})
      : file_(file), settings_(settings), secrets_(std::move(secrets)) {}

  // Fills a fresh `job` with job `number`, counted from 1. False after the last job. A damaged
  // file is fatal, as is a parameter that a control file could not give either.
  bool ReadJob(int number, Job& job);

 private:
  struct Record {
    JobRecordCode code;
    std::string payload;
  };

  // Nothing at the end of the file.
  std::optional<Record> ReadRecord();

  const os::File& file_;
  const Settings& settings_;
  std::vector<ParameterList> secrets_;
  std::int64_t position_ = 0;
  std::int64_t nextJob_ = 0;  // where the first job not read yet starts
  std::vector<std::int64_t> jobStarts_;
};

}  // namespace zdk
