// What the end-to-end tests do to a test database and read of a status file.

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database/vqlib.h"
#include "tests/support/test_databases.h"

namespace zdk::test {

// Statements run with the test account, as the database's owner would run them.
class DatabaseWriter {
 public:
  // For SQLite `sqliteFile` may name a database file of the test's own.
  explicit DatabaseWriter(const TestDatabase& database, std::string_view sqliteFile = {})
      : library_(db::MakeOdbcLibrary(nullptr)) {
    EXPECT_TRUE(library_->Start());
    connection_ = library_->Connect(TestConnectionString(database, sqliteFile));
    EXPECT_NE(connection_, db::ConnectionHandle::None) << library_->LastErrorText();
  }
  ~DatabaseWriter() {
    if (connection_ != db::ConnectionHandle::None) library_->Disconnect(connection_);
    library_->Shutdown();
  }

  void Run(const std::string& sql) {
    db::StatementHandle statement = db::StatementHandle::None;
    if (library_->Prepare(connection_, sql)) statement = library_->Execute(connection_);
    ASSERT_NE(statement, db::StatementHandle::None) << sql << ": " << library_->LastErrorText();
    library_->Close(statement);
  }

  // The rows of a query, each as its columns' texts with a blank between them.
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    db::StatementHandle statement = db::StatementHandle::None;
    if (library_->Prepare(connection_, sql)) statement = library_->Execute(connection_);
    EXPECT_NE(statement, db::StatementHandle::None) << sql << ": " << library_->LastErrorText();
    if (statement == db::StatementHandle::None) return rows;
    while (library_->FetchNext(statement) == db::Fetched::Row)
      rows.push_back(library_->ColumnsText(statement, 1, -1, ' ').value_or(" <no row>").substr(1));
    library_->Close(statement);
    return rows;
  }

 private:
  std::unique_ptr<db::Library> library_;
  db::ConnectionHandle connection_ = db::ConnectionHandle::None;
};

// The value of one key of a status file, or "<no KEY>".
inline std::string StatusValue(const std::string& status, std::string_view key) {
  const std::string start = "\r\n" + std::string(key) + "=";
  const std::size_t at = ("\r\n" + status).find(start);
  if (at == std::string::npos) return "<no " + std::string(key) + ">";
  const std::size_t from = at + start.size() - 2;
  return status.substr(from, status.find("\r\n", from) - from);
}

}  // namespace zdk::test
