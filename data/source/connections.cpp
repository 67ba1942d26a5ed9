/*
 * Keeps the open database connections in a table of fixed slots, with one of them current, and
 * answers questions about the current one's driver and platform. Opening goes from
 * OpenDataSourceByName through ConnectDataSource, which connects, has ProbePlatform fill the
 * capabilities from the driver's answers and the settings file, and enters the record in the
 * table; only then is it made current. A second table remembers the database name of each known
 * source. Source names are cut to one length before they are stored or compared. Library errors
 * mostly end the run through FatalError, which closes all connections itself, so records and
 * handles are taken out of the shared state before a call that may fail.
 */
#include "data/source/connections.h"

#include <algorithm>

#include "base/messages.h"
#include "platform/gui/cursor.h"
#include "platform/os/code_page.h"
#include "platform/os/path.h"
#include "platform/os/profile.h"

namespace zdk {

namespace {

constexpr std::string_view kPlatformsSection = "Platforms";
constexpr std::size_t kMaxPlatformName = 80;
constexpr std::size_t kMaxPattern = 128;
constexpr std::size_t kMaxDriverId = 30;
constexpr std::size_t kMaxDatabaseTerm = 30;
constexpr std::size_t kMaxDriverPath = 260;
constexpr std::size_t kMaxSourceValue = 32;
// What the driver's answers about itself are cut to.
constexpr std::size_t kMaxDbmsName = 32;
constexpr std::size_t kMaxDriverName = 20;
constexpr std::size_t kMaxIdentifierQuote = 10;
// SQL_IDENTIFIER_CASE's answers run from 1 (upper) to 4 (mixed); mixed stands for no answer.
constexpr std::uint32_t kFirstCaseAnswer = 1;
constexpr std::uint32_t kMixedCaseAnswer = 4;
constexpr std::string_view kHiddenSecret = "***";

// These two follow the styles 1 and 2 of the settings file in the answers of GetOuterJoinStyle.
constexpr int kOuterJoinsByDriver = 6;
constexpr int kNoOuterJoins = 7;

struct PlatformName {
  std::string_view text;
  PlatformType type;
};
// Compared with the value of an entry in the platforms section, not with its key. A value that is
// not listed leaves the platform type as it was.
constexpr PlatformName kPlatformNames[] = {
    {"NetWare SQL", PlatformType::NetWareSql}, {"dBASE", PlatformType::DBase},
    {"SQL Server", PlatformType::SqlServer},   {"Btrieve", PlatformType::Btrieve},
    {"Oracle", PlatformType::Oracle},          {"Paradox", PlatformType::Paradox},
};

std::string Cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, length));
}

// Whether one of the alternatives of `patterns`, separated by ':', is `name`, ignoring the case of
// letters. An empty alternative ends the list.
bool HoldsName(std::string_view patterns, std::string_view name) {
  // With "a:b::c" the names A and b are found, but c is not, as the empty alternative before it
  // ends the search. An alternative must match the whole name.
  for (;;) {
    const std::size_t colon = patterns.find(':');
    const std::string_view alternative = patterns.substr(0, colon);
    if (alternative.empty()) return false;
    if (os::EqualNoCase(alternative, name)) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

bool StartsWithYes(const std::optional<std::string>& answer) {
  // Only the first letter counts, so "y" and "Yes" both hold; no answer and an empty answer count
  // as no.
  return answer && !answer->empty() && os::AnsiUpper((*answer)[0]) == 'Y';
}

std::string HideSecret(std::string text, std::string_view secret) {
  // An empty secret would be found at every position, and the loop would not end.
  if (secret.empty()) return text;
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + kHiddenSecret.size())) {
    // The search goes on behind the inserted mask, so a secret made of asterisks is not found in
    // the mask again.
    text.replace(at, secret.size(), kHiddenSecret);
  }
  return text;
}

}  // namespace

// The result is a view into the caller's text and lives no longer than that.
std::string_view KeptSourceName(std::string_view name) { return name.substr(0, kMaxSourceName); }

