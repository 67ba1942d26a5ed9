#include "base/messages.h"

#include <utility>

#include "platform/os/module.h"
#include "platform/os/process.h"
#include "zdk/resource_library.h"

namespace zdk {
namespace {

MessageChannel* currentChannel = nullptr;

}  // namespace

MessageChannel::MessageChannel(const os::Module& resourceLibrary)
    : resources(resourceLibrary), outer_(std::exchange(currentChannel, this)) {}

MessageChannel::~MessageChannel() { currentChannel = outer_; }

MessageChannel& MessageChannel::Current() { return *currentChannel; }

MessageValue::MessageValue(Message message) : text(LoadMessageText(message)) {}

std::string_view LoadMessageText(Message message) {
  const auto find = currentChannel->resources.Find(kFindMessageText);
  const char* text = find ? find(static_cast<int>(message)) : nullptr;
  return text ? text : "";
}

std::string FormatMessage(Message message, MessageValues values) {
  const std::string_view format = LoadMessageText(message);
  std::string text;
  const MessageValue* next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    ++i;  // the letter only tells the reader of the table what to expect
    if (next != values.end()) text += next++->text;
  }
  return text;
}

void FatalError(std::string text, Severity severity) {
  bool recorded = false;
  if (FailureListener* listener = currentChannel->listener) {
    recorded = listener->OnFailure(currentChannel->resultLetter, text, severity);
  }
  throw RunEnded{std::move(text), !recorded};
}

void FatalErrorUnrecorded(Message message, MessageValues values) {
  std::string text = FormatMessage(message, values);
  os::WriteErrorLine(text);
  throw RunEnded{std::move(text), true};
}

void ErrorBox(Message message, MessageValues values) {
  os::WriteErrorLine(FormatMessage(message, values));
}

void FatalError(Message message, MessageValues values) {
  FatalError(FormatMessage(message, values));
}

void FatalErrorWithValue(Message message, const MessageValue& value) {
  FatalError(message, {value});
}

void FatalWarning(Message message, MessageValues values) {
  FatalError(FormatMessage(message, values), Severity::Warning);
}

void FatalWarningWithValue(Message message, const MessageValue& value) {
  FatalWarning(message, {value});
}

void InternalError(int code) {
  FatalError(FormatMessage(Message::InternalError, {}) + " (" + std::to_string(code) + ")");
}

void JobFailure(Message message, MessageValues values) {
  currentChannel->resultLetter = ResultLetter::Job;
  FatalError(message, values);
}

void CancelRun() {
  currentChannel->resultLetter = ResultLetter::Cancelled;
  FatalError(Message::Cancelled);
}

}  // namespace zdk
