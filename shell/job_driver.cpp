/*
 * Turns a parsed command line into a series of report runs. Jobs come from the host, a control
 * file, a list of control files or a control table; each way fills a fresh Job and ends in
 * StartReport, which opens the library, finds the report and calls the runner. While jobs run, a
 * RunRecorder listens on the message channel, and JobScope tells it which job is current. The
 * channel's result letter and display flag are shared state, set anew for each job and changed as
 * it moves from parameters to report.
 */
#include "shell/job_driver.h"

#include <optional>
#include <string>
#include <utility>

#include "base/job.h"
#include "base/library_file.h"
#include "base/messages.h"
#include "base/text.h"
#include "platform/os/file.h"
#include "platform/os/process.h"
#include "shell/control_file.h"
#include "shell/control_table.h"
#include "shell/host_link.h"
#include "shell/job_settings.h"
#include "shell/report_runner.h"
#include "shell/status_file.h"

namespace zdk {
namespace {

// While it lives, the recorder hears of every fatal message.
class ListenerScope {
 public:
  // channel_ must stay declared before previous_: members are initialised in declaration order,
  // and the exchange goes through channel_.
  explicit ListenerScope(FailureListener& recorder)
      : channel_(MessageChannel::Current()),
        previous_(std::exchange(channel_.listener, &recorder)) {}
  ListenerScope(const ListenerScope&) = delete;
  // Puts back the listener found at construction, so scopes may nest, but the display flag is
  // switched off whatever it was before.
  ~ListenerScope() {
    channel_.listener = previous_;
    channel_.displayErrors = false;
  }

 private:
  MessageChannel& channel_;
  FailureListener* previous_;
};

// The job that the recorder reports on, for as long as it runs.
class JobScope {
 public:
  // The recorder is given the job's address, so a scope must be declared after its job; it is then
  // destroyed first and withdraws the address while the job still exists.
  JobScope(RunRecorder& recorder, const Job& job) : recorder_(recorder) { recorder.BeginJob(&job); }
  JobScope(const JobScope&) = delete;
  ~JobScope() { recorder_.BeginJob(nullptr); }

 private:
  RunRecorder& recorder_;
};

struct JobOutcome {
  bool handled = false;
  bool pickAgain = false;  // RI_REPPICK=? shows the picker again after each report
};

void SetResultLetter(ResultLetter letter) { MessageChannel::Current().resultLetter = letter; }

void ApplyDirectories(const CommandLine& line, Settings& settings) {
  if (line.dataDirectory) settings.dataDirectory = *line.dataDirectory;
  if (line.pictureDirectory) settings.pictureDirectory = *line.pictureDirectory;
  if (line.libraryDirectory) settings.libraryDirectory = *line.libraryDirectory;
}

bool IsReportLibrary(LibraryType type) {
  return type == LibraryType::Reports || type == LibraryType::OemReports;
}

LibraryFile OpenReportLibrary(const std::string& path) {
  LibraryFile library = LibraryFile::OpenLibraryFile(path);
  if (library.State() == LibraryState::CannotOpen) {
    FatalErrorWithValue(Message::CannotOpenLibrary, path);
  }
  if (library.State() != LibraryState::Ok) FatalError(Message::CannotReadLibrary);
  if (!IsReportLibrary(library.Type())) FatalErrorWithValue(Message::CannotOpenLibrary, path);
  return library;
}

// The entry of the report, spelt as the library spells it.
LibraryDirectoryNode FindReportInLibrary(LibraryFile& library, std::string_view name) {
  const auto directory = library.ReadLibraryDirectory();
  if (directory) {
    for (const LibraryDirectoryNode& node : *directory) {
      // Entries whose firstChunk is 0 are passed over, and the first name that matches without
      // regard to case wins.
      if (node.firstChunk != 0 && EqualNoCase(node.name, name)) return node;
    }
  }
  // A directory that was read but lacks the name gives NotFound. With no directory, the library's
  // own error is named, or BadEntry if its state is still Ok.
  const LibraryState state = directory                             ? LibraryState::NotFound
                             : library.State() != LibraryState::Ok ? library.State()
                                                                   : LibraryState::BadEntry;
  FatalError(Message::ReportNotFound, {LibraryErrorText(state), name});
}

class JobDriver {
 public:
  JobDriver(Runtime& runtime, const HostLink* host, RunRecorder& recorder)
      : runtime_(runtime), line_(runtime.commandLine), host_(host), recorder_(recorder) {}