std::string ConnectionRecord::ShownConnectionString() const {
  // The connection string holds the password in its quoted form, so that form is what has to be
  // looked for.
  return HideSecret(connectionString_, db::QuoteValue(password_));
}

Connections::Connections(db::Library& library, std::string settingsPath)
    : library_(library), settingsPath_(std::move(settingsPath)) {}

// Closes in the order of dependence: statements, then their connections, then the library. Unlike
// CloseAllConnections it ignores failures and reports nothing.
Connections::~Connections() {
  if (sourceList_ != db::StatementHandle::None) library_.Close(sourceList_);
  for (std::unique_ptr<ConnectionRecord>& record : table_) {
    if (!record) continue;
    if (record->statement != db::StatementHandle::None) library_.Close(record->statement);
    library_.Disconnect(record->library);
    record.reset();
  }
  if (started_) library_.Shutdown();
}

// The library is started at the first need. A failed start ends the run in the report, so started_
// is set only after a success, and a caller that gets control back can go on.
bool Connections::EnsureStarted() {
  if (started_) return true;
  if (!library_.Start()) {
    ReportLastLibraryError();
  }
  started_ = true;
  return true;
}

// The values are quoted where they must be, so that a name or a password holding ';' or a brace
// cannot add keys of its own.
std::string Connections::BuildConnectionString(std::string_view name, const Login& login,
                                               bool prompt) const {
  std::string text = "DSN=" + db::QuoteValue(name);
  // With a SID set, the string holds the source and the SID alone; user, password and dialog
  // choice are left out.
  if (sid_) return text + ";SID=" + db::QuoteValue(*sid_);
  text += prompt ? ";DLG=2" : ";DLG=0";
  if (!login.user.empty()) text += ";UID=" + db::QuoteValue(login.user);
  // A user without a password still gets an empty PWD key, as in "DSN=a;DLG=0;UID=u;PWD=;". With
  // neither, both keys are missing.
  if (!login.password.empty() || !login.user.empty()) text += ";PWD=";
  if (!login.password.empty()) text += db::QuoteValue(login.password);
  return text + ";";
}

ConnectResult Connections::ConnectDataSource(std::string_view name, const Login& login, bool prompt,
                                             bool report) {
  const std::string source(name.empty() ? kDefaultSource : KeptSourceName(name));
  // An empty name is not looked up here. OpenDataSourceByName and GetDataSourceDatabase put in the
  // default name first, and so find a connection that is already open.
  if (!name.empty() && IsConnected(source)) return ConnectResult::Connected;
  EnsureStarted();

  // The record belongs to this call until it is entered in the table; a return before that frees
  // it.
  auto record = std::make_unique<ConnectionRecord>();
  record->sourceName = source;
  const std::string text = BuildConnectionString(source, login, prompt);
  record->library = library_.Connect(text);
  if (record->library == db::ConnectionHandle::None) {
    // Asked before anything is reported, since a login that the user cancelled is not an error.
    if (library_.LastOutcome() == db::Outcome::Cancelled) return ConnectResult::Cancelled;
    // Given to the record before the report, because LibraryErrorText masks the password that it
    // finds there.
    record->password_ = login.password;
    if (report) ReportLibraryError(nullptr, record.get());
    return ConnectResult::Failed;
  }
  record->connectionString_ = text;
  record->password_ = login.password;
  // The probe fills the record while it is still outside the table, so a connection found in the
  // table has its capabilities.
  ProbePlatform(*record);
  EnterConnection(std::move(record));
  return ConnectResult::Connected;
}

void Connections::EnterConnection(std::unique_ptr<ConnectionRecord> record) {
  const auto free = std::find(table_.begin(), table_.end(), nullptr);
  if (free == table_.end()) {
    // The record is not in the table, so the closing on the fatal path would not meet it; it is
    // disconnected here.
    library_.Disconnect(record->library);
    FatalError(Message::TooManyConnections);
  }
  *free = std::move(record);
  ++count_;
}

