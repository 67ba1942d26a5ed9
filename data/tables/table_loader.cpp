/*
 * Turns the table records of a stored report into opened tables with fields, aliases and links.
 * Records for the open mode, the data source, the user's SQL and the link keys only leave their
 * values in members, and a later master or relation record uses them, so they must come first.
 * Opening a table is a search: a numbered state names the next place to look, SearchPath builds
 * the path for it, and OpenTableSlot tries it and clears up its fields after a failure. The master
 * comes before the related tables, because their paths and links are worked out from it.
 */
#include "data/tables/table_loader.h"

#include <array>
#include <charconv>

#include <algorithm>

#include "base/messages.h"
#include "data/sql/sql_table_open.h"
#include "data/sql/user_statement.h"
#include "data/tables/relation_slots.h"
#include "data/tables/table_names.h"
#include "model/field_editing.h"
#include "platform/os/code_page.h"

namespace zdk {

namespace {

constexpr std::size_t kMaxUserSql = 10239;
constexpr std::size_t kMaxSourceDatabase = 260;
// Only together do this file number and the kind below mean that a relation has no parent field;
// one of them alone is taken as a real value.
constexpr int kNoLinkFile = 255;
constexpr std::uint16_t kNoLinkKind = 0xFFFF;
constexpr int kSpecialSlotBit = 0x80;
constexpr int kOemVersion = 7;  // reports before it store names in OEM

// A field with none of these bits is text.
constexpr TypeWord kKindMask{TypeBit::Number, TypeBit::Logical, TypeBit::Date, TypeBit::Memo};

// The relation byte of a relation record.
constexpr std::uint8_t kJoinKindOne = 0x04;
constexpr std::uint8_t kJoinKindTwo = 0x02;
constexpr std::uint8_t kLinkTypeBits = 0x60;

// Where the search for a table's file looks next. Each state builds one candidate path.
namespace search {
constexpr int kMasterDirectory = 1;
constexpr int kDataDirectory = 2;
constexpr int kGiveUp = 3;
constexpr int kAsGiven = 4;
constexpr int kLibraryDirectory = 8;
constexpr int kConnectionDatabase = 9;
constexpr int kConnectionDatabaseThenData = 10;
constexpr int kSourceDatabase = 11;
constexpr int kAsGivenThenSource = 12;
constexpr int kSourceDatabaseThenConnection = 13;
constexpr int kConnectionDatabaseLast = 14;
constexpr int kConnectionDatabaseThenGiven = 15;

// Several states build the same path and differ only in what follows, so a state stands for a
// place and the rest of the route. From kAsGiven the route is kMasterDirectory,
// kConnectionDatabaseThenData, kDataDirectory and kGiveUp. From kSourceDatabase it passes through
// 12, 13, 14 and 2 before it gives up.
int Next(int state) {
  switch (state) {
    case kMasterDirectory:
      return kConnectionDatabaseThenData;
    case kDataDirectory:
      return kGiveUp;
    case kAsGiven:
      return kMasterDirectory;
    case kLibraryDirectory:
      return kAsGiven;
    case kConnectionDatabase:
      return kLibraryDirectory;
    case kConnectionDatabaseThenData:
      return kDataDirectory;
    case kSourceDatabase:
      return kAsGivenThenSource;
    case kAsGivenThenSource:
      return kSourceDatabaseThenConnection;
    case kSourceDatabaseThenConnection:
      return kConnectionDatabaseLast;
    case kConnectionDatabaseLast:
      return kDataDirectory;
    case kConnectionDatabaseThenGiven:
      return kAsGivenThenSource;
    default:
      return kGiveUp;
  }
}

bool FromConnectionDatabase(int state) {
  return state == kConnectionDatabaseLast || state == kConnectionDatabaseThenGiven;
}
}  // namespace search

std::string ReadName(ByteReader& body, bool oem) {
  std::string text(body.CountedText());
  if (oem) text = os::OemToAnsi(text);
  return text;
}

// No separator is added after a drive's colon, so "C:" and "a.dbf" give "C:a.dbf", while "C:\data"
// gives "C:\data\a.dbf". An empty directory gives the file alone.
std::string JoinPath(std::string_view directory, std::string_view file) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
    path += '\\';
  }
  return path.append(file);
}

