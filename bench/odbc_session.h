// A connection through unixODBC with nothing of the runtime in between: the data maker creates
// the tables with it, and the bare fetch loop measures what the driver alone costs.

#pragma once

#include <sql.h>

#include <cstdint>
#include <string>

namespace zdk::bench {

class OdbcSession {
 public:
  // Connects with a full connection string ("DSN=...;UID=...;PWD=...").
  explicit OdbcSession(const std::string& connection);
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;
  ~OdbcSession();

  bool Connected() const { return connected_; }
  // The driver's last diagnostic, for the message when something fails.
  const std::string& Error() const { return error_; }

  // Runs a statement that returns no rows.
  bool Run(const std::string& sql);
  // The first column of the first row of a query as a number, or -1 when there is none.
  std::int64_t Number(const std::string& sql);
  // Runs a query and fetches every row into bound text buffers, touching nothing else; gives the
  // number of rows, or -1 when the query failed.
  std::int64_t FetchAll(const std::string& sql);

 private:
  void Remember(SQLSMALLINT kind, SQLHANDLE handle);

  SQLHENV environment_ = SQL_NULL_HENV;
  SQLHDBC connection_ = SQL_NULL_HDBC;
  bool connected_ = false;
  std::string error_;
};

}  // namespace zdk::bench
