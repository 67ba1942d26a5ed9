// Makes what the sample reports need: the tables of a small business in a data source, a report
// library with three reports over them, and the text-block file of the letter.
//
//   make_example DIRECTORY [CONNECTION]
//
// DIRECTORY receives samples.zl6 and LETTERS.TXT; CONNECTION is an ODBC connection string to the
// database that receives the tables, which are made afresh each time. Without it only the files
// are written.

#include <cstdio>
#include <filesystem>

#include "examples/sample_reports.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_example DIRECTORY [CONNECTION]\n");
    return 2;
  }
  if (argc == 3 && !zdk::MakeSampleTables(argv[2])) return 1;
  zdk::WriteSampleFiles(argv[1]);
  return 0;
}