bool HasSeparator(std::string_view path) { return path.find_first_of("\\/") != path.npos; }
bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }
constexpr std::size_t kDriveLength = 2;

// A relative path is taken where the master table is: a bare file name in its directory, a path
// from the root on its drive. Gives the search state that tries the next place.
int ResolveRelativePath(std::string& path, std::string_view masterPath) {
  // A path with its own drive stays as it is, and so does any path while there is no master to go
  // by.
  if (HasDrive(path) || masterPath.empty()) return search::kMasterDirectory;
  if (!HasSeparator(path)) {
    path = JoinPath(DirectoryOf(masterPath), path);
    // The master's directory has just been used, so the search goes on after it.
    return search::kConnectionDatabaseThenData;
  }
  // With the master at "D:\rep\orders.dbf", "\data\cust.dbf" becomes "D:\data\cust.dbf".
  if (HasDrive(masterPath)) path.insert(0, masterPath.substr(0, kDriveLength));
  return search::kMasterDirectory;
}

}  // namespace

std::optional<int> TableSlotForFileId(const Report& report, int fileId) {
  // An id with this bit is itself the slot number of a special table, so it is returned without a
  // look at the table slots.
  if (fileId & kSpecialSlotBit) return fileId;
  for (int slot = 0; slot < kMaxTables; ++slot) {
    if (report.tables[slot] && report.tables[slot]->fileId == fileId) return slot;
  }
  return std::nullopt;
}

std::string TableSlotName(const Report& report, int slot) {
  if (slot == kTextBlockSlot) return report.textBlockFile;
  if (const RelationSlot* table = report.Table(slot)) return table->path;
  // Eight digits hold any non-negative 32-bit slot number in hexadecimal; slot 130 reads "0x82".
  std::array<char, 8> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), slot, 16).ptr;
  return "0x" + std::string(digits.data(), end);
}

std::string FieldKindName(TypeWord kind) {
  const TypeWord type = kind & kKindMask;
  Message message = Message::KindText;
  if (type == TypeBit::Number) message = Message::KindNumber;
  if (type == TypeBit::Logical) message = Message::KindLogical;
  if (type == TypeBit::Date) message = Message::KindDate;
  if (type == TypeBit::Memo) message = Message::KindMemo;
  return std::string(LoadMessageText(message));
}

// Returns the first match in field order. A kind with the Calculated bit is looked for in all
// slots, any other kind in the given slot alone. With `substitute`, a placeholder may answer too,
// under the name itself or under the name with "?_" before it; without it, placeholders are passed
// over.
FieldRecord* FindFieldByName(const Report& report, TypeWord kind, std::string_view name, int slot,
                             bool substitute) {
  const bool anySlot = kind.Has(TypeBit::Calculated);
  // For a calculated kind that bit is compared as well, so a table's column of the same name and
  // kind is not taken for the calculated field.
  const TypeWord mask = anySlot ? kKindMask | TypeBit::Calculated : kKindMask;
  const std::string substituteName = "?_" + std::string(name.substr(0, kComparedNameLength));
  for (FieldRecord& field : report.fields) {
    if (field.IsDerived() || (!anySlot && field.tableSlot != slot)) continue;
    if ((field.typeWord & mask) != (kind & mask)) continue;
    if (SameFieldName(field.name, name) && (substitute || !field.IsPlaceholder())) return &field;
    if (substitute && field.IsPlaceholder() && SameFieldName(field.name, substituteName)) {
      return &field;
    }
  }
  return nullptr;
}

TableLoader::TableLoader(Report& report, Statement& statement, DataSourceLookup& sources)
    : report_(report), statement_(statement), sources_(sources) {}