// Needs an open handle in the record. Each driver answer that is missing falls back to a fixed
// value: an empty name, no for the yes-or-no questions, and mixed for the identifier case.
void Connections::ProbePlatform(ConnectionRecord& record) const {
  const db::ConnectionHandle handle = record.library;
  Capabilities& capabilities = record.capabilities;
  record.dbmsName = Cut(library_.InfoText(handle, db::info::kDbmsName).value_or(""), kMaxDbmsName);
  record.driverName =
      Cut(library_.InfoText(handle, db::info::kDriverName).value_or(""), kMaxDriverName);
  capabilities.expressionsInOrderBy =
      StartsWithYes(library_.InfoText(handle, db::info::kExpressionsInOrderBy));
  capabilities.ownerNames =
      library_.InfoNumber(handle, db::info::kMaxOwnerNameLength).value_or(0) != 0;
  capabilities.driverOuterJoins = StartsWithYes(library_.InfoText(handle, db::info::kOuterJoins));
  std::uint32_t identifierCase =
      library_.InfoNumber(handle, db::info::kIdentifierCase).value_or(kMixedCaseAnswer);
  // Brings the answer into 1 to 4 before the cast below, which shifts it to 0 to 3: answer 3
  // becomes 2, while 0 or 9 counts as 4 and becomes 3.
  if (identifierCase < kFirstCaseAnswer || identifierCase > kMixedCaseAnswer) {
    identifierCase = kMixedCaseAnswer;
  }
  capabilities.identifierCase = static_cast<IdentifierCase>(identifierCase - kFirstCaseAnswer);
  // A blank quote is no quote: the text ends at its first blank.
  std::string quote =
      Cut(library_.InfoText(handle, db::info::kIdentifierQuote).value_or(""), kMaxIdentifierQuote);
  // A quote of one blank becomes empty; without a blank the whole text is kept.
  record.identifierQuote = quote.substr(0, quote.find(' '));

  const os::Profile settings = os::Profile::Read(settingsPath_);
  // The entries are tried in the order of the file and the first match ends the search, so a
  // narrow pattern must stand before a wide one. With both patterns given, both must hold; with
  // one, that one alone decides.
  for (const os::Profile::Entry& platform : settings.Section(kPlatformsSection)) {
    const std::string dbms = Cut(settings.Text(platform.key, "DataSourceDBMS"), kMaxPattern);
    const std::string driver = Cut(settings.Text(platform.key, "DataSourceDriver"), kMaxPattern);
    // A section with neither pattern matches only a DBMS of its own name.
    const bool matches = dbms.empty() && driver.empty()
                             ? os::EqualNoCase(platform.key, record.dbmsName)
                             : (driver.empty() || HoldsName(driver, record.driverName)) &&
                                   (dbms.empty() || HoldsName(dbms, record.dbmsName));
    if (!matches) continue;
    record.platformName = Cut(platform.key, kMaxPlatformName);
    const std::string type = Cut(platform.value, kMaxPlatformName);
    for (const PlatformName& known : kPlatformNames) {
      if (os::EqualNoCase(type, known.text)) capabilities.platform = known.type;
    }
    break;
  }

  // Without a matching platform the settings are looked up under the DBMS name itself.
  const std::string section = record.platformName.empty() ? record.dbmsName : record.platformName;
  // The second argument is the answer for a key that is absent; a key that is present counts as on
  // for any number but 0.
  auto flag = [&](std::string_view key, bool absent) {
    return settings.Integer(section, key, absent ? 1 : 0) != 0;
  };
  const int style = settings.Integer(section, "DataSourceOuterJoinStyle", 0);
  // A style other than 1 or 2 becomes 0, which lets GetOuterJoinStyle ask for the driver's own
  // answer.
  capabilities.outerJoinStyle = style == 1 || style == 2 ? style : 0;
  capabilities.alwaysQualifyColList = flag("AlwaysQualifyColList", false);
  capabilities.alwaysUseTableAlias = flag("AlwaysUseTableAlias", false);
  capabilities.alwaysQualifySortList = flag("AlwaysQualifySortList", false);
  capabilities.addWhereFalse = flag("AddWhereFalse", true);
  capabilities.useFileExt = flag("UseFileExt", true);
  capabilities.alwaysEngineEval = flag("AlwaysEngineEval", false);
  capabilities.qSwitch = flag("QSwitch", false);
  capabilities.supportsMaxRows = flag("DataSourceSupportsMaxRows", true);
}

