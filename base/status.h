// The result codes of the data layer and the engine, and their messages.

#pragma once

#include <string>
#include <string_view>

namespace zdk {

namespace gui {
class Window;
}

enum class Status {
  Ok = 0,
  Failed = 1,
  ReadFailed = 3073,
  Stopped = 3074,
  EndOfData = 3075,
  NoRecords = 3076,
  NotSelected = 3077,
  FetchFailed = 3079,
  EvaluationFailed = 3081,
  BadRecord = 3082,
  BadTable = 3090,
  CannotOpenTable = 3091,  // quiet: the caller names the table itself
  BadMemoFile = 3092,
  CannotOpenMemoFile = 3093,
  TooFewHandles = 3094,
  TableDenied = 3095,
  TableLocked = 3096,
  HandledElsewhere = 3097,  // the failure has been shown already
  TableWithoutFields = 3098,
  CannotOpenIndex = 3106,  // quiet: the search goes on elsewhere
  BadIndexFile = 3107,
  IndexKeyMismatch = 3108,
  TooManyFields = 3110,
  AlreadyReported = 3112,  // the failure has been shown already
  AliasTaken = 3113,
  FieldsLost = 3114,
  TooManyTables = 3115,
  BadFileName = 3117,
  OutOfMemory = 3121,
  FilterDoesNotCompile = 3122,
  FilterNotLogical = 3123,
  NameHasSourcePrefix = 3124,
  FieldLinksTable = 3126,
  BadTextBlockFile = 3169,
  CannotOpenTextBlockFile = 3170,  // quiet: the search goes on elsewhere
  CannotOpenRecordFile = 3171,
  CannotReadWorkFile = 3172,
  CannotCloseFile = 3173,
  CannotReadWorkFileAgain = 3174,
  CannotCreateWorkFile = 3175,
  CannotDeleteFile = 3176,
  CannotCreateRecordFile = 3177,
  CannotWriteRecordFile = 3178,
  CannotOpenLevelFile = 3185,
  SortFileCutShort = 3186,
  CannotSeekRecordFile = 3187,
  SortFailed = 3188,  // the sort has said why
  CannotOpenSortFile = 3189,
  GroupOrderConflict = 3190,
  UnusedGroupLevel = 3191,
  TotalCannotBeKey = 3192,
  CannotCreateLevelFile = 3193,
  LookAheadGroupField = 3194,
  SelectionUsesRunningTotal = 3195,
  SelectionUsesOtherLevel = 3196,
  LookAheadLevelConflict = 3197,
  RunningTotalAsSortKey = 3198,
  RunningTotalAsGroup = 3199,
  CannotReadLevelFile = 3200,
  CannotWriteLevelFile = 3201,
  CannotWriteGroupOrder = 3202,
  NoSuchRelation = 3217,
  RelationLoops = 3218,
  RelationIncomplete = 3219,
  BadColumnList = 3233,
  EmptyStatement = 3234,
  UnknownStatement = 3235,
  NoViewName = 3236,
  NoAsInView = 3237,
  NoSelectInView = 3238,
  UnnamedColumn = 3239,
  DuplicateColumn = 3240,
  NoProcedureName = 3241,
};

// Empty for the codes that are no failure, or whose failure has been shown. `detail` fills the
// texts that name something: the count of FieldsLost, the table of FieldLinksTable.
std::string StatusCodeText(Status status, std::string_view detail = {});

// False for the failures after which a search goes on in the next place.
bool IsReportableStatus(Status status);

// Ends the run with the text of a failure, or with a general one that gives the code where it has
// none. Callers test IsReportableStatus and StatusCodeText first where a code may be quiet.
[[noreturn]] void RaiseStatusCode(Status status, std::string_view detail = {});

// The same, with the box (where the job asks for one) owned by `owner`.
[[noreturn]] void RaiseStatusCodeIn(const gui::Window* owner, Status status,
                                    std::string_view detail = {});

}  // namespace zdk
