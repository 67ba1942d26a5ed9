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

  // Creates the file, or empties it, unless the results go to the host. A file that cannot be
  // created, like one that cannot be written later, ends the run unrecorded.
  void CreateStatusFile();

  // The job whose row id and checkpoints count; null between jobs. It must outlive its turn.
  void BeginJob(const Job* job) { job_ = job; }

  // An error, with the letter of what failed. False when it could not be recorded.
  bool RecordFailure(ResultLetter letter, std::string_view text);

  // A report has ended.
  void RecordReportEnd();

  // At the end of a run that no error ended: the file gets its end mark, or the host code 7.
  void FinishRunResult();

  bool OnFailure(ResultLetter letter, std::string_view text, Severity severity) override;
  void OnPageEnd(bool anyRecordPrinted) override;

  const std::string& StatusPath() const { return path_; }

 private:
  bool ToHost() const { return host_ && !hostWantsFile_; }
  [[nodiscard]] bool WriteStatus(char letter, std::string_view text, int pages);
  void WriteCheckpoint(int pages);
  void SendStatus(int pages) const;
  [[nodiscard]] bool FinishStatusFile();
  [[noreturn]] void CannotWrite() const;

  std::string path_;
  const HostLink* host_;
  bool hostWantsFile_;
  os::File file_;
  bool finished_ = false;
  const Job* job_ = nullptr;
  int reports_ = 0;
  int pages_ = 0;
};

}  // namespace zdk
