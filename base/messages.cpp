/*
 * Turns message numbers and values into text, and ends a run by throwing RunEnded. The fatal
 * routines format their text and pass it through EndWithFailure, which writes a line on standard
 * error, may show a box and lets the listener record the result; FatalErrorUnrecorded and
 * ExitRuntime throw on their own. Shared state hangs on the current channel: where texts come
 * from, which window owns a box, and which result letter is reported. Channels and owners nest, so
 * they must be destroyed in the reverse order of their construction.
 */
#include "base/messages.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/dialog_support.h"
#include "platform/gui/application.h"
#include "platform/os/code_page.h"
#include "platform/os/module.h"
#include "platform/os/process.h"
#include "zdk/resource_library.h"

namespace zdk {
namespace {

// Innermost live channel, or null; the ones it covers are reached through outer_.
MessageChannel* currentChannel = nullptr;

// The caption of boxes that must be seen even when memory is short, so it is not loaded.
constexpr std::string_view kSystemModalCaption = "Tovalin for Windows";

bool IsDigitChar(char character) { return character >= '0' && character <= '9'; }

// Appends `value` as a placeholder with that width and alignment would print it.
void AppendPadded(std::string& out, std::string_view value, std::size_t width, bool leftAlign,
                  char fill) {
  // Width is a minimum: a longer value is never cut. With fill '0' and width 4, "-5" becomes
  // "-005"; left alignment pads with blanks whatever the fill.
  const std::size_t padding = width > value.size() ? width - value.size() : 0;
  if (leftAlign) {
    out += value;
    out.append(padding, ' ');
    return;
  }
  // Zeros go after a sign, blanks before it.
  if (fill == '0' && !value.empty() && value.front() == '-') {
    out += '-';
    value.remove_prefix(1);
  }
  out.append(padding, fill);
  out += value;
}

// The stderr form of a fatal message: one line, whatever the text holds.
std::string OneLine(std::string_view text) {
  // One character replaces one, so the length stays the same and "\r\n" gives two blanks.
  std::string line;
  line.reserve(text.size());
  for (const char character : text) {
    line += (character == '\r' || character == '\n' || character == '\t') ? ' ' : character;
  }
  return line;
}

}  // namespace

// The exchange makes this channel current and keeps the one it covers, which the destructor puts
// back.
MessageChannel::MessageChannel(const os::Module& resourceLibrary)
    : resources(resourceLibrary), outer_(std::exchange(currentChannel, this)) {
  gui::SetMessageBoxHelp([] { ShowHelp(HelpContext::MessageBox); });
}

MessageChannel::~MessageChannel() {
  currentChannel = outer_;
  // The help hook is shared by all channels, so it goes only with the outermost one.
  if (outer_ == nullptr) gui::SetMessageBoxHelp(nullptr);
}

// Needs a live channel; ask HasCurrent first where there may be none.
MessageChannel& MessageChannel::Current() { return *currentChannel; }

bool MessageChannel::HasCurrent() { return currentChannel != nullptr; }

const gui::Window* MessageChannel::OwnerWindow() const {
  return owners_.empty() ? nullptr : owners_.back();
}

MessageOwner::MessageOwner(const gui::Window& window) {
  // Both this and the destructor go to the current channel, so the same channel must be current at
  // both ends of an owner's life.
  currentChannel->owners_.push_back(&window);
}

MessageOwner::~MessageOwner() { currentChannel->owners_.pop_back(); }

const gui::Window* MessageOwnerWindow() {
  return currentChannel ? currentChannel->OwnerWindow() : nullptr;
}

MessageValue::MessageValue(Message message) : text(LoadMessageText(message)) {}

std::string_view LoadMessageText(Message message) {
  // With no channel the format is empty, so FormatMessage gives an empty string whatever the
  // values.
  if (!currentChannel) return {};
  const auto find = currentChannel->resources.Find(kFindMessageText);
  const char* text = find ? find(static_cast<int>(message)) : nullptr;
  return text ? text : "";
}

std::string FormatText(std::string_view format, MessageValues values) {
  std::string text;
  const MessageValue* next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    // `at` looks ahead while `i` stays on the '%' until the placeholder proves valid. In "%5x" it
    // does not, so the '%' is copied and "5x" follows as plain text.
    std::size_t at = i + 1;
    if (at < format.size() && format[at] == '%') {
      text += '%';
      i = at;
      continue;
    }
    bool leftAlign = false;
    char fill = ' ';
    for (; at < format.size() && (format[at] == '-' || format[at] == '0'); ++at) {
      if (format[at] == '-') leftAlign = true;
      if (format[at] == '0') fill = '0';
    }
    std::size_t width = 0;
    for (; at < format.size() && IsDigitChar(format[at]); ++at) {
      // Capping at each digit keeps a long number from overflowing: "%300d" goes 3, 30, 255.
      width = std::min<std::size_t>(width * 10 + (format[at] - '0'), 255);
    }
    // Only one length letter is skipped: "%ld" works as "%d", but "%lld" stays as written.
    if (at < format.size() && (format[at] == 'l' || format[at] == 'h')) ++at;
    if (at >= format.size() ||
        std::string_view("sduci").find(format[at]) == std::string_view::npos) {
      text += format[i];  // a lone '%' stands for itself
      continue;
    }
    // The letter does not select a conversion, since each value is already text. Once the values
    // run out, a placeholder adds nothing, not even its padding.
    if (next != values.end()) AppendPadded(text, next++->text, width, leftAlign, fill);
    i = at;
  }
  return text;
}