// False means that the record is of no type known here and was not used.
bool TableLoader::HandleRecord(ReportRecordHeader header, ByteReader body) {
  const bool oem = report_.version < kOemVersion;
  switch (header.Type()) {
    case RecordType::SearchedMaster:
    case RecordType::Master: {
      // A SearchedMaster record leaves the flag as it is, which lets OpenMaster look in the
      // library's directory.
      if (header.Type() == RecordType::Master) defaultSource_ = false;
      const std::string_view stored = body.Rest();
      OpenMaster(stored.substr(0, stored.find('\0')));
      return true;
    }
    case RecordType::BackToMaster:
      currentSlot_ = kMasterSlot;
      return true;
    case RecordType::MasterOpenMode:
      openMode_ = OpenMode::FromStored(body.U16());
      return true;
    case RecordType::RelationKey:
      // Without the Calculated bit, the key is later looked for only in the related table's own
      // slot, never across the report.
      ownLinkKind_ =
          TypeWord::FromStored(body.U16() & ~static_cast<std::uint16_t>(TypeBit::Calculated));
      ownLinkName_ = body.Text();
      if (oem) ownLinkName_ = os::OemToAnsi(ownLinkName_);
      // A key starts a new relation, so its further links must follow it and come before the
      // Relation record that uses them.
      pendingLinks_.clear();
      return true;
    case RecordType::FurtherLink: {
      PendingLink& link = pendingLinks_.emplace_back();
      link.fileId = body.U16();
      link.kind = TypeWord::FromStored(body.U16());
      link.name = ReadName(body, oem);
      link.ownName = body.Text();
      if (oem) link.ownName = os::OemToAnsi(link.ownName);
      return true;
    }
    case RecordType::Relation:
      OpenRelatedTable(body);
      // The mode serves one relation; the next starts from an empty mode unless a record sets
      // another.
      openMode_ = OpenMode{};
      return true;
    default:
      return HandleDataSourceRecord(header.Type(), body);
  }
}

void TableLoader::TakeDataSourceName(std::string_view name) {
  // With keepSource_ set, a source that the report already has wins over the stored name. The flag
  // is cleared below, so it holds back one name only.
  if (!keepSource_ || report_.dataSource.empty()) report_.dataSource = name;
  // Asked for the source now in force, which need not be the name passed in.
  std::string database = sources_.DatabaseOf(report_.dataSource).value_or("");
  if (database.size() > kMaxSourceDatabase) database.resize(kMaxSourceDatabase);
  sourceDatabase_ = std::move(database);
  keepSource_ = false;
}

bool TableLoader::HandleDataSourceRecord(RecordType type, ByteReader body) {
  switch (type) {
    case RecordType::CountedDataSource:
      TakeDataSourceName(body.CountedText());
      return true;
    case RecordType::DataSource:
      TakeDataSourceName(body.Text());
      return true;
    case RecordType::Server:
      serverText_ = body.Text();
      // The server text also serves as the directory text until a Directories record replaces it.
      directoryText_ = serverText_;
      return true;
    case RecordType::Directories:
      directoryText_ = body.CountedText();
      return true;
    case RecordType::UnusedSource:
      return true;
    case RecordType::Database:
      // Made current with the report's source once that is connected: the connection current
      // now may be another job's.
      reportDatabase_ = body.Text();
      return true;
    case RecordType::UserSql: {
      const std::string_view text = body.Rest();
      // Ends at the first null character or after kMaxUserSql characters, whichever comes first;
      // without a null, find gives npos and the limit alone counts.
      userSql_ = text.substr(0, std::min(text.find('\0'), kMaxUserSql));
      return true;
    }
    case RecordType::LoginDatabase: {
      const std::string_view database = body.Text();
      // The first name that is not empty stays; a database already set for the login is not
      // replaced.
      if (sources_.LoginDatabase().empty() && !database.empty()) {
        sources_.SetLoginDatabase(database);
      }
      return true;
    }
    default:
      return false;
  }
}

bool TableLoader::OpenBySql(int slot, std::string_view statement,
                            std::span<const std::string> names) {
  // The request takes a pointer to a vector, so the names are copied into one that lives until the
  // call returns. A null pointer stands for no names.
  const std::vector<std::string> columnNames(names.begin(), names.end());
  std::string error;
  return OpenSqlTableAsData(report_, statement_.connections,
                            {.slot = slot,
                             .statement = statement,
                             .replacement = report_.job.replacement,
                             .columnNames = columnNames.empty() ? nullptr : &columnNames,
                             .errorText = statement.empty() ? &error : nullptr});
}

