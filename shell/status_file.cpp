/*
 * Keeps the latest state of a run and delivers it either as key=value lines in a file or as
 * messages to the host, with ToHost choosing the way at each step. Page and report ends update the
 * counters and may write a checkpoint, while a failure or a normal finish closes the record. In
 * file mode CreateStatusFile must come first, since without an open file neither a status nor the
 * end mark can be written.
 */
#include "shell/status_file.h"

#include <utility>

namespace zdk {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndMark = '\x1a';
constexpr char kCheckpointLetter = 'N';

void AddLine(std::string& content, std::string_view key, std::string_view value) {
  content.append(key).append("=").append(value).append(kLineEnd);
}

}  // namespace

std::string ConvertLineBreaks(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // Steps over the LF of a pair, so "a\r\nb" becomes "a b", while "a\n\rb" gets two blanks.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += ' ';
    } else {
      line += text[i];
    }
  }
  return line;
}

RunRecorder::RunRecorder(std::string statusPath, const HostLink* host, bool hostWantsFile)
    : path_(std::move(statusPath)), host_(host), hostWantsFile_(hostWantsFile) {}

void RunRecorder::CreateStatusFile() {
  if (ToHost()) return;
  file_ = os::File::Create(path_);
  if (!file_) CannotWrite();
}

bool RunRecorder::RecordFailure(ResultLetter letter, std::string_view text) {
  // Once finished_ is set, a later failure counts as not recorded and leaves the outcome as it
  // stands.
  if (finished_) return false;
  const std::string line = ConvertLineBreaks(text);
  if (ToHost()) {
    host_->Send(ZD_HOST_RESULT_LETTER, std::string(1, static_cast<char>(letter)));
    host_->Send(ZD_HOST_MESSAGE, line);
    host_->Send(ZD_HOST_DONE, nullptr);
    SendStatus(pages_);
    return true;
  }
  const bool written = WriteStatus(static_cast<char>(letter), line, pages_);
  // FinishStatusFile stands first so that the file still gets its end mark and is closed when the
  // status write failed.
  return FinishStatusFile() && written;
}

void RunRecorder::RecordReportEnd() {
  // Takes the count and clears it for the next report: after three pages the checkpoint says 3 and
  // pages_ is 0.
  const int pages = std::exchange(pages_, 0);
  ++reports_;
  WriteCheckpoint(pages);
}

void RunRecorder::OnPageEnd(bool anyRecordPrinted) {
  ++pages_;
  // A page end without a printed record is still counted in pages_, but its checkpoint reports 0
  // pages.
  if (job_ && job_->checkpoint == Checkpoint::Page) WriteCheckpoint(anyRecordPrinted ? pages_ : 0);
}

bool RunRecorder::OnFailure(ResultLetter letter, std::string_view text, Severity /*severity*/) {
  return RecordFailure(letter, text);
}

void RunRecorder::FinishRunResult() {
  if (finished_) return;
  if (ToHost()) {
    finished_ = true;
    host_->Send(ZD_HOST_DONE, nullptr);
    return;
  }
  if (!FinishStatusFile()) CannotWrite();
}

void RunRecorder::WriteCheckpoint(int pages) {
  if (ToHost()) return SendStatus(pages);
  if (!WriteStatus(kCheckpointLetter, {}, pages)) CannotWrite();
}

bool RunRecorder::WriteStatus(char letter, std::string_view text, int pages) {
  if (!file_) return false;
  std::string content;
  content.append(kStatusSection).append(kLineEnd);
  AddLine(content, "RO_ECODE", std::string_view(&letter, 1));
  AddLine(content, "RO_EMSG", text);
  AddLine(content, "RO_REPORTS", std::to_string(reports_));
  AddLine(content, "RO_PAGES", std::to_string(pages));
  // Without a row id the key stays with an empty value, whereas SendStatus then sends no row id.
  AddLine(content, "RO_RIRECNO", job_ && job_->rowId ? std::to_string(*job_->rowId) : "");
  // A shorter content must not leave the end of a longer one behind.
  return file_.WriteAt(0, content) && file_.Truncate(std::ssize(content));
}

void RunRecorder::SendStatus(int pages) const {
  host_->Send(ZD_HOST_REPORTS, std::to_string(reports_));
  host_->Send(ZD_HOST_PAGES, std::to_string(pages));
  if (job_ && job_->rowId) host_->Send(ZD_HOST_ROW_ID, std::to_string(*job_->rowId));
}

bool RunRecorder::FinishStatusFile() {
  finished_ = true;
  if (!file_) return false;
  const bool written = file_.WriteAt(file_.Size(), std::string_view(&kEndMark, 1));
  // Close comes before the test of `written`, so a failed end mark does not leave the file open.
  return file_.Close() && written;
}

void RunRecorder::CannotWrite() const {
  FatalErrorUnrecorded(Message::CannotCreateStatusFile, {path_});
}

}  // namespace zdk