// Tries silently first and asks for a login only if that fails. A failure of the second try ends
// the run in its report, so false is what the caller gets after a cancelled login.
bool Connections::OpenDataSourceByName(std::string_view given, const Login& login) {
  // A run that names no source reads from "Default", and each job reuses that connection.
  const std::string_view name = given.empty() ? kDefaultSource : given;
  ConnectResult result = ConnectResult::Failed;
  {
    // Off again before a login is asked for.
    const gui::BusyCursor busy;
    result = ConnectDataSource(name, login, false, false);
  }
  // A cancelled first try is not repeated; only a failed one leads to the dialog.
  if (result == ConnectResult::Failed) result = ConnectDataSource(name, login, true, true);
  if (result != ConnectResult::Connected) {
    SetCurrentConnection(std::nullopt);
    return false;
  }
  SetCurrentConnection(name);
  if (!login.database.empty() && current_) {
    // The statement belongs to the old database, so it is closed before the switch. Its handle is
    // cleared so that it is not closed a second time with the connection.
    if (current_->statement != db::StatementHandle::None) {
      library_.Close(current_->statement);
      current_->statement = db::StatementHandle::None;
    }
    if (!library_.SetDatabase(current_->library, login.database)) {
      ReportLibraryError(nullptr, current_);
    }
  }
  UpdateMainTitle();
  return current_ != nullptr;
}

// Compares the cut name exactly, with its case. The record stays the table's own, and the pointer
// holds until that connection is taken out.
ConnectionRecord* Connections::FindConnection(std::string_view name) const {
  const std::string_view kept = KeptSourceName(name);
  for (const std::unique_ptr<ConnectionRecord>& record : table_) {
    if (record && record->sourceName == kept) return record.get();
  }
  return nullptr;
}

void Connections::SetCurrentConnection(std::optional<std::string_view> name) {
  // No name means no current connection, whereas a name that is not connected leaves the current
  // one as it is.
  if (!name) {
    current_ = nullptr;
    return;
  }
  const std::string_view kept = KeptSourceName(*name);
  if (current_ && current_->sourceName == kept) return;
  ConnectionRecord* found = FindConnection(kept);
  if (!found) return;
  current_ = found;
  // The two join sources get no data source record, and a source that already has one is not
  // entered twice, as AddDataSourceRecord does not check for that.
  if (kept == kEditJoinSource || kept == kSetJoinSource || FindDataSourceRecord(kept)) return;
  AddDataSourceRecord(kept,
                      library_.InfoText(current_->library, db::info::kDatabaseName).value_or(""));
}

bool Connections::IsConnected(std::string_view name) const {
  const ConnectionRecord* record = FindConnection(name);
  return record && record->library != db::ConnectionHandle::None;
}

// False when the name is not connected. Otherwise the source's record of its database goes as
// well; GetDataSourceDatabase has to work around that.
bool Connections::DisconnectDataSource(std::string_view name) {
  ConnectionRecord* record = FindConnection(name);
  if (!record) return false;
  RemoveDataSourceRecord(name);
  const auto entry = std::find_if(table_.begin(), table_.end(),
                                  [&](const auto& held) { return held.get() == record; });
  // Out of the table before the library is asked, so that a failure cannot come back to it.
  std::unique_ptr<ConnectionRecord> held = std::move(*entry);
  --count_;
  // The record is freed at the end of this call, so the current pointer must not go on pointing to
  // it.
  if (current_ == held.get()) current_ = nullptr;
  if (held->statement != db::StatementHandle::None) library_.Close(held->statement);
  if (!library_.Disconnect(held->library)) ReportLibraryError(nullptr, held.get());
  return true;
}

