/*
 * Opens one ODBC environment and one connection for the life of the object, and gives each
 * statement a handle of its own that is freed before the method returns. Run, Number and FetchAll
 * copy the SQL into a mutable buffer, because SQLExecDirect takes a non-const pointer, and pass
 * its length instead of a closing null. When execution fails, Remember puts the diagnostic into
 * error_, where it stays until a later one replaces it.
 */
#include "bench/odbc_session.h"

#include <sqlext.h>

#include <array>
#include <vector>

namespace zdk::bench {
namespace {

// Wide enough for every column of the sales table as text.
constexpr SQLLEN kColumnBuffer = 64;

}  // namespace

OdbcSession::OdbcSession(const std::string& connection) {
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_);
  // ODBC wants the version set before a connection is allocated from the environment.
  SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_);
  std::vector<SQLCHAR> text(connection.begin(), connection.end());
  const SQLRETURN result =
      SQLDriverConnect(connection_, nullptr, text.data(), static_cast<SQLSMALLINT>(text.size()),
                       nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  connected_ = SQL_SUCCEEDED(result);
  // Diagnostics belong to the handle that the failed call used, here the connection and in the
  // query methods the statement.
  if (!connected_) Remember(SQL_HANDLE_DBC, connection_);
}

// Goes from the inside out: a connection must be disconnected before it is freed, and freed before
// its environment.
OdbcSession::~OdbcSession() {
  if (connected_) SQLDisconnect(connection_);
  SQLFreeHandle(SQL_HANDLE_DBC, connection_);
  SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

// Keeps the first diagnostic record as "state: message". It must run before the handle is freed,
// since the records go with it.
void OdbcSession::Remember(SQLSMALLINT kind, SQLHANDLE handle) {
  // Five characters of SQLSTATE and the closing null.
  std::array<SQLCHAR, 6> state{};
  std::array<SQLCHAR, 1024> message{};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(kind, handle, 1, state.data(), &native, message.data(),
                                  static_cast<SQLSMALLINT>(message.size()), &length))) {
    error_ = std::string(reinterpret_cast<const char*>(state.data())) + ": " +
             reinterpret_cast<const char*>(message.data());
  } else {
    error_ = "the driver gave no reason";
  }
}

bool OdbcSession::Run(const std::string& sql) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement);
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  const SQLRETURN result =
      SQLExecDirect(statement, text.data(), static_cast<SQLINTEGER>(text.size()));
  // A statement that touches no row answers SQL_NO_DATA, which is no failure.
  const bool done = SQL_SUCCEEDED(result) || result == SQL_NO_DATA;
  if (!done) Remember(SQL_HANDLE_STMT, statement);
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return done;
}

std::int64_t OdbcSession::Number(const std::string& sql) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement);
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  SQLBIGINT value = -1;
  SQLLEN length = 0;
  // The chain stops at the first step that fails. A query without rows stops at SQLFetch, which
  // answers SQL_NO_DATA; a null value passes all three calls and is caught by its length.
  if (!SQL_SUCCEEDED(SQLExecDirect(statement, text.data(), static_cast<SQLINTEGER>(text.size()))) ||
      !SQL_SUCCEEDED(SQLFetch(statement)) ||
      !SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_SBIGINT, &value, 0, &length)) ||
      length == SQL_NULL_DATA) {
    Remember(SQL_HANDLE_STMT, statement);
    value = -1;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return value;
}

std::int64_t OdbcSession::FetchAll(const std::string& sql) {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement);
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  if (!SQL_SUCCEEDED(SQLExecDirect(statement, text.data(), static_cast<SQLINTEGER>(text.size())))) {
    Remember(SQL_HANDLE_STMT, statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return -1;
  }
  SQLSMALLINT columns = 0;
  SQLNumResultCols(statement, &columns);
  // Both vectors get their final size before binding: the driver keeps these addresses and writes
  // to them on each fetch, so neither may be resized afterwards.
  std::vector<std::array<SQLCHAR, kColumnBuffer>> buffers(static_cast<std::size_t>(columns));
  std::vector<SQLLEN> lengths(static_cast<std::size_t>(columns));
  for (SQLSMALLINT i = 0; i < columns; ++i) {
    // ODBC counts columns from 1, the vectors from 0.
    SQLBindCol(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR,
               buffers[static_cast<std::size_t>(i)].data(), kColumnBuffer,
               &lengths[static_cast<std::size_t>(i)]);
  }
  std::int64_t rows = 0;
  while (SQL_SUCCEEDED(SQLFetch(statement))) ++rows;
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return rows;
}

}  // namespace zdk::bench
