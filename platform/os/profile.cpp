#include "platform/os/profile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/os/code_page.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

namespace zdk::os {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr mode_t kDirectoryMode = 0777;  // narrowed by the user's umask
constexpr mode_t kPermissionBits = 07777;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The value as callers want it: no blanks around it, and one pair of matching quotes removed.
std::string CleanValue(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Splits text into lines without their ends; the last line may lack one.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  return Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a "key=value" line, or nothing.
std::optional<std::string_view> KeyName(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || Trim(line).starts_with(';')) return std::nullopt;
  return Trim(line.substr(0, equals));
}

// Makes every missing directory of `directory`.
bool MakeDirectories(const std::string& directory) {
  for (std::size_t at = directory.find('/', 1); at != std::string::npos;
       at = directory.find('/', at + 1)) {
    const std::string part = directory.substr(0, at);
    if (mkdir(part.c_str(), kDirectoryMode) != 0 && errno != EEXIST) return false;
  }
  return directory.empty() || IsDirectory(directory);
}

// Replaces the file by `bytes` whole or not at all: they go to a new file beside it first, which
// then takes the old one's place and permissions.
bool ReplaceFile(const std::string& path, std::string_view bytes) {
  // A settings file may be a link to the real one, which is what must change.
  char real[PATH_MAX];
  const std::string target = realpath(path.c_str(), real) ? std::string(real) : path;
  struct stat status {};
  if (stat(target.c_str(), &status) != 0) {
    // There is nothing to lose, and a file made in place gets the user's usual permissions.
    File file = File::CreateNew(target);
    return file && file.Write(bytes) && file.Close();
  }
  std::string temporary = target + ".XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return false;
  bool written = fchmod(descriptor, status.st_mode & kPermissionBits) == 0;
  for (std::string_view rest = bytes; written && !rest.empty();) {
    const ssize_t count = write(descriptor, rest.data(), rest.size());
    written = count > 0 || (count < 0 && errno == EINTR);
    if (count > 0) rest.remove_prefix(count);
  }
  written = close(descriptor) == 0 && written;
  if (written && rename(temporary.c_str(), target.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

// A name or value that would break the line structure of the file.
bool BreaksLines(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string ProgramSettingsPath(std::string_view name) {
  return ProgramDirectory() + std::string(name);
}
std::string UserSettingsPath(std::string_view name) {
  return SettingsDirectory() + std::string(name);
}

}  // namespace

Profile Profile::Read(std::string_view path) {
  Profile profile;
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return profile;
  std::vector<std::string> seen;
  std::optional<std::string> section;  // none before the first header, and none for a repeated one
  for (const std::string_view line : SplitLines(*text)) {
    if (const auto name = SectionName(line)) {
      const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const std::string& earlier) {
        return EqualNoCase(earlier, *name);
      });
      section.reset();
      if (!repeated) section = seen.emplace_back(*name);
    } else if (const auto key = KeyName(line); key && section) {
      profile.lines_.push_back(
          {*section, {std::string(*key), std::string(line.substr(line.find('=') + 1))}});
    }
  }
  return profile;
}

Profile Profile::ReadSettings(std::string_view name) {
  const std::string user = UserSettingsPath(name);
  return Read(FileExists(user) ? user : ProgramSettingsPath(name));
}

std::string Profile::Text(std::string_view section, std::string_view key,
                          std::string_view absent) const {
  for (const Line& line : lines_) {
    if (EqualNoCase(line.section, section) && EqualNoCase(line.entry.key, key)) {
      return CleanValue(line.entry.value);
    }
  }
  return std::string(absent);
}

int Profile::Integer(std::string_view section, std::string_view key, int absent) const {
  const std::string text = Text(section, key);
  // Digits after an optional sign count as far as they go, as in "12 pt".
  const char* first = text.c_str() + (text.starts_with('+') ? 1 : 0);
  long long value = 0;
  const auto [end, error] = std::from_chars(first, text.c_str() + text.size(), value);
  if (error != std::errc() || value < INT_MIN || value > INT_MAX) return absent;
  return static_cast<int>(value);
}

std::vector<Profile::Entry> Profile::Section(std::string_view section) const {
  std::vector<Entry> entries;
  for (const Line& line : lines_) {
    if (EqualNoCase(line.section, section)) {
      entries.push_back({line.entry.key, CleanValue(line.entry.value)});
    }
  }
  return entries;
}

bool WriteProfileText(std::string_view path, std::string_view section, std::string_view key,
                      std::string_view value) {
  if (BreaksLines(section) || section.find(']') != std::string_view::npos || BreaksLines(key) ||
      key.find('=') != std::string_view::npos || Trim(key).empty() || BreaksLines(value)) {
    return false;
  }
  const std::string native = FullPath(path);
  if (!MakeDirectories(std::string(DirectoryPart(native)))) return false;
  // A file that is there but cannot be read must not be replaced by the one line.
  const std::optional<std::string> read = ReadWholeFile(native);
  if (!read && FileExists(native)) return false;
  const std::string old = read.value_or("");
  const std::string_view end = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string newLine = std::string(key) + "=" + std::string(value);

  const std::vector<std::string_view> lines = SplitLines(old);
  std::optional<std::size_t> replace;  // the line that holds the key
  std::optional<std::size_t> insert;   // the line before which a new key goes
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size() && !replace; ++i) {
    if (const auto name = SectionName(lines[i])) {
      if (inSection) break;  // only the first section of the name counts
      inSection = EqualNoCase(*name, section);
    } else if (inSection) {
      const auto name = KeyName(lines[i]);
      if (name && EqualNoCase(*name, key)) replace = i;
      if (!Trim(lines[i]).empty()) insert = i + 1;
    }
    if (inSection && !insert) insert = i + 1;
  }

  // Everything but the one line keeps its bytes, line ends included.
  const auto offset = [&](std::size_t i) {
    return i < lines.size() ? static_cast<std::size_t>(lines[i].data() - old.data()) : old.size();
  };
  const bool openLast = !old.empty() && old.back() != '\n';
  std::string text;
  if (replace) {
    const std::size_t start = offset(*replace);
    text = old.substr(0, start) + newLine + old.substr(start + lines[*replace].size());
  } else if (insert) {
    const std::size_t at = offset(*insert);
    const std::string before = at == old.size() && openLast ? std::string(end) : std::string();
    text = old.substr(0, at) + before + newLine + std::string(end) + old.substr(at);
  } else {
    text = old;
    if (openLast) text += end;
    if (!text.empty()) text += end;
    ((text += '[') += section) += ']';
    ((text += end) += newLine) += end;
  }
  return ReplaceFile(native, text);
}

bool WriteSetting(std::string_view name, std::string_view section, std::string_view key,
                  std::string_view value) {
  const std::string user = UserSettingsPath(name);
  if (!FileExists(user)) {
    if (const auto shipped = ReadWholeFile(ProgramSettingsPath(name))) {
      if (!MakeDirectories(SettingsDirectory()) || !ReplaceFile(NativePath(user), *shipped)) {
        return false;
      }
    }
  }
  return WriteProfileText(user, section, key, value);
}

}  // namespace zdk::os
