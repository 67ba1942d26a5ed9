// Opens a report's tables as its records name them: the data source and its logins, the master
// table or the report's own statement, and the related tables with their links.

#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "data/sql/statement.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"

namespace zdk {

// What the loader asks of the connections about the report's data source.
class DataSourceLookup {
 public:
  // The database, or for a file source the directory, that the source stands for.
  virtual std::optional<std::string> DatabaseOf(std::string_view source) = 0;
  // Its place in the table of known sources.
  virtual int IndexOf(std::string_view source) = 0;
  // The login database that the command line gave, or empty.
  virtual std::string LoginDatabase() const = 0;
  virtual void SetLoginDatabase(std::string_view database) = 0;
  // Makes the source the current connection, connecting it first when need be. False, after the
  // connections have said why, when it cannot be connected. Sources that are always at hand need
  // no connecting.
  virtual bool UseSource(std::string_view /*source*/) { return true; }

 protected:
  ~DataSourceLookup() = default;
};

// The lookup through the connections, with the login of the run.
class ConnectionSources final : public DataSourceLookup {
 public:
  ConnectionSources(Connections& connections, Login& login)
      : connections_(connections), login_(login) {}

  std::optional<std::string> DatabaseOf(std::string_view source) override {
    return connections_.GetDataSourceDatabase(source, login_);
  }
  int IndexOf(std::string_view source) override {
    return static_cast<int>(connections_.FindDataSourceRecord(source).value_or(0));
  }
  std::string LoginDatabase() const override { return login_.database; }
  void SetLoginDatabase(std::string_view database) override { login_.database = database; }
  // A connection stays open from job to job, so the job's database is made current each time;
  // a job that names none goes back to the database that the source stands for.
  bool UseSource(std::string_view given) override {
    const std::string_view source = given.empty() ? kDefaultSource : given;
    Login login = login_;
    if (login.database.empty() && connections_.IsConnected(source)) {
      if (const DataSourceRecord* record = connections_.FindDataSourceRecordByName(source)) {
        login.database = record->databaseName;
      }
    }
    return connections_.OpenDataSourceByName(source, login);
  }

 private:
  Connections& connections_;
  Login& login_;
};

// How the stored report asks for a table to be looked for.
enum class OpenModeBit : std::uint16_t {
  Search = 0x01,
  FromDirectory = 0x02,
  FromSource = 0x04,
  AcrossSources = 0x08,
};
using OpenMode = Flags<OpenModeBit>;

// Lives for one load. Every failure is fatal.
class TableLoader {
 public:
  TableLoader(Report& report, Statement& statement, DataSourceLookup& sources);
  TableLoader(const TableLoader&) = delete;

  // False for a record that is not about tables.
  bool HandleRecord(ReportRecordHeader header, ByteReader body);

  // The slot whose columns the field records that follow describe.
  int CurrentTableSlot() const { return currentSlot_; }

  // The report's own statement, or empty.
  const std::string& UserSql() const { return userSql_; }
  bool HasUserSql() const { return !userSql_.empty(); }
  // The part of the report's own statement that runs: from its SELECT, or from the procedure's
  // name. Empty until the master is opened.
  const std::string& UserStatementText() const { return userStatementText_; }

  // Opens `name` into `slot` (a new slot when it has none) by selecting its columns, or the
  // columns of `statement` when one is given, and makes a field of each. `columnNames`, when not
  // empty, names the fields and must name each once. The slot is freed again on failure.
  Status OpenTableSlot(std::string_view name, std::optional<int>& slot,
                       std::string_view statement = {},
                       const std::vector<std::string>& columnNames = {},
                       std::string_view alias = {});

  // Opens the master table, or the report's own statement, into slot 0.
  void OpenMaster(std::string_view storedPath);

  // A relation record: opens the related table and ties it to the tables before it.
  void OpenRelatedTable(ByteReader body);

  // A job's RI_ALIASn whose alias is the slot's moves the table.
  void ApplyAliasOverride(int slot);

  // Told of every table opened, and whether it was opened by a statement of the report's own.
  std::function<void(int slot, bool byStatement)> onTableOpened;

 private:
  struct PendingLink {
    int fileId = 0;
    TypeWord kind;
    std::string name;
    std::string ownName;
  };

  bool HandleDataSourceRecord(RecordType type, ByteReader body);
  void TakeDataSourceName(std::string_view name);
  bool OpenBySql(int slot, std::string_view statement, std::span<const std::string> names);
  void ResetTableFields(bool freeSlot);
  std::optional<std::string> SearchPath(int state, std::string_view storedPath);
  std::vector<RelationLink> CollectLinks(int slot, const FieldRecord* parent);
  [[noreturn]] void ShowFileStatus(std::string_view path, Status status) const;

  Report& report_;
  Statement& statement_;
  DataSourceLookup& sources_;
  int currentSlot_ = kMasterSlot;
  int lastOpened_ = kMasterSlot;
  bool keepSource_ = false;
  bool defaultSource_ = true;         // the master may come from the library's own directory
  std::optional<OpenMode> openMode_;  // until a record says, or the master is opened
  std::string serverText_;
  std::string directoryText_;
  std::string userSql_;
  std::string userStatementText_;
  std::string sourceDatabase_;
  std::string reportDatabase_;  // the database the report names, below the job's and its login's
  TypeWord ownLinkKind_;
  std::string ownLinkName_;
  std::vector<PendingLink> pendingLinks_;
};

// The slot that a stored file id stands for; ids of the special tables stand for themselves.
std::optional<int> TableSlotForFileId(const Report& report, int fileId);

// For messages.
std::string TableSlotName(const Report& report, int slot);
std::string FieldKindName(TypeWord kind);

// The first field of `slot` (of any slot when `kind` has TypeBit::Calculated) whose name and kind
// are these. A placeholder counts only when `substitute`, and then also under its own name.
FieldRecord* FindFieldByName(const Report& report, TypeWord kind, std::string_view name, int slot,
                             bool substitute = false);

}  // namespace zdk