// Can be entered again from the fatal path while it is still running. Each step therefore clears
// its handle, slot or flag, so that the second pass finds only what is still open.
void Connections::CloseAllConnections() {
  if (current_ && current_->statement != db::StatementHandle::None) {
    library_.Close(current_->statement);
    current_->statement = db::StatementHandle::None;
  }
  CloseListedDataSources();
  for (std::unique_ptr<ConnectionRecord>& entry : table_) {
    if (!entry) continue;
    FreeDataSourceRecords();
    // Out of the table first: the fatal path closes everything again, and must not meet it.
    std::unique_ptr<ConnectionRecord> record = std::move(entry);
    --count_;
    if (current_ == record.get()) current_ = nullptr;
    if (record->statement != db::StatementHandle::None) library_.Close(record->statement);
    if (!library_.Disconnect(record->library)) ReportLibraryError(nullptr, record.get());
  }
  current_ = nullptr;
  if (started_) {
    // Cleared before the shutdown, so that a failure reported from it does not lead to a second
    // shutdown.
    started_ = false;
    if (!library_.Shutdown()) ReportLastLibraryError();
  }
}

// Goes on from where the last call stopped and passes over empty slots. After the last connection
// it returns null, and goes on doing so while position_ stays at the end.
ConnectionRecord* Connections::NextConnection() {
  while (position_ < table_.size()) {
    ConnectionRecord* record = table_[position_++].get();
    if (record) return record;
  }
  return nullptr;
}

std::string Connections::MainTitle() const {
  std::string title(LoadMessageText(Message::ProgramCaption));
  // Without a connection the report name is left out too; otherwise the title reads caption,
  // source, report, joined by " - ".
  if (!current_) return title;
  title += " - " + current_->sourceName;
  if (!loadedReportName.empty()) title += " - " + loadedReportName;
  return title;
}

void Connections::UpdateMainTitle() const {
  if (titleListener) titleListener->OnTitle(MainTitle());
}

// Gives the slot rather than the record, because the callers also empty the slot or move the
// record out of it.
std::optional<std::size_t> Connections::FindDataSourceRecord(std::string_view name) const {
  const std::string_view kept = KeptSourceName(name);
  for (std::size_t index = 0; index < sources_.size(); ++index) {
    if (sources_[index] && sources_[index]->sourceName == kept) return index;
  }
  return std::nullopt;
}

const DataSourceRecord* Connections::FindDataSourceRecordByName(std::string_view name) const {
  const std::optional<std::size_t> index = FindDataSourceRecord(name);
  return index ? sources_[*index].get() : nullptr;
}

const DataSourceRecord* Connections::DataSourceRecordAt(std::size_t index) const {
  return index < sources_.size() ? sources_[index].get() : nullptr;
}

// Takes the first free slot; a full table ends the run. The caller must have made sure that the
// source has no record yet.
void Connections::AddDataSourceRecord(std::string_view name, std::string_view database) {
  const auto free = std::find(sources_.begin(), sources_.end(), nullptr);
  if (free == sources_.end()) FatalError(Message::TooManyConnections);
  *free = std::make_unique<DataSourceRecord>(
      DataSourceRecord{Cut(name, kMaxSourceName), Cut(database, kMaxDatabaseName)});
}

