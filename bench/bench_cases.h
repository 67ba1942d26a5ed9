// The cases of the benchmark and what each measures: the runtime doing a report job as a separate
// process, and the floors that the same work costs without it.

#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "bench/sales_data.h"
#include "bench/sales_report.h"

namespace zdk::bench {

struct BenchSetup {
  std::string installation;  // the directory of zdkrun
  std::string tools;         // the directory of the floor programs
  std::string work;          // where the jobs run and write
  std::string odbcSystemDirectory;
  std::string odbcSettings;
};

enum class Output { Text, Xbase, Pdf };

struct JobSpec {
  Engine engine = Engine::Sqlite;
  std::int64_t rows = 0;
  ReportKind report = ReportKind::Plain;
  Output output = Output::Text;
};

// One timed process. `available` is false when it did not do its work; `why` then says so. A
// run that wrote a wrong report says what is wrong in `fault`.
struct Measure {
  bool available = false;
  double seconds = 0;
  double peakMegabytes = 0;
  std::string why;
  std::string fault;
};

class BenchRunner {
 public:
  explicit BenchRunner(BenchSetup setup) : setup_(std::move(setup)) {}

  // Makes the sales table of `rows` rows in the database unless it is there already.
  std::string MakeData(Engine engine, std::int64_t rows);

  // Each measured once per run of the benchmark; asking again gives the first figure.
  Measure Job(const JobSpec& job);
  Measure BareFetch(Engine engine, std::int64_t rows);
  Measure BarePdf(std::int64_t rows);
  Measure FontOpen();

 private:
  Measure Remembered(const std::string& key, const auto& measure);
  Measure RunJob(const JobSpec& job);

  BenchSetup setup_;
  std::map<std::string, Measure> measured_;
};

}  // namespace zdk::bench
