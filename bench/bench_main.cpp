// zdkbench: makes the sales data, runs each case of the benchmark and its floor as separate
// processes, and prints one table of times, ratios and peak memory against the limits.
//
//   zdkbench --installation DIR --tools DIR --work DIR [--divisor N] [--only CASE,...]
//
// ODBCSYSINI and ODBCINI name the settings in which the sources ZdkSqlite and ZdkPostgres are
// found. The divisor makes every row count that many times smaller, for a quick try.

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_cases.h"

namespace zdk::bench {
namespace {

constexpr std::int64_t kDataRows = 1'000'000;
constexpr std::int64_t kPdfRows = 100'000;
// Not reduced by the divisor.
constexpr std::int64_t kOnePageRows = kRowsPerCustomer;
constexpr std::int64_t kScale = 10;  // the larger run of each case has ten times the rows
// Leaves a fifth over straight growth: ten times the rows may take up to twelve times as long.
constexpr double kScaleLimit = 12;
// The two memory limits apply only to the larger run of a case.
constexpr double kPeakLimitMegabytes = 64;
constexpr double kPeakGrowthMegabytes = 5;

// A row of the table.
struct Row {
  std::string work;
  std::int64_t rows = 0;
  Measure measure;
  Measure floor;
  // A factor on the floor's seconds, not a time.
  double limit = 0;
  // For the larger run: the peak of the smaller one, which the larger must stay near.
  std::optional<double> smallerPeak;
};

struct Options {
  BenchSetup setup;
  std::int64_t divisor = 1;
  std::set<std::string> only;
};

// Must agree with the names that Run asks `wanted` about: ReadOptions refuses a name that is not
// listed here.
const char* const kCaseNames[] = {"text",       "xbase",   "pdf",     "lookahead",
                                  "enginesort", "onepage", "postgres"};

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The order matters: without both times there is nothing to compare, and a fast run that wrote a
// wrong report must not count as met.
std::string Verdict(const Row& row) {
  if (!row.measure.available) return "not available (" + row.measure.why + ")";
  if (!row.floor.available) return "no floor (" + row.floor.why + ")";
  if (!row.measure.fault.empty()) return "no: wrong output (" + row.measure.fault + ")";
  // Multiplied rather than divided, so a floor of zero seconds does no harm. With a limit of 2.5
  // and a floor of 4 s, 10 s still passes.
  bool met = row.measure.seconds <= row.limit * row.floor.seconds;
  if (row.smallerPeak) {
    // The larger run must meet both: after a smaller peak of 30 MB, 35 MB passes and 36 MB does
    // not, and 64 MB fails whatever the smaller one was.
    met = met && row.measure.peakMegabytes < kPeakLimitMegabytes &&
          row.measure.peakMegabytes - *row.smallerPeak <= kPeakGrowthMegabytes;
  }
  return met ? "yes" : "no";
}

void PrintTable(const std::vector<Row>& rows) {
  std::printf("| work | rows | time s | floor s | ratio | limit | peak MB | met |\n");
  std::printf("|---|--:|--:|--:|--:|--:|--:|---|\n");
  for (const Row& row : rows) {
    const bool timed = row.measure.available && row.floor.available;
    std::string limit = Fixed(row.limit, 2);
    // For a larger run the cell reads "12.00, < 64 MB, +5 MB".
    if (row.smallerPeak) {
      limit += ", < " + Fixed(kPeakLimitMegabytes, 0) + " MB, +" + Fixed(kPeakGrowthMegabytes, 0) +
               " MB";
    }
    // The texts from Fixed and Verdict are temporaries that live until the end of this call, so
    // their c_str() pointers hold while printf reads them.
    std::printf("| %s | %lld | %s | %s | %s | %s | %s | %s |\n", row.work.c_str(),
                static_cast<long long>(row.rows),
                row.measure.available ? Fixed(row.measure.seconds, 2).c_str() : "-",
                row.floor.available ? Fixed(row.floor.seconds, 2).c_str() : "-",
                timed ? Fixed(row.measure.seconds / row.floor.seconds, 2).c_str() : "-",
                limit.c_str(),
                row.measure.available ? Fixed(row.measure.peakMegabytes, 1).c_str() : "-",
                Verdict(row).c_str());
    std::fflush(stdout);
  }
}

// A line on standard error as each case ends, since a full run takes a while.
void Progress(const Row& row) {
  std::fprintf(
      stderr, "%s, %lld rows: %s s, %s MB\n", row.work.c_str(), static_cast<long long>(row.rows),
      row.measure.available ? Fixed(row.measure.seconds, 2).c_str() : row.measure.why.c_str(),
      Fixed(row.measure.peakMegabytes, 1).c_str());
}

std::string Today() {
  char text[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return text;
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  // Options come in pairs of name and value, hence the step of two.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--installation") {
      options.setup.installation = value;
    } else if (name == "--tools") {
      options.setup.tools = value;
    } else if (name == "--work") {
      options.setup.work = value;
    } else if (name == "--divisor") {
      // atoll gives 0 for a text that is no number; raising it to 1 keeps the divisions in Run
      // from dividing by zero.
      options.divisor = std::max<std::int64_t>(1, std::atoll(value.c_str()));
    } else if (name == "--only") {
      std::istringstream list(value);
      for (std::string item; std::getline(list, item, ',');) options.only.insert(item);
    } else {
      std::fprintf(stderr, "zdkbench: unknown option %s\n", name.c_str());
      std::exit(2);
    }
  }
  const char* systemDirectory = std::getenv("ODBCSYSINI");
  const char* settings = std::getenv("ODBCINI");
  // The two ODBC variables are required because BenchRunner hands them to the child processes by
  // value.
  if (options.setup.installation.empty() || options.setup.tools.empty() ||
      options.setup.work.empty() || !systemDirectory || !settings) {
    std::fprintf(stderr,
                 "usage: zdkbench --installation DIR --tools DIR --work DIR [--divisor N] "
                 "[--only CASE,...], with ODBCSYSINI and ODBCINI set\n");
    std::exit(2);
  }
  // Checked before any work, since a mistyped name would match no case and end in an empty table.
  for (const std::string& item : options.only) {
    if (std::find(std::begin(kCaseNames), std::end(kCaseNames), item) == std::end(kCaseNames)) {
      std::fprintf(stderr, "zdkbench: no case %s\n", item.c_str());
      std::exit(2);
    }
  }
  options.setup.odbcSystemDirectory = systemDirectory;
  options.setup.odbcSettings = settings;
  return options;
}

// Makes the tables, runs the wanted cases in a fixed order and prints the result. It returns 1
// only when data cannot be made; a missed limit or a failed case shows in the table and not in the
// exit code.
int Run(const Options& options) {
  BenchRunner runner(options.setup);
  const auto wanted = [&](const char* name) {
    return options.only.empty() || options.only.count(name) != 0;
  };
  // With a divisor of 1000 the text case runs 1,000 rows and then 10,000.
  const std::int64_t rows = kDataRows / options.divisor;
  const std::int64_t pdfRows = kPdfRows / options.divisor;

  // The data first, each table once, so that no case pays for it.
  std::set<std::pair<Engine, std::int64_t>> tables;
  for (const char* name : {"text", "xbase", "lookahead", "enginesort"}) {
    // The set drops repeats, so these four cases share two tables. At divisor 1 the larger PDF
    // table, of 1,000,000 rows, is also the smaller one here.
    if (wanted(name)) tables.insert({{Engine::Sqlite, rows}, {Engine::Sqlite, rows * kScale}});
  }
  if (wanted("pdf")) {
    tables.insert({{Engine::Sqlite, pdfRows}, {Engine::Sqlite, pdfRows * kScale}});
  }
  if (wanted("onepage")) tables.insert({Engine::Sqlite, kOnePageRows});
  if (wanted("postgres")) {
    tables.insert({{Engine::Postgres, rows}, {Engine::Postgres, rows * kScale}});
  }
  for (const auto& [engine, count] : tables) {
    const auto start = std::chrono::steady_clock::now();
    const std::string error = runner.MakeData(engine, count);
    if (!error.empty()) {
      std::fprintf(stderr, "zdkbench: cannot make the data: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "data: %s, %lld rows, %.1f s\n",
                 engine == Engine::Sqlite ? "SQLite" : "PostgreSQL", static_cast<long long>(count),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }

  std::vector<Row> table;
  // A case at its row count against its floor, and at ten times the rows against itself.
  const auto addCase = [&](const std::string& work, JobSpec job, const Measure& floor,
                           double limit) {
    // `job` is a copy, so multiplying its rows below leaves the caller's spec alone. The floor was
    // measured before this call, as its argument.
    const Measure smaller = runner.Job(job);
    // Without a sixth value smallerPeak stays empty, so this row shows its peak memory but is
    // judged on time alone.
    table.push_back({work, job.rows, smaller, floor, limit});
    Progress(table.back());
    job.rows *= kScale;
    // The smaller run serves as the floor, and its peak switches on the memory limits. If it took
    // 4 s, the larger may take 48 s.
    table.push_back({work + ", ten times the rows", job.rows, runner.Job(job), smaller, kScaleLimit,
                     smaller.peakMegabytes});
    Progress(table.back());
  };
  // Declared outside the condition because the look-ahead and sort cases use the plain text job as
  // their floor. If the text case has run, its figure is reused; under --only it is measured when
  // first needed.
  const JobSpec text{.rows = rows};
  if (wanted("text")) addCase("text file", text, runner.BareFetch(Engine::Sqlite, rows), 2.5);
  if (wanted("xbase")) {
    addCase("xBase file", {.rows = rows, .output = Output::Xbase},
            runner.BareFetch(Engine::Sqlite, rows), 2);
  }
  if (wanted("pdf")) {
    addCase("PDF", {.rows = pdfRows, .output = Output::Pdf}, runner.BarePdf(pdfRows), 1.25);
  }
  if (wanted("lookahead")) {
    addCase("text, look-ahead grand total", {.rows = rows, .report = ReportKind::LookAheadTotal},
            runner.Job(text), 3);
  }
  if (wanted("enginesort")) {
    addCase("text, sort key only the runtime computes",
            {.rows = rows, .report = ReportKind::EngineSortKey}, runner.Job(text), 3);
  }
  // Added by hand rather than through addCase, since this case measures start-up at one fixed size
  // and has no larger run.
  if (wanted("onepage")) {
    const JobSpec onePage{.rows = kOnePageRows};
    table.push_back(
        {"one page, start to exit", onePage.rows, runner.Job(onePage), runner.FontOpen(), 2});
    Progress(table.back());
  }
  if (wanted("postgres")) {
    addCase("text file on PostgreSQL", {.engine = Engine::Postgres, .rows = rows},
            runner.BareFetch(Engine::Postgres, rows), 2.5);
  }

  // The table goes to standard output and progress to standard error, so redirecting the output
  // keeps the report alone.
  std::printf("zdkrun benchmark, %s, %ld cores\n\n", Today().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  PrintTable(table);
  return 0;
}

}  // namespace
}  // namespace zdk::bench

// ReadOptions ends the process itself with code 2 on bad options, so Run starts only with a
// complete setup.
int main(int argc, char** argv) { return zdk::bench::Run(zdk::bench::ReadOptions(argc, argv)); }