std::optional<std::string> Connections::GetDataSourceDatabase(std::string_view given,
                                                              const Login& login) {
  const std::string_view name = given.empty() ? kDefaultSource : given;
  // A source that was asked about before is answered from its record, without a connection.
  if (const DataSourceRecord* record = FindDataSourceRecordByName(name)) {
    return record->databaseName;
  }
  // Remembered now, because only a connection made for this question may be closed again
  // afterwards.
  const bool wasConnected = IsConnected(name);
  if (!wasConnected && ConnectDataSource(name, login, false, false) != ConnectResult::Connected) {
    return std::nullopt;
  }
  // Cannot be null here: the source was connected before or has just been.
  const ConnectionRecord* record = FindConnection(name);
  std::optional<std::string> database = library_.InfoText(record->library, db::info::kDatabaseName);
  if (database) {
    *database = Cut(*database, kMaxDatabaseName);
    AddDataSourceRecord(name, *database);
  }
  if (!wasConnected) {
    // The record learnt here outlives the connection made only for the question.
    std::unique_ptr<DataSourceRecord> kept;
    if (const std::optional<std::size_t> index = FindDataSourceRecord(name)) {
      // Moving the record out leaves its slot empty, so DisconnectDataSource finds nothing to
      // remove. It is entered again afterwards, in whichever slot is free first.
      kept = std::move(sources_[*index]);
    }
    DisconnectDataSource(name);
    if (kept) AddDataSourceRecord(kept->sourceName, kept->databaseName);
  }
  return database;
}

bool Connections::RemoveDataSourceRecord(std::string_view name) {
  const std::optional<std::size_t> index = FindDataSourceRecord(name);
  if (!index) return false;
  sources_[*index].reset();
  return true;
}

void Connections::FreeDataSourceRecords() {
  for (std::unique_ptr<DataSourceRecord>& record : sources_) record.reset();
}

void Connections::CloseListedDataSources() {
  // Clearing the handle below makes a second call do nothing.
  if (sourceList_ == db::StatementHandle::None) return;
  library_.Close(sourceList_);
  sourceList_ = db::StatementHandle::None;
}

// Gives one name for each call. The first call opens the list, and its end closes it, so the call
// after that starts again from the beginning. A failure closes the list first and then ends the
// run.
std::optional<std::string> Connections::NextDataSourceName() {
  if (sourceList_ == db::StatementHandle::None) {
    EnsureStarted();
    sourceList_ = library_.DataSources();
    if (sourceList_ == db::StatementHandle::None) ReportLastLibraryError();
  }
  switch (library_.FetchNext(sourceList_)) {
    case db::Fetched::Row: {
      std::optional<std::string> name = library_.ColumnText(sourceList_, 1, "", kMaxSourceName);
      if (!name) {
        CloseListedDataSources();
        ReportLastLibraryError();
      }
      return name;
    }
    case db::Fetched::End:
      CloseListedDataSources();
      return std::nullopt;
    case db::Fetched::Failed:
      break;
  }
  CloseListedDataSources();
  ReportLastLibraryError();
}

int Connections::CountDataSources() {
  // Drops a listing that is under way, so that the count begins with the first source. The loop
  // runs to the end, which leaves the list closed.
  CloseListedDataSources();
  int count = 0;
  while (NextDataSourceName()) ++count;
  return count;
}

std::vector<std::string> Connections::DataSourceNames() {
  // As in the count, a half-read list would lack its first names.
  CloseListedDataSources();
  std::vector<std::string> names;
  while (std::optional<std::string> name = NextDataSourceName()) names.push_back(*name);
  return names;
}

bool Connections::IsPlatform(PlatformType type) const {
  // Without a current connection no platform matches, so callers such as DesktopTableExtension
  // then give their empty answer.
  return current_ && current_->capabilities.platform == type;
}

std::string_view Connections::DesktopTableExtension() const {
  return IsParadoxSource() ? "DB" : IsDBaseSource() ? "DBF" : "";
}

std::string_view Connections::DesktopPlatformName() const {
  return IsParadoxSource() ? "Paradox" : IsDBaseSource() ? "dBASE" : "";
}

// A style of 1 or 2 from the settings wins over what the driver says. Otherwise the driver's
// answer chooses between 6 and 7, and without a connection the answer is 7.
int Connections::GetOuterJoinStyle() const {
  if (!current_) return kNoOuterJoins;
  const Capabilities& capabilities = current_->capabilities;
  if (capabilities.outerJoinStyle == 1 || capabilities.outerJoinStyle == 2) {
    return capabilities.outerJoinStyle;
  }
  return capabilities.driverOuterJoins ? kOuterJoinsByDriver : kNoOuterJoins;
}

