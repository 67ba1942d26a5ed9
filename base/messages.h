// The message channel: texts by number, and the one way in which a run ends early.

#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

#include "resources/message_numbers.h"

namespace zdk {

namespace os {
class Module;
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

  const os::Module& resources;
  FailureListener* listener = nullptr;
  ResultLetter resultLetter = ResultLetter::Job;
  bool displayErrors = false;  // RI_DISPERR of the current job

 private:
  MessageChannel* outer_;
};

// A value for a placeholder. It is only ever copied into the text, never read as a format.
struct MessageValue {
  MessageValue(std::convertible_to<std::string_view> auto const& value) : text(value) {}
  MessageValue(std::integral auto value) : text(std::to_string(value)) {}
  MessageValue(char value) : text(1, value) {}
  MessageValue(Message message);

  std::string text;
};
using MessageValues = std::initializer_list<MessageValue>;

// Valid while the resource library is loaded. Empty for a number that it lacks.
std::string_view LoadMessageText(Message message);

// The text with its placeholders filled in order.
std::string FormatMessage(Message message, MessageValues values);

// Each of these shows the message if the job asks for that, records it, and ends the run.
[[noreturn]] void FatalError(std::string text, Severity severity = Severity::Error);
[[noreturn]] void FatalError(Message message, MessageValues values = {});
[[noreturn]] void FatalErrorWithValue(Message message, const MessageValue& value);
[[noreturn]] void FatalWarning(Message message, MessageValues values = {});
[[noreturn]] void FatalWarningWithValue(Message message, const MessageValue& value);
[[noreturn]] void InternalError(int code);

// For a failure that cannot reach the status file (it cannot be written, or the host is gone): the
// box is shown whatever the job says, and the process ends with exit code 1.
[[noreturn]] void FatalErrorUnrecorded(Message message, MessageValues values = {});

// A job parameter is at fault, whatever the run was doing when that came to light.
[[noreturn]] void JobFailure(Message message, MessageValues values = {});

// The user, or a signal, cancelled.
[[noreturn]] void CancelRun();

// Boxes that only tell: shown whatever the job says, recorded nowhere. Without an owner and without
// a display, the text is a line on standard error.
void ErrorBox(Message message, MessageValues values = {});

}  // namespace zdk