  void Run() {
    // The host is the one source of a host run.
    if (host_) {
      RunRepeatedly(1, {});
      return;
    }
    CheckJobSource();
    switch (line_.source) {
      case JobSource::None:
      case JobSource::ControlFile:
        RunRepeatedly(1, line_.sourcePath);
        break;
      case JobSource::ListFile:
        RunListFile(line_.sourcePath);
        break;
      case JobSource::ControlTable:
        RunControlTable();
    }
  }

 private:
  void CheckJobSource() const {
    if (line_.source == JobSource::None) {
      FatalErrorWithValue(Message::NoJobSource, Message::TheJobList);
    }
    // For a control table sourcePath is the table's name, not a file, so it is not looked for on
    // disk.
    if (line_.source != JobSource::ControlTable && !os::FileExists(line_.sourcePath)) {
      FatalErrorWithValue(Message::JobSourceMissing, line_.sourcePath);
    }
  }

  void RunListFile(const std::string& path) {
    const std::optional<std::string> text = os::ReadWholeFile(path);
    if (!text) FatalErrorWithValue(Message::CannotOpenJobList, path);
    ListFileReader reader(*text);
    std::string controlFile;
    int number = 0;
    for (;;) {
      const ListFileReader::Line line = reader.ReadListLine(controlFile);
      if (line == ListFileReader::Line::TooLong) {
        FatalErrorWithValue(Message::JobListLineTooLong, path);
      }
      if (line == ListFileReader::Line::End) break;
      // A job that was not handled ends the list: if the second of three files gives false, the
      // third is never read. Blank lines are not counted, so number stays 0 for a list of nothing
      // but blanks.
      if (!RunRepeatedly(++number, controlFile)) break;
    }
    if (number == 0) FatalErrorWithValue(Message::EmptyJobList, path);
  }

  void RunControlTable() {
    ControlTableJobs* table = runtime_.controlTable;
    if (!table) FatalErrorWithValue(Message::ControlTableUnreadable, line_.sourcePath);
    table->ConvertControlTable(line_);
    for (int number = 1;;) {
      Job job;
      const JobScope scope(recorder_, job);
      BeginJobMessages();
      // False for number 1 means the table gave no job at all; for a later number it is the normal
      // end.
      if (!table->ReadJob(number, job)) {
        if (number == 1) JobFailure(Message::NoJobs);
        return;
      }
      MessageChannel::Current().displayErrors = job.displayErrors;
      if (job.paths.library.empty()) JobFailure(Message::NoLibraryNamed);
      if (job.reportName.empty() && job.reportPick == ReportPick::None) {
        JobFailure(Message::NoReportNamed);
      }
      if (!StartReport(job)) return;
      // With Repeatedly the number stays, so the next pass reads the same job afresh and picks
      // again. The runner sets reportPick to None when no report is picked, which lets the loop
      // move on to the next number.
      if (job.reportPick != ReportPick::Repeatedly) ++number;
    }
  }

  // One job, again as long as it asks for the picker again. False when it could not run.
  bool RunRepeatedly(int number, const std::string& path) {
    JobOutcome outcome;
    do {
      outcome = RunControlFile(number, path);
    } while (outcome.handled && outcome.pickAgain);
    return outcome.handled;
  }

  JobOutcome RunControlFile(int number, const std::string& path) {
    Job job;  // a fresh one: nothing of the job before carries over
    job.number = number;
    job.fromHost = host_ != nullptr;
    const JobScope scope(recorder_, job);
    BeginJobMessages();

    ParameterRead read = host_ ? host_->ReadHostParams() : ReadControlFile(path);
    const MessageValue source = host_ ? MessageValue(Message::TheHostProgram) : MessageValue(path);
    switch (read.state) {
      case ListState::Duplicate:
        FatalErrorWithValue(Message::DuplicateParameter, source);
      case ListState::Empty:
        FatalErrorWithValue(Message::NoParameters, source);
      case ListState::BadLine:
        FatalErrorWithValue(Message::BadControlLine, source);
      default:
        break;
    }
    // Whatever goes wrong with the job from here on is shown when it asks for that.
    MessageChannel::Current().displayErrors = GetParamFlag(read.list, "RI_DISPERR", false);
    if (!ReadJobSettings(read.list, runtime_.settings, job)) JobFailure(Message::NoReportNamed);
    job.parameters = std::move(read.list);

    JobOutcome outcome;
    outcome.handled = StartReport(job);
    // Read only after the report has run, because the runner may change reportPick. A picker left
    // without a choice makes it None with handled true, so RunRepeatedly stops but a list goes on
    // to its next file.
    outcome.pickAgain = job.reportPick == ReportPick::Repeatedly;
    return outcome;
  }

