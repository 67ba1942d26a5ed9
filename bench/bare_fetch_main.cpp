// The floor of the data cases: the report's SELECT fetched through unixODBC into bound buffers,
// with nothing done to the rows.
//
//   bench_bare_fetch CONNECTION SQL

#include <cstdio>

#include "bench/odbc_session.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_bare_fetch CONNECTION SQL\n");
    return 2;
  }
  zdk::bench::OdbcSession session(argv[1]);
  if (!session.Connected()) {
    std::fprintf(stderr, "cannot connect: %s\n", session.Error().c_str());
    return 1;
  }
  const std::int64_t rows = session.FetchAll(argv[2]);
  if (rows < 0) {
    std::fprintf(stderr, "the query failed: %s\n", session.Error().c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(rows));
  return 0;
}
