#include "platform/os/path.h"

#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/os/code_page.h"

namespace zdk::os {
namespace {

// Set by SetProgramDirectory; otherwise the directory of the running program.
std::string& ProgramDirectoryOverride() {
  static std::string directory;
  return directory;
}

std::string WithSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The name in `directory` that equals `name` but for letter case. Of several, the first in byte
// order, so that the answer does not depend on the order of the directory.
std::optional<std::string> FindNameNoCase(const std::string& directory, const std::string& name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(
      opendir(directory.empty() ? "." : directory.c_str()), closedir);
  if (!stream) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view candidate = entry->d_name;
    if (EqualNoCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  return best;
}

// Drops a drive letter and turns every separator into '/'.
std::string Unixify(std::string_view path) {
  const char drive = path.empty() ? '\0' : AnsiUpper(path[0]);
  if (path.size() >= 2 && path[1] == ':' && drive >= 'A' && drive <= 'Z') path.remove_prefix(2);
  std::string result(path);
  for (char& character : result) {
    if (character == '\\') character = '/';
  }
  return result;
}

// Removes "." and empty parts and resolves "..", without asking the file system; `path` is
// absolute.
std::string Normalize(const std::string& path) {
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('/'), rest.size());
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const std::string_view part : parts) (result += '/') += part;
  if (result.empty() || (path.back() == '/')) result += '/';
  return result;
}

}  // namespace

bool HasDirectory(std::string_view path) {
  return path.find_first_of("/\\:") != std::string_view::npos;
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t last = path.find_last_of("/\\:");
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string_view DirectoryPart(std::string_view path) {
  return path.substr(0, path.size() - FileNamePart(path).size());
}

std::string_view FindExtension(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string ApplyDefaultExtension(std::string_view path, std::string_view extension) {
  std::string result(path);
  if (!path.empty() && FileNamePart(path).find('.') == std::string_view::npos) {
    (result += '.') += extension;
  }
  return result;
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
  std::string result(path.substr(0, path.size() - FindExtension(path).size()));
  result += extension;
  return result;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string result(directory);
  if (!directory.empty() && !IsSeparator(directory.back())) result += '/';
  result += name;
  return result;
}

std::string NativePath(std::string_view path) {
  std::string slashed = Unixify(path);
  if (Exists(slashed)) return slashed;  // spelled as it is, which is the usual case
  std::string result;
  std::size_t at = 0;
  if (!slashed.empty() && slashed[0] == '/') {
    result = "/";
    at = 1;
  }
  bool found = true;  // once a part is missing, nothing below it can be found
  while (at < slashed.size()) {
    const std::size_t end = std::min(slashed.find('/', at), slashed.size());
    std::string part = slashed.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    if (found && part != "." && part != ".." && !Exists(result + part)) {
      const std::optional<std::string> other = FindNameNoCase(result, part);
      found = other.has_value();
      if (found) part = *other;
    }
    result += part;
    if (end < slashed.size()) result += '/';
  }
  return result;
}

std::string FullPath(std::string_view path) {
  // ".." is taken by name, as it is written, before anything is looked up.
  const std::string slashed = Unixify(path);
  return NativePath(Normalize(slashed.starts_with('/') ? slashed : CurrentDirectory() + slashed));
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return WithSlash(getcwd(buffer, sizeof buffer) ? buffer : "/");
}

std::string ProgramDirectory() {
  if (!ProgramDirectoryOverride().empty()) return ProgramDirectoryOverride();
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return CurrentDirectory();
  return std::string(DirectoryPart(std::string_view(buffer, length)));
}

std::string SettingsDirectory() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return WithSlash(config) + "zdk/";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : "/";
  }
  return WithSlash(home) + ".config/zdk/";
}

bool SetCurrentDirectory(std::string_view path) { return chdir(NativePath(path).c_str()) == 0; }

void SetProgramDirectory(std::string_view path) {
  ProgramDirectoryOverride() = WithSlash(FullPath(path));
}

}  // namespace zdk::os