  // A job's messages are its own: they start with the letter of a job whose parameters are read,
  // and are not shown until it asks for that.
  static void BeginJobMessages() {
    SetResultLetter(ResultLetter::Job);
    MessageChannel::Current().displayErrors = false;
  }

  // From here on a failure is the report's. True when the report was handled.
  bool StartReport(Job& job) {
    // RI_WTITLE names the runtime's own window at once, as well as the preview to come.
    if (!job.windowTitle.empty() && runtime_.mainWindow) {
      runtime_.mainWindow->SetTitle(job.windowTitle);
    }
    SetResultLetter(ResultLetter::Report);
    // A cancel request is looked for between reports; the first report of the run starts without
    // this check.
    if (!firstJob_ && os::CancelRequested()) CancelRun();
    firstJob_ = false;
    const bool handled = RunReport(job);
    if (handled) recorder_.RecordReportEnd();
    return handled;
  }

  bool RunReport(Job& job) {
    LibraryFile library = OpenReportLibrary(job.paths.library);
    std::optional<LibraryDirectoryNode> report;
    // With a picker the name is not looked up, and the null pointer passed below tells the runner
    // to let the user choose.
    if (job.reportPick == ReportPick::None) report = FindReportInLibrary(library, job.reportName);
    if (!runtime_.reportRunner) {
      FatalErrorWithValue(Message::NoReportEngine,
                          report ? report->name : std::string(job.paths.library));
    }
    return runtime_.reportRunner->RunOneReport(job, library, report ? &*report : nullptr,
                                               recorder_);
  }

  Runtime& runtime_;
  const CommandLine& line_;
  const HostLink* host_;
  RunRecorder& recorder_;
  bool firstJob_ = true;
};

// Records the first failure that the command line gives.
class CommandLineRecorder final : public FailureListener {
 public:
  CommandLineRecorder(const CommandLine& line, const Settings& settings)
      : line_(line), settings_(settings) {}

  // line_ refers to the command line being parsed, so the status path and the host check use
  // whatever it holds at the time of the failure. A host run returns false and leaves no record
  // here.
  bool OnFailure(ResultLetter letter, std::string_view text, Severity /*severity*/) override {
    if (line_.host) return false;
    RunRecorder recorder(StatusFilePath(line_, settings_.startDirectory), nullptr, false);
    recorder.CreateStatusFile();
    return recorder.RecordFailure(letter, text);
  }

 private:
  const CommandLine& line_;
  const Settings& settings_;
};

}  // namespace

bool ParseAndRecordCommandLine(std::span<const std::string_view> arguments, Runtime& runtime) {
  CommandLineRecorder recorder(runtime.commandLine, runtime.settings);
  const ListenerScope listening(recorder);
  return ParseCommandLine(arguments, runtime.commandLine);
}

void RunJobs(Runtime& runtime) {
  const CommandLine& line = runtime.commandLine;
  ApplyDirectories(line, runtime.settings);

  std::optional<HostLink> host;
  // The link is started before the recorder is made, because the recorder is given a pointer to
  // it; declared first, host also outlives the recorder. A failure in Start comes before the
  // recorder listens.
  if (line.host) host = HostLink::Start(*line.host, kNoWindowText);

  RunRecorder recorder(StatusFilePath(line, runtime.settings.startDirectory),
                       host ? &*host : nullptr, line.host && line.host->writesStatusFile);
  recorder.CreateStatusFile();
  const ListenerScope listening(recorder);
  SetResultLetter(ResultLetter::Job);

  JobDriver(runtime, host ? &*host : nullptr, recorder).Run();
  // A fatal error does not return, so this is reached only when the driver came to its own end.
  recorder.FinishRunResult();
}

}  // namespace zdk