std::string FormatMessage(Message message, MessageValues values) {
  return FormatText(LoadMessageText(message), values);
}

// Returns the RunEnded instead of throwing it, so the caller decides when to throw. The text is
// moved out last, because the box and the listener still read it.
RunEnded EndWithFailure(std::string text, Severity severity, const gui::Window* owner) {
  os::WriteErrorLine(os::AnsiToUtf8(OneLine(text)));
  if (!currentChannel) return RunEnded{std::move(text), true};
  MessageChannel& channel = *currentChannel;
  if (channel.displayErrors && gui::Application::HasDisplay()) {
    ErrorBeep();
    ShowMessageBox(owner, text, LoadMessageText(Message::ProgramCaption),
                   severity == Severity::Warning ? gui::MessageBoxType::Exclamation
                                                 : gui::MessageBoxType::Stop);
  }
  // A listener that fails while it records must not be asked again about its own failure.
  bool recorded = false;
  // If OnFailure itself ends in a fatal message, the nested call finds recording_ set, skips the
  // listener and returns a RunEnded marked unrecorded. The flag is cleared on the exception path
  // too, or later failures on this channel would never be recorded.
  if (channel.listener && !channel.recording_) {
    channel.recording_ = true;
    try {
      recorded = channel.listener->OnFailure(channel.resultLetter, text, severity);
    } catch (...) {
      channel.recording_ = false;
      throw;
    }
    channel.recording_ = false;
  }
  return RunEnded{std::move(text), !recorded};
}

void FatalError(std::string text, Severity severity) {
  throw EndWithFailure(std::move(text), severity, MessageOwnerWindow());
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

void InternalError(int code) { FatalError(FormatText("%s (%d)", {Message::InternalError, code})); }

void InternalErrorHex(int code, int subcode) {
  char numbers[32];
  // The masks keep the low 16 bits, so a negative number prints four digits: code 5 with subcode
  // -1 gives " 0005 (ffff)".
  std::snprintf(numbers, sizeof numbers, " %04x (%04x)", static_cast<unsigned>(code) & 0xFFFF,
                static_cast<unsigned>(subcode) & 0xFFFF);
  FatalError(std::string(LoadMessageText(Message::InternalError)) + numbers);
}

void FatalErrorIn(const gui::Window* owner, Message message, MessageValues values) {
  // Throws directly because FatalError would put the box on MessageOwnerWindow.
  throw EndWithFailure(FormatMessage(message, values), Severity::Error, owner);
}

void FatalWarningIn(const gui::Window* owner, Message message, MessageValues values) {
  throw EndWithFailure(FormatMessage(message, values), Severity::Warning, owner);
}

// Goes round EndWithFailure, so neither displayErrors nor the listener has a say.
void FatalErrorUnrecorded(Message message, MessageValues values) {
  std::string text = FormatMessage(message, values);
  os::WriteErrorLine(os::AnsiToUtf8(OneLine(text)));
  if (gui::Application::HasDisplay()) {
    ShowMessageBox(MessageOwnerWindow(), text, LoadMessageText(Message::ProgramCaption),
                   gui::MessageBoxType::Stop);
  }
  throw RunEnded{std::move(text), true};
}

void JobFailure(Message message, MessageValues values) {
  // The letter must be set before FatalError, which hands it to the listener. A channel must exist
  // here.
  currentChannel->resultLetter = ResultLetter::Job;
  FatalError(message, values);
}

void CancelRun() {
  currentChannel->resultLetter = ResultLetter::Cancelled;
  FatalError(Message::Cancelled);
}

// Empty text and unrecorded false set this apart from a failure.
void ExitRuntime() { throw RunEnded{}; }

// Unlike the fatal routines, this returns to its caller and leaves the channel's result alone.
void ErrorBoxIn(const gui::Window* owner, Message message, MessageValues values) {
  ShowMessageBox(owner, FormatMessage(message, values), LoadMessageText(Message::ProgramCaption),
                 gui::MessageBoxType::Stop);
}

void WarningBoxIn(const gui::Window* owner, Message message, MessageValues values) {
  ShowMessageBox(owner, FormatMessage(message, values), LoadMessageText(Message::ProgramCaption),
                 gui::MessageBoxType::Exclamation);
}

void ErrorBox(Message message, MessageValues values) {
  ErrorBoxIn(MessageOwnerWindow(), message, values);
}

gui::Button SystemModalMessage(std::string_view text) {
  return gui::ShowSystemModalBox(MessageOwnerWindow(), text, kSystemModalCaption);
}

void ErrorBeep() { gui::Beep(); }

}  // namespace zdk
