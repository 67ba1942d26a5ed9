/*
 * Turns the program's arguments into a CommandLine and derives from it the logins and the path of
 * the status file. ParseCommandLine hands the arguments one by one to a SwitchReader, which writes
 * the values straight into the caller's CommandLine; host values wait in the reader until Finish
 * accepts them. A refused switch ends the run on the spot, while a host run without /HS makes
 * Finish return false. The login functions and StatusFilePath only read the result, so they belong
 * after the parse.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/job.h"
#include "base/messages.h"
#include "base/text.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace zdk {
namespace {

// Each switch may be given once.
enum class Switch {
  TableDatabase,
  TablePassword,
  TableDataSource,
  TableUser,
  DataDirectory,
  NoRecordsFlag,
  HostId,
  HostWritesFile,
  HostArgument,
  PictureDirectory,
  StatusFile,
  Password,
  LibraryDirectory,
  User,
  // Must stay last: it is the size of given_, which the other values index.
  Count,
};

// How a second use of a switch is refused: message 1033 naming the switch, or a message of its own.
struct Refusal {
  Message message;
  std::optional<Message> what;
};

constexpr Refusal RefusalOfRepeat(Switch which) {
  switch (which) {
    case Switch::TableDatabase:
      return {Message::GivenTwice, Message::TheDatabase};
    case Switch::TablePassword:
    case Switch::Password:
      return {Message::GivenTwice, Message::ThePassword};
    case Switch::TableDataSource:
      return {Message::GivenTwice, Message::TheDataSource};
    case Switch::TableUser:
    case Switch::User:
      return {Message::GivenTwice, Message::TheUser};
    case Switch::DataDirectory:
      return {Message::GivenTwice, Message::TheDataDirectory};
    case Switch::PictureDirectory:
      return {Message::PictureDirectoryTwice, std::nullopt};
    case Switch::StatusFile:
      return {Message::StatusFileTwice, std::nullopt};
    case Switch::LibraryDirectory:
      return {Message::LibraryDirectoryTwice, std::nullopt};
    // The host switches /H, /HI, /HO and /HS end up here: a repeat of one is reported as a bad
    // switch.
    default:
      return {Message::BadSwitch, std::nullopt};
  }
}

[[noreturn]] void Refuse(Refusal refusal) {
  if (refusal.what) FatalErrorWithValue(refusal.message, *refusal.what);
  FatalError(refusal.message);
}

std::optional<int> ReadNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be one number from 0 up: "12" gives 12, while "12a" stops early, "-5" is
  // negative, "+5" is not read by from_chars and a number too big for int sets the error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 0) {
    return std::nullopt;
  }
  return number;
}

std::string WithSeparator(std::string_view directory) {
  std::string text(directory);
  // "data" becomes "data/"; a separator already at the end is not doubled.
  if (text.empty() || !os::IsSeparator(text.back())) text += '/';
  return text;
}

class SwitchReader {
 public:
  explicit SwitchReader(CommandLine& commandLine) : line_(commandLine) {}

  // An argument that is no switch, no @ file and no number is passed over without a message.
  void Read(std::string_view argument) {
    if (argument.starts_with('/')) {
      ReadSwitch(argument.substr(1));
    } else if (argument.starts_with('@')) {
      TakeSource(JobSource::ListFile, argument.substr(1), Message::TheJobList);
    } else if (const std::optional<int> rowId = ReadNumber(argument)) {
      // A row id means something only to a control table, which may also come later.
      if (line_.source == JobSource::None || line_.source == JobSource::ControlTable) {
        line_.rowIds.push_back(*rowId);
      }
    }
  }

  // After the last argument. False, once the user has been told why, when the run cannot start.
  bool Finish() {
    // /HI alone decides on a host run; /HS and /HO without it change nothing in the result. The
    // test waits for the last argument because /HS may come before or after /HI.
    if (!Given(Switch::HostId)) return true;
    if (!Given(Switch::HostArgument)) {
      ErrorBox(Message::HostNeedsArgument);
      return false;
    }
    line_.host = host_;
    return true;
  }

 private:
  bool& Given(Switch which) { return given_[static_cast<std::size_t>(which)]; }

  void Once(Switch which) {
    bool& given = Given(which);
    if (given) Refuse(RefusalOfRepeat(which));
    given = true;
  }

  void TakeSource(JobSource source, std::string_view path, Message what) {
    // The kinds of source share one slot, so "@list" after "/TTjobs" is refused, and so is a
    // second source of the same kind.
    if (line_.source != JobSource::None) FatalErrorWithValue(Message::GivenTwice, what);
    line_.source = source;
    line_.sourcePath = path;
  }

  // "/cdsales" arrives here as "cdsales": C selects ReadTableSwitch with "dsales", where D stores
  // "sales". Only the letters are raised to upper case. A bare "/" leaves no letter and ends in
  // the default case.
  void ReadSwitch(std::string_view text) {
    const char letter = text.empty() ? '\0' : os::AnsiUpper(text.front());
    const std::string_view rest = text.empty() ? text : text.substr(1);
    switch (letter) {
      case 'C':
        return ReadTableSwitch(rest);
      case 'D':
        Once(Switch::DataDirectory);
        line_.dataDirectory = WithSeparator(rest);
        return;
      case 'H':
        return ReadHostSwitch(rest);
      case 'I':
        Once(Switch::PictureDirectory);
        line_.pictureDirectory = WithSeparator(rest);
        return;
      case 'O':
        Once(Switch::StatusFile);
        line_.statusPath = rest;
        return;
      case 'P':
        Once(Switch::Password);
        line_.reportLogin.password = rest;
        return;
      case 'R':
        Once(Switch::LibraryDirectory);
        line_.libraryDirectory = WithSeparator(rest);
        return;
      case 'S':
        // No break is needed: FatalError does not return, or the code would run on into /T.
        FatalError(Message::ServerSwitchRefused);
      case 'T':
        return ReadSourceSwitch(rest);
      case 'U':
        Once(Switch::User);
        line_.reportLogin.user = rest;
        return;
      default:
        FatalError(Message::BadSwitch);
    }
  }

  void ReadTableSwitch(std::string_view text) {
    const char letter = text.empty() ? '\0' : os::AnsiUpper(text.front());
    const std::string_view value = text.empty() ? text : text.substr(1);
    switch (letter) {
      case 'D':
        Once(Switch::TableDatabase);
        line_.tableDatabase = value;
        return;
      case 'P':
        Once(Switch::TablePassword);
        line_.tableLogin.password = value;
        return;
      case 'S':
        Once(Switch::TableDataSource);
        if (value.empty()) FatalError(Message::NoDataSourceName);
        line_.tableDataSource = KeptSourceName(value);
        return;
      case 'U':
        Once(Switch::TableUser);
        line_.tableLogin.user = value;
        return;
      default:
        FatalError(Message::BadSwitch);
    }
  }

  void ReadHostSwitch(std::string_view text) {
    // Plain /H is a switch of its own and does not make a host run.
    if (text.empty()) {
      Once(Switch::NoRecordsFlag);
      line_.silentWithoutRecords = true;
      return;
    }
    const std::string_view value = text.substr(1);
    switch (os::AnsiUpper(text.front())) {
      case 'I':
        Once(Switch::HostId);
        host_.hostId = HostNumber(value);
        return;
      case 'O':
        if (!value.empty()) FatalError(Message::BadSwitch);
        Once(Switch::HostWritesFile);
        host_.writesStatusFile = true;
        return;
      case 'S':
        Once(Switch::HostArgument);
        host_.hostArgument = HostNumber(value);
        return;
      default:
        FatalError(Message::BadSwitch);
    }
  }

  static int HostNumber(std::string_view value) {
    const std::optional<int> number = ReadNumber(value);
    if (!number) FatalError(Message::BadSwitch);
    return *number;
  }

  void ReadSourceSwitch(std::string_view text) {
    const char letter = text.empty() ? '\0' : os::AnsiUpper(text.front());
    const std::string_view name = text.empty() ? text : text.substr(1);
    if (letter == 'T') return TakeSource(JobSource::ControlFile, name, Message::TheJobSource);
    if (std::string_view("BDNOS").find(letter) == std::string_view::npos || letter == '\0') {
      FatalErrorWithValue(Message::GivenTwice, Message::TheJobSource);
    }
    TakeSource(JobSource::ControlTable, name, Message::TheJobSource);
    // Checked after TakeSource, so a second source is refused as a repeat even when its name is
    // missing.
    if (name.empty()) FatalError(Message::NoControlTableName);
  }

  CommandLine& line_;
  HostMode host_;  // kept only once /HI makes this a host run
  std::array<bool, static_cast<std::size_t>(Switch::Count)> given_{};
};

}  // namespace

bool ParseCommandLine(std::span<const std::string_view> arguments, CommandLine& commandLine) {
  // Set before the first argument is read, because a refused switch can end the run inside the
  // loop.
  MessageChannel::Current().resultLetter = ResultLetter::Job;
  SwitchReader reader(commandLine);
  // Skips the program's name. The min keeps subspan within range for an empty list, where an
  // offset of 1 would be undefined behaviour.
  for (const std::string_view argument :
       arguments.subspan(std::min<std::size_t>(1, arguments.size()))) {
    reader.Read(argument);
  }
  return reader.Finish();
}

Login ReportLogin(const CommandLine& commandLine) {
  return {commandLine.reportLogin.user.value_or(""), commandLine.reportLogin.password.value_or(""),
          ""};
}

Login JobLogin(const CommandLine& commandLine, const Job& job) {
  Login login = ReportLogin(commandLine);
  login.database = job.database;
  return login;
}

// Each value falls back by itself: with /CUa, /Ub and /Px the table gets user "a" and password
// "x". A /CP with nothing after it still counts as given and yields an empty password. The
// database has no report value to fall back on.
Login TableLogin(const CommandLine& commandLine) {
  const LoginSwitches& table = commandLine.tableLogin;
  const LoginSwitches& report = commandLine.reportLogin;
  return {table.user.value_or(report.user.value_or("")),
          table.password.value_or(report.password.value_or("")),
          commandLine.tableDatabase.value_or("")};
}

std::string StatusFilePath(const CommandLine& commandLine, std::string_view startDirectory) {
  if (!commandLine.statusPath) return os::JoinPath(startDirectory, kStatusFileName);
  // /O may end with a separator whether or not it names a directory.
  std::string_view path = *commandLine.statusPath;
  while (!path.empty() && os::IsSeparator(path.back())) path.remove_suffix(1);
  // A /O with nothing after it, or only separators, leaves no path and gives the default file.
  if (path.empty()) return os::JoinPath(startDirectory, kStatusFileName);
  // Asked before the bare-name test below, so that "logs" naming an existing directory gives a
  // file inside it. Otherwise a bare "out.txt" goes to the start directory, and a path with a
  // directory in it is used as it stands.
  if (os::IsDirectory(path)) return os::JoinPath(path, kStatusFileName);
  if (!os::HasDirectory(path)) return os::JoinPath(startDirectory, path);
  return std::string(path);
}

}  // namespace zdk
