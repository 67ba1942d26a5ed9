// The outcome of the run, for whoever started it: the status file, rewritten from its start at
// every checkpoint and after an error so that it always tells the last state of the run, or the
// same news sent to the host. Every fatal message is recorded here, and every page end is offered.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/job.h"
#include "base/messages.h"
#include "engine/session.h"
#include "platform/os/file.h"
#include "shell/host_link.h"

namespace zdk {

constexpr std::string_view kStatusSection = "[ZDK Runtime output]";

// A message on one line: each line break, CR LF or alone, becomes one blank.
std::string ConvertLineBreaks(std::string_view text);

class RunRecorder final : public FailureListener, public PageObserver {
 public:
  // Results go to the host when there is one that does not ask for the file.
  RunRecorder(std::string statusPath, const HostLink* host, bool hostWantsFile);
  RunRecorder(const RunRecorder&) = delete;

  // Creates the file, or empties it, unless the results go to the host. Throws UnrecordedFailure
  // when it cannot.
  void CreateStatusFile();

  // The job whose row id and checkpoints count; null between jobs. It must outlive its turn.
  void BeginJob(const Job* job) { job_ = job; }

  // Where a failure is also shown when the job asks for that (RI_DISPERR).
  void ShowFailuresThrough(FailureListener* display) { display_ = display; }

  // An error, with the letter of what failed.
  void RecordFailure(ResultLetter letter, std::string_view text);

  // A report has ended.
  void RecordReportEnd();

  // At the end of a run that no error ended: the file gets its end mark, or the host code 7.
  void FinishRunResult();

  void OnFailure(ResultLetter letter, std::string_view text, Severity severity) override;
  void OnPageEnd(bool anyRecordPrinted) override;

  const std::string& StatusPath() const { return path_; }

 private:
  bool ToHost() const { return host_ && !hostWantsFile_; }
  void WriteStatus(char letter, std::string_view text, int pages);
  void SendStatus(int pages) const;
  void FinishStatusFile();
  [[noreturn]] void CannotWrite() const;

  std::string path_;
  const HostLink* host_;
  bool hostWantsFile_;
  os::File file_;
  bool finished_ = false;
  const Job* job_ = nullptr;
  FailureListener* display_ = nullptr;
  int reports_ = 0;
  int pages_ = 0;
};

}  // namespace zdk
