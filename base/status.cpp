/*
 * Finds the words for a status and, when asked, ends the run with them. StatusCodeText tries the
 * quiet statuses, then the two whose message takes a detail, then the table, and last a general
 * text with the number. The Raise functions build on it and do not return: they throw even for a
 * quiet status, so callers decide beforehand whether there is a failure to raise.
 */
#include "base/status.h"

#include <array>
#include <utility>

#include "base/messages.h"

namespace zdk {
namespace {

// One row of the table: a status and the fixed message that is shown for it.
struct StatusText {
  Status status;
  Message message;
};

// Searched from the top, so the order of rows does not matter as long as no status has two. Two
// statuses may share a message, as RunningTotalAsSortKey and RunningTotalAsGroup do. FieldsLost
// and FieldLinksTable have no row because their messages need the detail filled in. A new status
// without a row still compiles and gets the general text.
constexpr std::array kStatusTexts{
    StatusText{Status::Failed, Message::OperationFailed},
    StatusText{Status::ReadFailed, Message::ReadFailed},
    StatusText{Status::NoRecords, Message::NoRecords},
    StatusText{Status::BadRecord, Message::BadRecord},
    StatusText{Status::BadTable, Message::BadTable},
    StatusText{Status::CannotOpenTable, Message::CannotOpenTable},
    StatusText{Status::BadMemoFile, Message::BadMemoFile},
    StatusText{Status::CannotOpenMemoFile, Message::CannotOpenMemoFile},
    StatusText{Status::TooFewHandles, Message::TooFewHandles},
    StatusText{Status::TableDenied, Message::TableDenied},
    StatusText{Status::TableLocked, Message::TableLocked},
    StatusText{Status::TableWithoutFields, Message::TableWithoutFields},
    StatusText{Status::CannotOpenIndex, Message::CannotOpenIndex},
    StatusText{Status::BadIndexFile, Message::BadIndexFile},
    StatusText{Status::IndexKeyMismatch, Message::IndexKeyMismatch},
    StatusText{Status::TooManyFields, Message::TooManyFields},
    StatusText{Status::AliasTaken, Message::AliasTaken},
    StatusText{Status::TooManyTables, Message::TooManyTables},
    StatusText{Status::BadFileName, Message::BadFileName},
    StatusText{Status::OutOfMemory, Message::OutOfMemory},
    StatusText{Status::FilterNotLogical, Message::FilterNotLogical},
    StatusText{Status::NameHasSourcePrefix, Message::NameHasSourcePrefix},
    StatusText{Status::BadTextBlockFile, Message::BadTextBlockFile},
    StatusText{Status::CannotOpenTextBlockFile, Message::CannotOpenTextBlockFile},
    StatusText{Status::CannotReadWorkFile, Message::CannotReadWorkFile},
    StatusText{Status::CannotCloseFile, Message::CannotCloseFile},
    StatusText{Status::CannotReadWorkFileAgain, Message::CannotReadWorkFile},
    StatusText{Status::CannotCreateWorkFile, Message::CannotCreateWorkFile},
    StatusText{Status::CannotDeleteFile, Message::CannotDeleteFile},
    StatusText{Status::CannotCreateRecordFile, Message::CannotCreateRecordFile},
    StatusText{Status::CannotWriteRecordFile, Message::CannotWriteRecordFile},
    StatusText{Status::CannotOpenLevelFile, Message::CannotOpenLevelFile},
    StatusText{Status::SortFileCutShort, Message::SortFileCutShort},
    StatusText{Status::CannotSeekRecordFile, Message::CannotSeekRecordFile},
    StatusText{Status::CannotOpenSortFile, Message::CannotOpenSortFile},
    StatusText{Status::GroupOrderConflict, Message::GroupOrderConflict},
    StatusText{Status::UnusedGroupLevel, Message::UnusedGroupLevel},
    StatusText{Status::TotalCannotBeKey, Message::TotalCannotBeKey},
    StatusText{Status::CannotCreateLevelFile, Message::CannotCreateLevelFile},
    StatusText{Status::LookAheadGroupField, Message::LookAheadGroupField},
    StatusText{Status::SelectionUsesRunningTotal, Message::ConditionRunningTotal},
    StatusText{Status::SelectionUsesOtherLevel, Message::ConditionTotalOfOtherLevel},
    StatusText{Status::LookAheadLevelConflict, Message::LookAheadLevelConflict},
    StatusText{Status::RunningTotalAsSortKey, Message::RunningTotalAsKey},
    StatusText{Status::RunningTotalAsGroup, Message::RunningTotalAsKey},
    StatusText{Status::CannotReadLevelFile, Message::CannotReadLevelFile},
    StatusText{Status::CannotWriteLevelFile, Message::CannotWriteLevelFile},
    StatusText{Status::CannotWriteGroupOrder, Message::CannotWriteGroupOrder},
    StatusText{Status::NoSuchRelation, Message::NoSuchRelation},
    StatusText{Status::RelationLoops, Message::RelationLoops},
    StatusText{Status::RelationIncomplete, Message::RelationIncomplete},
    StatusText{Status::BadColumnList, Message::BadColumnList},
    StatusText{Status::EmptyStatement, Message::EmptyStatement},
    StatusText{Status::UnknownStatement, Message::UnknownStatement},
    StatusText{Status::NoViewName, Message::NoViewName},
    StatusText{Status::NoAsInView, Message::NoAsInView},
    StatusText{Status::NoSelectInView, Message::NoSelectInView},
    StatusText{Status::UnnamedColumn, Message::UnnamedColumn},
    StatusText{Status::DuplicateColumn, Message::DuplicateColumn},
    StatusText{Status::NoProcedureName, Message::NoProcedureName},
};

// Ends a search, or has been shown by whoever gave it.
bool IsQuiet(Status status) {
  switch (status) {
    case Status::Ok:
    case Status::Stopped:
    case Status::EndOfData:
    case Status::HandledElsewhere:
    case Status::AlreadyReported:
    case Status::SortFailed:
      return true;
    // A status added later is spoken of unless it is listed above.
    default:
      return false;
  }
}

std::string GeneralStatusText(Status status) {
  // Built in two steps: the number goes into the StatusCode message, and that finished text into
  // UnknownStatus. An enum class does not turn into a number by itself, hence the cast.
  return FormatMessage(Message::UnknownStatus,
                       {FormatMessage(Message::StatusCode, {static_cast<int>(status)})});
}

}  // namespace

std::string StatusCodeText(Status status, std::string_view detail) {
  // Has to come first: no quiet status has a row in the table, so each would otherwise end in the
  // general text. An empty result tells the caller that there is nothing to show.
  if (IsQuiet(status)) return {};
  // These two are the only statuses that use the detail; for all others it is ignored.
  if (status == Status::FieldsLost) return FormatMessage(Message::FieldsLost, {detail});
  if (status == Status::FieldLinksTable) return FormatMessage(Message::FieldLinksTable, {detail});
  for (const StatusText& entry : kStatusTexts) {
    if (entry.status == status) return std::string(LoadMessageText(entry.message));
  }
  // Reached by a status that is neither quiet nor in the table, so even an unexpected one shows
  // its number.
  return GeneralStatusText(status);
}

bool IsReportableStatus(Status status) {
  // These three do have messages in the table, and StatusCodeText still gives them. The Raise
  // functions do not ask here, so a caller that wants to pass over these statuses has to test
  // first. Quiet statuses, Ok among them, give true, so this is no test for failure.
  return status != Status::CannotOpenTable && status != Status::CannotOpenIndex &&
         status != Status::CannotOpenTextBlockFile;
}

void RaiseStatusCode(Status status, std::string_view detail) {
  // For callers without a window of their own: the message belongs to whichever window owns
  // messages at the time of the call.
  RaiseStatusCodeIn(MessageOwnerWindow(), status, detail);
}

void RaiseStatusCodeIn(const gui::Window* owner, Status status, std::string_view detail) {
  // Empty for a quiet status. The general text then takes its place below, so that raising Ok, for
  // example, ends the run with a message that names its number and not with a blank one.
  std::string text = StatusCodeText(status, detail);
  throw EndWithFailure(text.empty() ? GeneralStatusText(status) : std::move(text), Severity::Error,
                       owner);
}

}  // namespace zdk