NameFolding Connections::GetIdentifierCase() const {
  // None stands for no connection; an open one gives AsWritten for every case but upper and lower.
  if (!current_) return NameFolding::None;
  switch (current_->capabilities.identifierCase) {
    case IdentifierCase::Upper:
      return NameFolding::Upper;
    case IdentifierCase::Lower:
      return NameFolding::Lower;
    default:
      return NameFolding::AsWritten;
  }
}

std::string Connections::GetIdentifierQuote() const {
  return current_ ? current_->identifierQuote : std::string();
}

const Capabilities* Connections::CurrentCapabilities() const {
  // Points into the current record and ends with that connection.
  return current_ ? &current_->capabilities : nullptr;
}

// Makes the same choice of section as ProbePlatform, so settings read later come from the section
// that gave the capabilities.
std::string Connections::GetPlatformSection() const {
  if (!current_) return {};
  return current_->platformName.empty() ? current_->dbmsName : current_->platformName;
}

std::string Connections::GetDatabaseTerm() const {
  const std::string section = GetPlatformSection();
  if (section.empty()) return {};
  // Read from the file at each call, unlike the flags, which are kept from the time of connecting.
  return os::Profile::Read(settingsPath_).Text(section, "DataSourceDBTerm");
}

int Connections::GetJoinAcrossDir() const {
  const std::string section = GetPlatformSection();
  if (section.empty()) return 0;
  return os::Profile::Read(settingsPath_).Integer(section, "JoinAcrossDir", 0);
}

// The file name of a source's driver. A source may name its driver by a name of the list of
// drivers in place of the file.
std::string Connections::DriverFileOf(std::string_view source) const {
  std::string driver = Cut(library_.SourceSetting(source, "Driver"), kMaxDriverPath);
  // Text without a slash or backslash may be a name from the list of drivers. If the list gives a
  // file for it, that file is used; if not, the text itself is taken as the file name.
  if (!driver.empty() && driver.find_first_of("/\\") == std::string::npos) {
    if (std::string file = library_.DriverSetting(driver, "Driver"); !file.empty()) driver = file;
  }
  return std::string(os::FileNamePart(driver));
}

// Two sources share a driver when their driver files have the same name and, if the settings name
// a DataSourceDriverID key, when both sources also hold the same value under that key, compared
// over 32 characters.
bool Connections::UsesSameDriver(std::string_view otherSource) const {
  if (!current_) return false;
  const std::string section = GetPlatformSection();
  const std::string driverId =
      section.empty()
          ? std::string()
          : Cut(os::Profile::Read(settingsPath_).Text(section, "DataSourceDriverID"), kMaxDriverId);
  // A driver may call itself by another name than its file's: the current source's own file
  // counts where the settings name one.
  std::string currentDriver = DriverFileOf(current_->sourceName);
  // The name that the driver gave at connecting is used only when the source's settings yield no
  // file.
  if (currentDriver.empty()) currentDriver = current_->driverName;
  if (DriverFileOf(otherSource) != currentDriver) return false;
  if (driverId.empty()) return true;
  return Cut(library_.SourceSetting(otherSource, driverId), kMaxSourceValue) ==
         Cut(library_.SourceSetting(current_->sourceName, driverId), kMaxSourceValue);
}

std::uint32_t Connections::GetOdbcInfoValue(int question) const {
  // 0 also stands for a question that the driver does not answer, so a caller cannot tell the two
  // apart.
  if (!current_ || current_->library == db::ConnectionHandle::None) return 0;
  return library_.InfoNumber(current_->library, question).value_or(0);
}

std::string Connections::GetCurrentSourceDriverText() const {
  return current_ ? library_.SourceSetting("ODBC Data Sources", current_->sourceName)
                  : std::string();
}