// Works on lastOpened_, so that member must already name the table whose opening failed. Fields
// marked Derived or FromRecord stay, even if they lie in the slot.
void TableLoader::ResetTableFields(bool freeSlot) {
  const int slot = lastOpened_;
  // Runs from the last field down, because a deletion renumbers the fields after it and an upward
  // loop would skip some.
  for (int index = report_.fields.Count() - 1; index >= 0; --index) {
    FieldRecord& field = report_.fields[index];
    if (field.tableSlot == slot &&
        !field.typeWord.HasAny({TypeBit::Derived, TypeBit::FromRecord})) {
      DeleteField(report_, field);
    }
  }
  if (std::optional<RelationSlot>& table = report_.tables[slot]) {
    // The first field may just have been deleted, so the pointer must not outlive this step.
    table->firstField = nullptr;
    table->fieldCount = 0;
  }
  if (freeSlot) FreeRelationSlot(report_, slot);
}

// With an empty `slot` a new one is taken, and on failure it is freed and `slot` is emptied again.
// A slot passed in is the caller's: on failure it loses its fields but stays taken, so the caller
// can try another path in it. `name` becomes the table's path even if the opening then fails.
Status TableLoader::OpenTableSlot(std::string_view name, std::optional<int>& slot,
                                  std::string_view statement,
                                  const std::vector<std::string>& columnNames,
                                  std::string_view alias) {
  const bool newSlot = !slot;
  if (newSlot) slot = AllocRelationSlot(report_);
  if (!slot) return Status::OutOfMemory;
  // Set before the first possible failure, since the clearing up in `fail` goes by it.
  lastOpened_ = *slot;
  RelationSlot& table = *report_.tables[*slot];
  const SourceTraits& traits = statement_.Traits();

  std::string path(name);
  // The path is rewritten only for Btrieve, because the test on the left stops the call for other
  // platforms.
  table.btrieveName =
      traits.Is(PlatformType::Btrieve) && RewriteMultiTableName(path, traits.identifierQuote);
  table.path = path;
  // Changes with each attempt at the master, so after a failure it still holds the path that was
  // tried.
  if (*slot == kMasterSlot) report_.masterPath = path;

  const auto fail = [&](Status status) {
    ResetTableFields(newSlot);
    if (newSlot) slot.reset();
    return status;
  };
  // A list of names must name every column it reaches.
  if (std::ranges::any_of(columnNames, [](const std::string& name) { return name.empty(); })) {
    return fail(Status::UnnamedColumn);
  }
  if (!OpenBySql(*slot, statement, columnNames)) return fail(Status::CannotOpenTable);
  if (table.fieldCount == 0) return fail(Status::TableWithoutFields);
  // Names given by the statement must come out filled and different from each other. Each field is
  // compared with those before it, ignoring letter case, so "Total" and "TOTAL" clash. Tables
  // opened without a list are not checked.
  if (!columnNames.empty()) {
    for (int index = 0; index < table.fieldCount; ++index) {
      const FieldRecord& field = report_.fields[table.firstField->index + index];
      if (field.name.empty()) return fail(Status::UnnamedColumn);
      for (int other = 0; other < index; ++other) {
        if (os::EqualNoCase(report_.fields[table.firstField->index + other].name, field.name)) {
          return fail(Status::DuplicateColumn);
        }
      }
    }
  }
  // The master's alias comes from its file name; a related table keeps the alias it has if none is
  // passed.
  if (*slot == kMasterSlot) {
    table.alias = AliasFromFileName(table.path, traits);
  } else if (!alias.empty()) {
    table.alias = alias;
  }
  // Called only once all checks have passed, so a listener does not hear of a failed attempt.
  if (onTableOpened) onTableOpened(*slot, !statement.empty());
  return Status::Ok;
}

