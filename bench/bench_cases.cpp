/*
 * Runs report jobs and floor programs as child processes and turns each run into a Measure. A job
 * goes from a JobSpec to a library and a control file in the work directory, then through zdkrun,
 * and is judged by how the process ended, the status file and the size of the output. Every
 * measurement passes through Remembered, which repeats short runs and keeps the result under a
 * text key, so a floor shared by several cases is timed once. The jobs share one work directory
 * and fixed file names, so they must run one after another, and the tables must have been made by
 * MakeData first.
 */
#include "bench/bench_cases.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/child_run.h"
#include "bench/output_check.h"

namespace zdk::bench {
namespace {

namespace fs = std::filesystem;

constexpr char kSqliteSource[] = "ZdkSqlite";
constexpr char kPostgresSource[] = "ZdkPostgres";
// The test server's account; SQLite takes no notice of it.
constexpr char kUser[] = "zdk";
constexpr char kPassword[] = "zdk-test-only";
constexpr char kOutputStem[] = "OUT";
constexpr double kShortRun = 2;  // seconds
// Counts the first run too, so a short run is repeated at most twice.
constexpr int kShortRunTries = 3;

std::string Source(Engine engine) {
  return engine == Engine::Sqlite ? kSqliteSource : kPostgresSource;
}

std::string ConnectionString(Engine engine) {
  return "DSN=" + Source(engine) + ";UID=" + kUser + ";PWD=" + kPassword;
}

std::string FirstLine(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "no message" : line;
}

// The control lines that send the report to the job's destination.
std::string DestinationLines(Output output, const std::string& work) {
  switch (output) {
    case Output::Text:
      // Text and xBase jobs get the bare stem, and the text check later looks for OUT.TXT; the PDF
      // job below names its file in full.
      return "RI_PRINTER=T\r\nRI_OUTFILE=" + work + "/" + kOutputStem + "\r\n";
    case Output::Xbase:
      return "RI_PRINTER=X\r\nRI_OUTFILE=" + work + "/" + kOutputStem + "\r\n";
    case Output::Pdf:
      return "RI_PRINTER=P\r\nRI_WPTR=PDF\r\nRI_WPORT=FILE:\r\nRI_OUTFILE=" + work + "/" +
             kOutputStem + ".pdf\r\n";
  }
  return {};
}

// The files a job wrote as its output: every file of the work directory named OUT.*.
std::vector<fs::path> OutputFiles(const std::string& work) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
    // stem() drops only the last extension, so OUT.TXT and OUT.pdf match while job.ini and
    // sales.zl6 stay. The paths are gathered first because callers delete the files, which should
    // not happen while the directory is being walked.
    if (entry.is_regular_file() && entry.path().stem() == kOutputStem) files.push_back(entry);
  }
  return files;
}

// Gives what follows "key=" on the first line that starts so: "RO_ECODE=N" gives "N". A missing
// file or key gives an empty text, which RunJob takes as a failure because it is not "N".
std::string StatusValue(const std::string& work, const std::string& key) {
  std::ifstream in(work + "/zdkrun.out");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// Holds every field of JobSpec; a new field must be added here, or two different jobs would share
// one figure. The leading word keeps the keys apart from those of the floors.
std::string KeyOf(const JobSpec& job) {
  std::ostringstream key;
  key << "job " << static_cast<int>(job.engine) << ' ' << job.rows << ' '
      << static_cast<int>(job.report) << ' ' << static_cast<int>(job.output);
  return key.str();
}

}  // namespace

// Returns an empty text on success, otherwise the message to show.
std::string BenchRunner::MakeData(Engine engine, std::int64_t rows) {
  OdbcSession session(ConnectionString(engine));
  if (!session.Connected()) return Source(engine) + ": " + session.Error();
  return MakeSalesTable(session, engine, rows);
}

// A short run is taken again, and the fastest counts, so that a moment's load on the machine
// does not decide a ratio; a long one evens that out by itself.
Measure BenchRunner::Remembered(const std::string& key, const auto& measure) {
  if (const auto found = measured_.find(key); found != measured_.end()) return found->second;
  Measure best = measure();
  // A first run of 2.5 s stands alone, while one of 1.5 s is repeated. A failed first run is not
  // tried again, and a failed repeat leaves the best figure as it is.
  for (int again = 1; again < kShortRunTries && best.available && best.seconds < kShortRun;
       ++again) {
    const Measure next = measure();
    if (next.available && next.seconds < best.seconds) best = next;
  }
  // Failures are remembered as well, so a floor that cannot run fails once and not again for each
  // case that uses it.
  return measured_[key] = best;
}

