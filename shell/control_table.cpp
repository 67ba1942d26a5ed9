/*
 * Copies the selected rows of a control table into a work file and then serves jobs from that file
 * by number. ConvertControlTable has to run first; until it has finished, ReadJob gives false.
 */
#include "shell/control_table.h"

#include "base/messages.h"

namespace zdk {

constexpr std::string_view kJobFilePrefix = "VQJ";

void ControlTableJobFile::ConvertControlTable(const CommandLine& commandLine) {
  reader_.reset();
  file_ = os::File::CreateWorkFile(kJobFilePrefix);
  if (!file_) FatalError(Message::CannotWriteJobFile);
  if (!commandLine.tableDataSource || commandLine.tableDataSource->empty()) {
    FatalError(Message::NoControlSource);
  }
  std::vector<ParameterList> secrets;
  {
    // The block ends the table's life, and so its connection, before the job reader is made.
    const std::unique_ptr<ControlTableReader> table = opener_(commandLine);
    const std::vector<ControlColumn> columns = table->Columns();
    JobFileWriter writer(file_, columns);
    std::vector<std::optional<int>> selections(commandLine.rowIds.begin(),
                                               commandLine.rowIds.end());
    // One empty selection stands for every row; row IDs 4 and 9 run two statements.
    if (selections.empty()) selections.push_back(std::nullopt);
    ControlRow row;
    for (const std::optional<int>& rowId : selections) {
      table->SelectRows(rowId);
      while (table->FetchRow(row)) writer.WriteJobRecords(row);
    }
    secrets = std::move(writer.secrets);
  }
  reader_.emplace(file_, settings_, std::move(secrets));
}

bool ControlTableJobFile::ReadJob(int number, Job& job) {
  return reader_ && reader_->ReadJob(number, job);
}

}  // namespace zdk