// Uses the first of the job's pairs that has this alias and a path, and ignores the rest. The
// slot's alias and path must be filled in before the call, as both are read here.
void TableLoader::ApplyAliasOverride(int slot) {
  RelationSlot& table = *report_.tables[slot];
  const bool desktop = statement_.Traits().IsDesktopFile();
  for (const AliasOverride& pair : report_.job.aliases) {
    if (!os::EqualNoCase(pair.alias, table.alias) || pair.path.empty()) continue;
    std::string path;
    const std::string extension =
        desktop && statement_.Traits().Is(PlatformType::Paradox) ? "DB" : (desktop ? "DBF" : "");
    // The comparison relies on the order of the PathOverride values: any result below FileFound is
    // reported as a bad parameter, for pair 3 as "RI_ALIAS3".
    if (ApplyPathOverride(path, table.path, pair.path, extension, desktop) <
        PathOverride::FileFound) {
      JobFailure(Message::BadParameter, {"RI_ALIAS" + std::to_string(pair.number)});
    }
    table.path = std::move(path);
    return;
  }
}

// Apart from the as-given states, only the file part of the stored path is used: "C:\old\cust.dbf"
// with the data directory "E:\data" gives "E:\data\cust.dbf". A state that names no place gives
// nothing, and the callers then fall back to the stored path.
std::optional<std::string> TableLoader::SearchPath(int state, std::string_view storedPath) {
  const std::string_view file = FilePartOf(storedPath);
  switch (state) {
    case search::kMasterDirectory:
      return JoinPath(DirectoryOf(report_.masterPath), file);
    case search::kDataDirectory:
      return JoinPath(report_.settings.GetDataDirectory(), file);
    case search::kAsGiven:
    case search::kAsGivenThenSource:
      return std::string(storedPath);
    case search::kLibraryDirectory:
      return JoinPath(DirectoryOf(report_.job.paths.library), file);
    case search::kConnectionDatabase:
    case search::kConnectionDatabaseThenData:
    case search::kConnectionDatabaseLast:
    case search::kConnectionDatabaseThenGiven: {
      const std::optional<std::string> database = statement_.DatabaseName();
      // Without a known database there is no directory to join, so the stored path is tried
      // instead.
      if (!database) return std::string(storedPath);
      return JoinPath(*database, file);
    }
    case search::kSourceDatabase:
    case search::kSourceDatabaseThenConnection:
      return sourceDatabase_.empty() ? std::string{} : JoinPath(sourceDatabase_, file);
    default:
      return std::nullopt;
  }
}

void TableLoader::ShowFileStatus(std::string_view path, Status status) const {
  FatalError(FormatText("%s: %s", {FilePartOf(path), StatusCodeText(status)}));
}

// The table must be open by now, because its own fields are searched. The first pair joins the
// relation record's parent to the key from the RelationKey record, and the pending links add
// theirs in record order. Without a parent there are no links at all.
std::vector<RelationLink> TableLoader::CollectLinks(int slot, const FieldRecord* parent) {
  std::vector<RelationLink> links;
  if (!parent) return links;
  const RelationSlot& table = *report_.tables[slot];
  FieldRecord* own = FindFieldByName(report_, ownLinkKind_, ownLinkName_, slot, true);
  // The code after this uses `own` unchecked and counts on FatalError not returning.
  if (!own) {
    FatalError(Message::LinkFieldMissing, {FieldKindName(ownLinkKind_), ownLinkName_, table.path});
  }
  links.push_back({parent->index, own->index});
  for (const PendingLink& pending : pendingLinks_) {
    const std::optional<int> parentSlot = TableSlotForFileId(report_, pending.fileId);
    // The kind keeps its Calculated bit here, so a calculated field can be the parent, from
    // whatever slot.
    FieldRecord* further =
        parentSlot ? FindFieldByName(report_, pending.kind, pending.name, *parentSlot, true)
                   : nullptr;
    if (!further) {
      FatalError(Message::LinkFieldMissing,
                 {FieldKindName(pending.kind), pending.name,
                  parentSlot ? TableSlotName(report_, *parentSlot) : std::string{}});
    }
    // The table's own side must lie in its slot, so the bit is dropped to keep the lookup there.
    const TypeWord ownKind = pending.kind.Without(TypeBit::Calculated);
    FieldRecord* ownField = FindFieldByName(report_, ownKind, pending.ownName, slot, true);
    if (!ownField) {
      FatalError(Message::LinkFieldMissing, {FieldKindName(ownKind), pending.ownName, table.path});
    }
    links.push_back({further->index, ownField->index});
  }
  return links;
}