bool Connections::ConfigureDataSource(std::string_view name) {
  constexpr std::size_t kMaxAttributes = 1534;
  if (!current_) return false;
  std::vector<std::string> attributes = {"DSN=" + std::string(name)};
  // Each attribute counts with one more character for its end: "DSN=" and a name of five letters
  // make 4 + 5 + 1 = 10.
  std::size_t size = attributes.front().size() + 1;
  for (const auto& [key, value] : library_.SourceSection(name)) {
    std::string attribute = key;
    attribute += '=';
    attribute += value;
    // Stops at the first setting that would pass the limit; the ones after it are left out too,
    // even if they are shorter.
    if (size + attribute.size() + 1 > kMaxAttributes) break;
    size += attribute.size() + 1;
    attributes.push_back(std::move(attribute));
  }
  return library_.ConfigureSource(library_.SourceSetting("ODBC Data Sources", name), attributes);
}

int Connections::SetRowLimit(std::int32_t rows) {
  // A source that does not support the limit is passed over without an error. The result is 0 on
  // every path that returns, since a failed call ends the run in its report.
  if (!current_ || current_->library == db::ConnectionHandle::None ||
      !current_->capabilities.supportsMaxRows) {
    return 0;
  }
  if (!library_.SetRowLimit(current_->library, rows)) {
    ReportLibraryError(nullptr, current_);
  }
  return 0;
}

// Opens a second connection with the current one's string, changed to the other database. The old
// connection stays open and current; the caller makes the new one current by its name.
ConnectResult Connections::SwitchDatabase(std::string_view database,
                                          std::string_view newSourceName) {
  if (!current_) return ConnectResult::Failed;
  // The leading ';' keeps the term from matching the tail of a longer key.
  const std::string key = ";" + Cut(GetDatabaseTerm(), kMaxDatabaseTerm) + "=";
  const std::string& old = current_->connectionString_;
  std::string text;
  if (const std::size_t at = old.find(key); at != std::string::npos) {
    const std::size_t end = old.find(';', at + key.size());
    // The rest begins with the ';' that ended the old value. With the term DATABASE,
    // "DSN=a;DATABASE=x;UID=u;" becomes "DSN=a;DATABASE=y;UID=u;" for the database y.
    text = old.substr(0, at) + key + db::QuoteValue(database) +
           (end == std::string::npos ? std::string() : old.substr(end));
  } else {
    text = old + key + db::QuoteValue(database);
  }
  auto record = std::make_unique<ConnectionRecord>();
  record->sourceName = Cut(newSourceName, kMaxSourceName);
  // Set before connecting, so that the report of a failure can mask it; the new string carries the
  // same password.
  record->password_ = current_->password_;
  record->library = library_.Connect(text);
  if (record->library == db::ConnectionHandle::None) {
    if (library_.LastOutcome() == db::Outcome::Cancelled) return ConnectResult::Cancelled;
    // Ends the run, so the lines below have an open handle.
    ReportLibraryError(nullptr, record.get());
  }
  record->connectionString_ = text;
  ProbePlatform(*record);
  EnterConnection(std::move(record));
  return ConnectResult::Connected;
}

std::string Connections::LibraryErrorText(const ConnectionRecord* record) const {
  std::string text = library_.LastErrorText();
  // Whatever the driver echoes, a password is never shown.
  if (record) text = HideSecret(std::move(text), record->password_);
  return text;
}

// With a buffer the message is stored there and the caller goes on; without one the run ends here.
// An empty library text gives the message for a silent failure, and a record adds the source's
// name.
void Connections::ReportLibraryError(std::string* buffer, const ConnectionRecord* record) {
  const std::string text = LibraryErrorText(record);
  std::string message = text.empty() ? std::string(LoadMessageText(Message::DatabaseFailedSilently))
                        : record
                            ? FormatMessage(Message::DatabaseAccessOn, {record->sourceName, text})
                            : FormatMessage(Message::DatabaseAccess, {text});
  if (buffer) {
    *buffer = std::move(message);
    return;
  }
  FatalError(std::move(message));
}

void Connections::ReportLastLibraryError() {
  ReportLibraryError(nullptr, nullptr);
  FatalError(Message::DatabaseFailedSilently);  // not reached: the call above ends the run
}

}  // namespace zdk
