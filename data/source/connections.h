// The connections to data sources. They stay open from job to job until the run ends, and one of
// them is current: every statement runs on the current connection.
//
// Each connection knows its platform: the section of ZDKSQL.INI whose DBMS and driver patterns
// match what the driver says of itself, and the settings read from that section, which steer the
// SQL that is generated for the source.
//
// Every failure of the database library ends the run with "DB access: " and the driver's text,
// unless the caller asks for the text in a buffer, or the user cancelled the login dialog.

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database/vqlib.h"

namespace zdk {

// What a connection logs in with. Empty stands for not given. The database is made current after
// connecting; for a report it comes from its job (RI_DB), for the control table from /CD.
struct Login {
  std::string user;
  std::string password;
  std::string database;
};

enum class ConnectResult { Connected, Failed, Cancelled };

// The platforms whose SQL the runtime knows, by their stored values.
enum class PlatformType : std::uint8_t {
  None = 0,
  DBase = 1,
  NetWareSql = 2,
  SqlServer = 4,
  Btrieve = 8,
  Oracle = 16,
  Paradox = 32,
};

// How the driver stores the case of names, as SQL_IDENTIFIER_CASE numbers them less one.
enum class IdentifierCase : std::uint8_t { Upper = 0, Lower = 1, Sensitive = 2, Mixed = 3 };

// How names sent to the driver are folded to the case it keeps them in; None without a connection.
enum class NameFolding : std::uint8_t { None = 0, AsWritten = 1, Lower = 2, Upper = 3 };

// What the platform section and the driver say about a source.
struct Capabilities {
  PlatformType platform = PlatformType::None;
  int outerJoinStyle = 0;  // 0, 1 or 2
  bool driverOuterJoins = false;
  IdentifierCase identifierCase = IdentifierCase::Mixed;
  bool expressionsInOrderBy = false;
  bool ownerNames = false;
  bool alwaysQualifyColList = false;
  bool alwaysUseTableAlias = false;
  bool alwaysQualifySortList = false;
  bool addWhereFalse = true;
  bool alwaysEngineEval = false;
  bool qSwitch = false;
  bool useFileExt = true;
  bool supportsMaxRows = true;
};

inline constexpr std::size_t kMaxSourceName = 32;
inline constexpr std::size_t kMaxDatabaseName = 260;
inline constexpr std::size_t kMaxConnections = 100;
inline constexpr std::size_t kMaxDataSourceRecords = 100;

// The source that a caller naming none gets.
inline constexpr std::string_view kDefaultSource = "Default";

// The source names of the two join editors, which never get a data-source record.
inline constexpr std::string_view kEditJoinSource = "VQ EDIT JOIN";
inline constexpr std::string_view kSetJoinSource = "VQ SET JOIN";

struct ConnectionRecord {
  std::string sourceName;    // at most kMaxSourceName characters
  std::string dbmsName;      // as the driver names it; empty when it does not say
  std::string platformName;  // the matching key of [Platforms]; empty when none matched
  std::string driverName;
  db::ConnectionHandle library = db::ConnectionHandle::None;
  db::StatementHandle statement = db::StatementHandle::None;  // the one open on it
  Capabilities capabilities;
  std::string identifierQuote;  // empty when the driver has none

  // The connection string with its password replaced, for showing.
  std::string ShownConnectionString() const;

 private:
  friend class Connections;
  std::string connectionString_;  // holds the password: never shown, logged or written
  std::string password_;
};

// Which database a data source stands for; for desktop sources, which directory.
struct DataSourceRecord {
  std::string sourceName;    // at most kMaxSourceName characters
  std::string databaseName;  // at most kMaxDatabaseName characters
};

// Told when the main window's title should change.
class TitleListener {
 public:
  virtual void OnTitle(std::string_view title) = 0;

 protected:
  ~TitleListener() = default;
};

class Connections {
 public:
  // `settingsPath` is ZDKSQL.INI; a missing file matches no platform and leaves every default.
  Connections(db::Library& library, std::string settingsPath);
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;
  // Disconnects whatever is still open, without a word.
  ~Connections();

  TitleListener* titleListener = nullptr;
  std::string loadedReportName;  // for the title; empty when no report is loaded

  // An empty name stands for the source "Default", which is connected anew each time. With
  // `prompt` the library may ask for a login. With `report` a failure ends the run with the
  // driver's text; a cancelled login never does.
  ConnectResult ConnectDataSource(std::string_view name, const Login& login, bool prompt,
                                  bool report);

  // Connects if need be, asking for a login when that fails, and makes the source current with
  // the login's database; an empty name stands for "Default". False, with no current
  // connection, when any step failed.
  bool OpenDataSourceByName(std::string_view name, const Login& login);

  // Nothing clears the current connection. A name without a connection keeps the current one.
  void SetCurrentConnection(std::optional<std::string_view> name);
  ConnectionRecord* GetCurrentConnection() const { return current_; }
  bool IsConnected(std::string_view name) const;
  bool DisconnectDataSource(std::string_view name);
  // Closes everything and shuts the library down. Called at the end of the run.
  void CloseAllConnections();
  int ConnectionCount() const { return count_; }