void TableLoader::OpenRelatedTable(ByteReader body) {
  const bool oem = report_.version < kOemVersion;
  const OpenMode mode = openMode_.value_or(OpenMode{});
  const SourceTraits& traits = statement_.Traits();
  const bool desktop = traits.IsDesktopFile();
  const bool searching = mode.Has(OpenModeBit::Search);

  std::optional<int> slot = AllocRelationSlot(report_);
  if (!slot) RaiseStatusCode(Status::OutOfMemory);
  RelationSlot& table = *report_.tables[*slot];

  // The reads follow the layout of the record, so their order must not change.
  const int fileId = body.U8();
  const std::uint8_t relation = body.U8();
  const int parentFile = body.U8();
  const std::uint16_t parentKind = body.U16();
  const std::string parentName = ReadName(body, oem);
  const std::string storedPath = ReadName(body, oem);
  body.CountedText();  // a description that the runtime does not use
  std::string alias(body.Text(std::min(body.Left(), RelationSlot::kMaxAlias)));
  if (oem) alias = os::OemToAnsi(alias);
  table.path = storedPath;
  table.alias = alias;
  ApplyAliasOverride(*slot);

  const FieldRecord* parent = nullptr;
  if (!(parentFile == kNoLinkFile && parentKind == kNoLinkKind)) {
    const std::optional<int> parentSlot = TableSlotForFileId(report_, parentFile);
    if (!parentSlot) RaiseStatusCode(Status::NoSuchRelation);
    // Kept as a pointer while the table is opened. Its index is read afterwards in CollectLinks,
    // since failed attempts delete fields and that can renumber others.
    parent =
        FindFieldByName(report_, TypeWord::FromStored(parentKind), parentName, *parentSlot, true);
    if (!parent) {
      FatalError(Message::LinkFieldMissing, {FieldKindName(TypeWord::FromStored(parentKind)),
                                             parentName, TableSlotName(report_, *parentSlot)});
    }
  }

  // The first candidate, and the state that builds the one after it.
  std::string path = table.path;
  int state = search::kGiveUp;
  int pathState = search::kAsGiven;  // the state whose path is being tried
  const bool fromSource = mode.Has(OpenModeBit::FromSource);
  const bool fromDirectory = mode.Has(OpenModeBit::FromDirectory);
  // Comes down to this: the mode asks for the directory, or the source is a desktop one and the
  // mode does not ask for the data source.
  if ((!fromSource || fromDirectory) && (desktop || fromDirectory)) {
    if (searching) {
      path = SearchPath(search::kConnectionDatabase, table.path).value_or(path);
      pathState = search::kConnectionDatabase;
      state = search::kAsGiven;
    } else {
      state = ResolveRelativePath(path, report_.masterPath);
    }
  } else if (fromSource) {
    if (mode.Has(OpenModeBit::AcrossSources) || searching) {
      const int first = mode.Has(OpenModeBit::AcrossSources) ? search::kConnectionDatabaseThenGiven
                                                             : search::kSourceDatabase;
      path = SearchPath(first, table.path).value_or(path);
      pathState = first;
      state = search::kAsGivenThenSource;
    } else {
      // The path as it stands is tried first, then the source's database.
      state = search::kSourceDatabaseThenConnection;
    }
  }

  Status lastStatus = Status::CannotOpenTable;
  // Each round tries one path, and the inner loop finds the next that differs from it. Take a
  // desktop source, no search mode, "cust.dbf" stored and the master at "D:\rep\orders.dbf": first
  // comes "D:\rep\cust.dbf", then the connection's database, then the data directory, and then the
  // run ends with the last status.
  for (;;) {
    const std::string tried = path;
    const Status status = OpenTableSlot(tried, slot, {}, {}, alias);
    if (status == Status::Ok) break;
    // A status that says more than "not found here" ends the search at once.
    if (IsReportableStatus(status)) ShowFileStatus(tried, status);
    lastStatus = status;
    if (!fromSource && !desktop) FatalError(Message::CannotOpenRelatedTable, {tried});
    for (;;) {
      if (state == search::kGiveUp) ShowFileStatus(tried, lastStatus);
      const int current = state;
      // The state moves on before any skip, so the inner loop always gets nearer to kGiveUp.
      state = search::Next(state);
      if (current == search::kLibraryDirectory ||
          (searching && (current == search::kConnectionDatabaseThenData ||
                         current == search::kSourceDatabaseThenConnection))) {
        continue;
      }
      pathState = current;
      if (searching && current == search::kAsGiven) {
        // The stored path once more, as the job's aliases move it, against the master's place.
        table.path = storedPath;
        // Needed again because the attempts before wrote their own paths into table.path.
        ApplyAliasOverride(*slot);
        path = table.path;
        // Replaces the state from Next: if the name was just placed in the master's directory,
        // that directory is not visited a second time.
        state = ResolveRelativePath(path, report_.masterPath);
      } else {
        path = SearchPath(current, storedPath).value_or(storedPath);
      }
      if (path != tried) break;
    }
  }

  if (traits.joinAcrossDirectories) {
    // A table found by one of the two connection states shares the master's source; otherwise it
    // gets the report's.
    table.dataSourceIndex = search::FromConnectionDatabase(pathState)
                                ? report_.tables[kMasterSlot]->dataSourceIndex
                                : sources_.IndexOf(report_.dataSource);
  }
  for (int index = 0; index < table.fieldCount; ++index) {
    FieldRecord& field = report_.fields[table.firstField->index + index];
    field.stateByte.Set(StateBit::ColumnOnly);
  }
  const std::vector<RelationLink> links = CollectLinks(*slot, parent);
  JoinKind kind = JoinKind::Exact;
  // The first bit wins if both are set. A relation byte of 0x24 gives NearestAbove and the link
  // type 0x20.
  if (relation & kJoinKindOne) {
    kind = JoinKind::NearestAbove;
  } else if (relation & kJoinKindTwo) {
    kind = JoinKind::NearestBelow;
  }
  AttachRelationLinks(report_, *slot, kind, static_cast<LinkType>(relation & kLinkTypeBits), links);
  pendingLinks_.clear();
  // From here on, later relation records can name this table as a parent by its file id.
  table.fileId = fileId;
  lastOpened_ = *slot;
  currentSlot_ = *slot;
  for (int index = 0; index < table.fieldCount; ++index) {
    report_.fields[table.firstField->index + index].previousWanted =
        FieldRecord::kColumnsOfOpenedMaster;
  }
}