Measure BenchRunner::Job(const JobSpec& job) {
  return Remembered(KeyOf(job), [&] { return RunJob(job); });
}

Measure BenchRunner::RunJob(const JobSpec& job) {
  const std::string work = setup_.work;
  fs::create_directories(work + "/config");
  // Output and status left by an earlier job would otherwise pass for the work of this one.
  for (const fs::path& file : OutputFiles(work)) fs::remove(file);
  fs::remove(work + "/zdkrun.out");

  const std::string library = work + "/sales.zl6";
  WriteSalesLibrary(library, SalesTable(job.rows), job.report);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the child starts and reads it.
  std::ofstream(work + "/job.ini", std::ios::binary)
      << "RI_LIBRARY=" << library << "\r\nRI_REPORT=SALES\r\nRI_DSOURCE=" << Source(job.engine)
      << "\r\n"
      << DestinationLines(job.output, work);

  const ChildRun run =
      RunChild(setup_.installation + "/zdkrun",
               {std::string("/U") + kUser, std::string("/P") + kPassword, "/TTjob.ini"}, work,
               {"PATH=/usr/bin:/bin", "HOME=" + work, "XDG_CONFIG_HOME=" + work + "/config",
                "TMPDIR=" + work, "ODBCSYSINI=" + setup_.odbcSystemDirectory,
                "ODBCINI=" + setup_.odbcSettings});
  Measure measure{.seconds = run.seconds, .peakMegabytes = run.peakMegabytes};
  std::uintmax_t written = 0;
  for (const fs::path& file : OutputFiles(work)) written += fs::file_size(file);
  const std::string errorCode = StatusValue(work, "RO_ECODE");
  // The earliest cause wins: how the process ended, then the status it wrote, then whether its
  // output files hold any bytes. Empty files count as no output.
  if (!run.ended) {
    measure.why = "exit " + std::to_string(run.exitCode) + ": " + FirstLine(run.standardError);
  } else if (errorCode != "N") {
    measure.why = "status " + errorCode + ": " + FirstLine(run.standardError);
  } else if (written == 0) {
    measure.why = "no output file";
  } else {
    measure.available = true;
    if (job.output == Output::Text) {
      // A wrong report keeps `available` true: the run has a time, and `fault` alone marks it.
      // Only text output is checked this way.
      measure.fault = CheckTextReport(work + "/" + kOutputStem + ".TXT", job.rows, job.report);
    }
  }
  // Ten million lines of output are a gigabyte: none is kept.
  for (const fs::path& file : OutputFiles(work)) fs::remove(file);
  return measure;
}

Measure BenchRunner::BareFetch(Engine engine, std::int64_t rows) {
  return Remembered("fetch " + Source(engine) + std::to_string(rows), [&] {
    const ChildRun run =
        RunChild(setup_.tools + "/bench_bare_fetch",
                 {ConnectionString(engine), SalesQuery(engine, SalesTable(rows))}, setup_.work,
                 {"ODBCSYSINI=" + setup_.odbcSystemDirectory, "ODBCINI=" + setup_.odbcSettings});
    // `why` is filled on success too, so it means something only when `available` is false.
    return Measure{.available = run.ended,
                   .seconds = run.seconds,
                   .peakMegabytes = run.peakMegabytes,
                   .why = FirstLine(run.standardError)};
  });
}

Measure BenchRunner::BarePdf(std::int64_t rows) {
  return Remembered("pdf " + std::to_string(rows), [&] {
    const std::string file = setup_.work + "/bare.pdf";
    const ChildRun run =
        RunChild(setup_.tools + "/bench_bare_pdf", {std::to_string(rows), file}, setup_.work,
                 {"HOME=" + setup_.work, "QT_QPA_PLATFORM=offscreen"});
    // Removed inside the measured step, so each repeat writes a new file.
    fs::remove(file);
    return Measure{.available = run.ended,
                   .seconds = run.seconds,
                   .peakMegabytes = run.peakMegabytes,
                   .why = FirstLine(run.standardError)};
  });
}

Measure BenchRunner::FontOpen() {
  return Remembered("font", [&] {
    const ChildRun run = RunChild(setup_.tools + "/bench_font_open", {}, setup_.work,
                                  {"HOME=" + setup_.work, "QT_QPA_PLATFORM=offscreen"});
    return Measure{.available = run.ended,
                   .seconds = run.seconds,
                   .peakMegabytes = run.peakMegabytes,
                   .why = FirstLine(run.standardError)};
  });
}

}  // namespace zdk::bench