  // Every open connection once, in the order of the table.
  void ResetConnectionIteration() { position_ = 0; }
  ConnectionRecord* NextConnection();

  // "program - source - report", as much of it as there is.
  std::string MainTitle() const;
  void UpdateMainTitle() const;

  // A SID value selects the connection string "DSN=...;SID=..." for the connections that follow.
  void SetSidValue(std::string_view sid) { sid_ = std::string(sid); }
  void ClearSidValue() { sid_.reset(); }

  // Data-source records.
  std::optional<std::size_t> FindDataSourceRecord(std::string_view name) const;
  const DataSourceRecord* FindDataSourceRecordByName(std::string_view name) const;
  const DataSourceRecord* DataSourceRecordAt(std::size_t index) const;
  // The database that a source stands for, learnt from its driver when no record knows it; a
  // source connected only for the question is disconnected again.
  std::optional<std::string> GetDataSourceDatabase(std::string_view name, const Login& login);
  bool RemoveDataSourceRecord(std::string_view name);
  void FreeDataSourceRecords();

  // The data sources that the driver manager knows.
  int CountDataSources();
  // The next name of the open list, opening it first; nothing at its end, which closes it.
  std::optional<std::string> NextDataSourceName();
  std::vector<std::string> DataSourceNames();

  // The platform of the current connection. Each is false, 0 or empty without one.
  bool IsDBaseSource() const { return IsPlatform(PlatformType::DBase); }
  bool IsNetWareSqlSource() const { return IsPlatform(PlatformType::NetWareSql); }
  bool IsSqlServerSource() const { return IsPlatform(PlatformType::SqlServer); }
  bool IsBtrieveSource() const { return IsPlatform(PlatformType::Btrieve); }
  bool IsOracleSource() const { return IsPlatform(PlatformType::Oracle); }
  bool IsParadoxSource() const { return IsPlatform(PlatformType::Paradox); }
  bool IsDesktopFileSource() const { return IsParadoxSource() || IsDBaseSource(); }
  std::string_view DesktopTableExtension() const;
  std::string_view DesktopPlatformName() const;
  // 1 or 2 as the platform says; else 6 when the driver has outer joins, 7 when not.
  int GetOuterJoinStyle() const;
  NameFolding GetIdentifierCase() const;
  std::string GetIdentifierQuote() const;
  const Capabilities* CurrentCapabilities() const;

  // The section of ZDKSQL.INI that holds the current source's settings: its platform's, or the
  // one named like its DBMS.
  std::string GetPlatformSection() const;
  std::string GetDatabaseTerm() const;
  int GetJoinAcrossDir() const;
  // Whether the other source uses the current source's driver (and, where the platform names a
  // key that tells drivers apart, the same value of it).
  bool UsesSameDriver(std::string_view otherSource) const;
  std::uint32_t GetOdbcInfoValue(int question) const;
  // The driver manager's description of the current source's driver; empty without a source.
  std::string GetCurrentSourceDriverText() const;
  // Lets the driver's set-up change a source's settings, given its present ones. False, with the
  // driver's text in LastErrorText, when it did not; needs a current connection.
  bool ConfigureDataSource(std::string_view name);
  std::string LibraryVersionText() const { return library_.VersionText(); }
  // Hands the row limit to the library when the current platform supports it. 0 = done.
  int SetRowLimit(std::int32_t rows);

  // Connects anew with the current connection string in which the database is replaced, and
  // names the new connection `newSourceName`.
  ConnectResult SwitchDatabase(std::string_view database, std::string_view newSourceName);

  // With a buffer, leaves "DB access: " and the driver's text there; without one, ends the run
  // with it. A record puts its source name in front of the text.
  void ReportLibraryError(std::string* buffer, const ConnectionRecord* record);
  [[noreturn]] void ReportLastLibraryError();

  db::Library& library() const { return library_; }
  // ZDKSQL.INI, which also holds the platforms' SQL forms of formulas.
  const std::string& SettingsPath() const { return settingsPath_; }

 private:
  bool IsPlatform(PlatformType type) const;
  bool EnsureStarted();
  std::string BuildConnectionString(std::string_view name, const Login& login, bool prompt) const;
  void ProbePlatform(ConnectionRecord& record) const;
  void EnterConnection(std::unique_ptr<ConnectionRecord> record);
  void AddDataSourceRecord(std::string_view name, std::string_view database);
  ConnectionRecord* FindConnection(std::string_view name) const;
  void CloseListedDataSources();
  std::string DriverFileOf(std::string_view source) const;
  std::string LibraryErrorText(const ConnectionRecord* record) const;

  db::Library& library_;
  std::string settingsPath_;
  std::array<std::unique_ptr<ConnectionRecord>, kMaxConnections> table_;
  std::array<std::unique_ptr<DataSourceRecord>, kMaxDataSourceRecords> sources_;
  ConnectionRecord* current_ = nullptr;
  int count_ = 0;
  std::size_t position_ = 0;
  std::optional<std::string> sid_;
  bool started_ = false;
  db::StatementHandle sourceList_ = db::StatementHandle::None;
};

// A source name as it is kept: at most kMaxSourceName characters.
std::string_view KeptSourceName(std::string_view name);

}  // namespace zdk
