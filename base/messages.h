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
  bool unrecorded = false;  // nobody heard of it but standard error: the exit code is 1
};

// Hears of every fatal message before the run ends; the status file implements it. A failure to
// record must not be reported through the channel again, which would only come back here.
class FailureListener {
 public:
  virtual void OnFailure(ResultLetter letter, std::string_view text, Severity severity) = 0;

 protected:
  ~FailureListener() = default;
};

// Shows a fatal message in the runtime's box, owned by the window that the failure names. The
// status file hands failures on to it when the job asks for that (RI_DISPERR). Without a display
// it does nothing: the message is on standard error already.
class FailureBox final : public FailureListener {
 public:
  void OnFailure(ResultLetter letter, std::string_view text, Severity severity) override;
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

  // The innermost window that owns message boxes now, or null.
  const gui::Window* OwnerWindow() const;

  // While a listener hears of a failure: the window that should own its box.
  const gui::Window* FailureOwner() const { return failureOwner_; }

 private:
  friend class MessageOwner;
  friend RunEnded EndWithFailure(std::string text, Severity severity, const gui::Window* owner);

  MessageChannel* outer_;
  std::vector<const gui::Window*> owners_;
  const gui::Window* failureOwner_ = nullptr;
  bool recording_ = false;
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

// Valid while the resource library is loaded. Empty for a number that it lacks.
std::string_view LoadMessageText(Message message);

// Fills the placeholders %s, %d, %u, %c (with a width or '-' if need be) with the values in order,
// and writes %% as '%'. A placeholder without a value is left empty.
std::string FormatText(std::string_view format, MessageValues values);
std::string FormatMessage(Message message, MessageValues values);

// Writes the message to standard error, tells the listener, and makes what ends the run. The
// fatal routines below throw its result; RuntimeMain uses it for failures that arrive as
// exceptions. Without a listener, or when the listener fails with a message of its own, the
// failure counts as unrecorded.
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

// The runtime's own box, owned by `owner`. Cancel when it cannot be shown.
using gui::ShowMessageBox;

}  // namespace zdk
