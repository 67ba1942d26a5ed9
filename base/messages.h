// The message channel: texts by number, the message box, and the one way in which a run ends early.
//
// A fatal message is always one line on standard error; it is also shown in a box when the job
// asks for that (RI_DISPERR), and it is recorded as the job's result. Then the run ends: RunEnded
// unwinds to RuntimeMain, and the destructors on the way close what is open.

#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_box.h"
#include "platform/gui/message_box.h"
#include "resources/message_numbers.h"

namespace zdk {

namespace os {
class Module;
}
namespace gui {
class Window;
}

// What the status file says in RO_ECODE.
enum class ResultLetter : char { None = 'N', Job = 'J', Report = 'R', Cancelled = 'C' };

enum class Severity { Error, Warning };

// Ends the run. Whatever it carries has already been shown and, where it could be, recorded.
struct RunEnded {
  std::string text;         // empty for the orderly end after the last job
  bool unrecorded = false;  // nobody will read the text in a status file: the exit code is 1
};

// Records fatal messages as the job's result; the shell implements it. It returns false when the
// failure could not be recorded (no status file yet, or one that cannot be written).
class FailureListener {
 public:
  virtual bool OnFailure(ResultLetter letter, std::string_view text, Severity severity) = 0;

 protected:
  ~FailureListener() = default;
};

// While it lives, this is the channel that the functions below use.
class MessageChannel {
 public:
  explicit MessageChannel(const os::Module& resourceLibrary);
  MessageChannel(const MessageChannel&) = delete;
  ~MessageChannel();

  static MessageChannel& Current();
  static bool HasCurrent();

  const os::Module& resources;
  FailureListener* listener = nullptr;
  ResultLetter resultLetter = ResultLetter::Job;
  bool displayErrors = false;  // RI_DISPERR of the current job

  // The innermost window that owns message boxes now, or null.
  const gui::Window* OwnerWindow() const;

 private:
  friend class MessageOwner;

  MessageChannel* outer_;
  std::vector<const gui::Window*> owners_;
  bool recording_ = false;

  friend RunEnded EndWithFailure(std::string text, Severity severity, const gui::Window* owner);
};

// While it lives, message boxes belong to `window`: the main window first, then the preview or a
// progress dialog above it while they are open.
class MessageOwner {
 public:
  explicit MessageOwner(const gui::Window& window);
  MessageOwner(const MessageOwner&) = delete;
  ~MessageOwner();
};

const gui::Window* MessageOwnerWindow();

// A value for a placeholder. It is only ever copied into the text, never read as a format.
struct MessageValue {
  MessageValue(std::convertible_to<std::string_view> auto const& value) : text(value) {}
  MessageValue(std::integral auto value) : text(std::to_string(value)) {}
  MessageValue(char value) : text(1, value) {}
  MessageValue(Message message);

  std::string text;
};
using MessageValues = std::initializer_list<MessageValue>;

// Valid while the resource library is loaded. Empty for a number that it lacks, and while there
// is no channel.
std::string_view LoadMessageText(Message message);

// Fills the placeholders %s, %d, %u, %c (with a width or '-' if need be) with the values in order,
// and writes %% as '%'. A placeholder without a value is left empty.
std::string FormatText(std::string_view format, MessageValues values);
std::string FormatMessage(Message message, MessageValues values);

// Shows the message where the job wants it, records it, and makes what ends the run. The fatal
// routines below throw its result; RuntimeMain uses it for failures that arrive as exceptions.
RunEnded EndWithFailure(std::string text, Severity severity, const gui::Window* owner);

// Each of these shows the message if the job asks for that, records it, and ends the run.
[[noreturn]] void FatalError(std::string text, Severity severity = Severity::Error);
[[noreturn]] void FatalError(Message message, MessageValues values = {});
[[noreturn]] void FatalErrorWithValue(Message message, const MessageValue& value);
[[noreturn]] void FatalWarning(Message message, MessageValues values = {});
[[noreturn]] void FatalWarningWithValue(Message message, const MessageValue& value);
[[noreturn]] void InternalError(int code);
[[noreturn]] void InternalErrorHex(int code, int subcode);

// The same with a box owned by `owner` in place of MessageOwnerWindow.
[[noreturn]] void FatalErrorIn(const gui::Window* owner, Message message,
                               MessageValues values = {});
[[noreturn]] void FatalWarningIn(const gui::Window* owner, Message message,
                                 MessageValues values = {});

// For a failure that cannot reach the status file (it cannot be written, or the host is gone): the
// box is shown whatever the job says, and the process ends with exit code 1.
[[noreturn]] void FatalErrorUnrecorded(Message message, MessageValues values = {});

// A job parameter is at fault, whatever the run was doing when that came to light.
[[noreturn]] void JobFailure(Message message, MessageValues values = {});

// The user, or a signal, cancelled.
[[noreturn]] void CancelRun();

// The orderly end after the last job.
[[noreturn]] void ExitRuntime();

// Boxes that only tell: shown whatever the job says, recorded nowhere. Without an owner and without
// a display, the text is a line on standard error.
void ErrorBoxIn(const gui::Window* owner, Message message, MessageValues values = {});
void WarningBoxIn(const gui::Window* owner, Message message, MessageValues values = {});
void ErrorBox(Message message, MessageValues values = {});

// For what must be seen even when memory is short; the caption is fixed.
gui::Button SystemModalMessage(std::string_view text);

void ErrorBeep();

}  // namespace zdk