void TableLoader::OpenMaster(std::string_view storedPath) {
  const std::string& override = report_.job.paths.master;
  // With no path, no override and no statement there is nothing to open; the master merely becomes
  // the current table.
  if (storedPath.empty() && override.empty() && userSql_.empty()) {
    currentSlot_ = kMasterSlot;
    return;
  }
  // The job's source takes the place of the report's, and the master is read through it.
  const Job& job = report_.job;
  if (!job.dataSource.empty()) report_.dataSource = job.dataSource;
  const bool picking = job.reportPick != ReportPick::None;
  // Must come before UseSource, so that the connection is made with this database. A login
  // database already set stays.
  if (!reportDatabase_.empty() && sources_.LoginDatabase().empty()) {
    sources_.SetLoginDatabase(reportDatabase_);
  }
  if (!picking && !sources_.UseSource(report_.dataSource)) {
    FatalErrorWithValue(Message::CannotConnect, report_.dataSource);
  }
  std::vector<std::string> columnNames;
  std::string resultName;
  if (!userSql_.empty()) {
    ParsedUserStatement parsed = ParseUserStatement(userSql_);
    if (parsed.status != Status::Ok) FatalError(StatusCodeText(parsed.status));
    // Only the text from the offset on is run; the report view's name and columns before it are
    // kept apart.
    userStatementText_ = userSql_.substr(parsed.statement.offset);
    columnNames = parsed.statement.columnNames.value_or(std::vector<std::string>{});
    resultName = parsed.statement.resultName;
  }
  const SourceTraits& traits = statement_.Traits();
  std::string path;
  const std::string extension =
      traits.Is(PlatformType::Paradox) ? "DB" : (traits.Is(PlatformType::DBase) ? "DBF" : "");
  // Only a path that is too long fails here; other results go on to the search below.
  if (ApplyPathOverride(path, storedPath, override, extension, traits.IsDesktopFile()) ==
      PathOverride::TooLong) {
    JobFailure(Message::BadParameter, {"RI_MASTER"});
  }
  // The statement's result stands for the master table of the run.
  if (!userSql_.empty() && path.empty()) path = resultName;
  // A master chosen by the job is not looked for in the library's directory first.
  if (!override.empty()) defaultSource_ = false;

  // Where a file master is looked for, by what the report asks.
  const bool desktop = traits.IsDesktopFile();
  const OpenMode mode = openMode_.value_or(desktop || traits.Is(PlatformType::Btrieve)
                                               ? OpenMode(OpenModeBit::FromDirectory)
                                               : OpenMode{});
  const bool searching = mode.Has(OpenModeBit::Search);
  int first = search::kAsGiven;
  int state = traits.joinAcrossDirectories ? search::kConnectionDatabaseThenData : search::kGiveUp;
  // A statement is not a file, so no directories are searched for it.
  if (desktop && userSql_.empty()) {
    if (mode.Has(OpenModeBit::FromSource) && !mode.Has(OpenModeBit::FromDirectory)) {
      first = searching ? search::kSourceDatabase : search::kAsGivenThenSource;
      state = searching ? search::kAsGivenThenSource : search::kSourceDatabaseThenConnection;
    } else if (searching) {
      // With defaultSource_ set, the places are the connection's database, the library's
      // directory, the path as given and the data directory; the loop below skips the states
      // between the last two.
      first = search::kConnectionDatabase;
      state = defaultSource_ ? search::kLibraryDirectory : search::kAsGiven;
    } else if (defaultSource_) {
      first = search::kLibraryDirectory;
      state = search::kAsGiven;
    }
  }
  // Every later candidate is built from this path, with the job's override already in it, and not
  // from the one that failed last.
  const std::string storedMaster = path;
  if (first != search::kAsGiven) path = SearchPath(first, storedMaster).value_or(storedMaster);

  for (;;) {
    std::optional<int> slot = kMasterSlot;
    // Each attempt starts with a fresh slot, so nothing of a failed one carries over.
    report_.tables[kMasterSlot].emplace();
    const Status status = OpenTableSlot(path, slot, userStatementText_, columnNames);
    if (status == Status::Ok) break;
    report_.tables[kMasterSlot].reset();
    if (IsReportableStatus(status)) ShowFileStatus(path, status);
    const bool mayGoOn = traits.joinAcrossDirectories || desktop;
    // The search goes on only for a file master without a statement, or where the settings ask for
    // the same data source.
    if ((!mayGoOn || !userSql_.empty()) && !report_.settings.alwaysUseSameDataSource) {
      if (!userSql_.empty()) FatalError(Message::CannotOpenStatement);
      FatalError(Message::CannotOpenMasterTable, {path});
    }
    const std::string tried = path;
    for (;;) {
      if (state == search::kGiveUp) FatalError(Message::CannotOpenMasterTable, {tried});
      const int current = state;
      state = search::Next(state);
      // The master's own directory is no new place: masterPath holds the path that has just
      // failed.
      if (current == search::kMasterDirectory || current == search::kConnectionDatabaseLast ||
          (searching && (current == search::kConnectionDatabaseThenData ||
                         current == search::kSourceDatabaseThenConnection))) {
        continue;
      }
      path = SearchPath(current, storedMaster).value_or(storedMaster);
      // A candidate equal to the failed path is passed over, so no path is tried twice in a row.
      if (path != tried) break;
    }
  }
  RelationSlot& master = *report_.tables[kMasterSlot];
  if (traits.joinAcrossDirectories) master.dataSourceIndex = sources_.IndexOf(report_.dataSource);
  // The same two marks that the fields of a related table get.
  for (int index = 0; index < master.fieldCount; ++index) {
    FieldRecord& field = report_.fields[master.firstField->index + index];
    field.previousWanted = FieldRecord::kColumnsOfOpenedMaster;
    field.stateByte.Set(StateBit::ColumnOnly);
  }
  currentSlot_ = kMasterSlot;
}

}  // namespace zdk
