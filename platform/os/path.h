// Paths as reports and control files write them: '/' and '\' both separate, a drive letter is
// ignored, and an existing file is found whatever its letter case.

#pragma once

#include <string>
#include <string_view>

namespace zdk::os {

constexpr bool IsSeparator(char character) { return character == '/' || character == '\\'; }

// Whether the path holds a separator or a ':', so is more than a file name.
bool HasDirectory(std::string_view path);

// What follows the last separator, or the drive.
std::string_view FileNamePart(std::string_view path);

// What precedes FileNamePart, with its separator.
std::string_view DirectoryPart(std::string_view path);

// The file name from its last '.', or nothing.
std::string_view FindExtension(std::string_view path);

// Appends "." and `extension` unless the path is empty or its file name already has a '.'.
std::string ApplyDefaultExtension(std::string_view path, std::string_view extension);

// Replaces what FindExtension finds by `extension`, which brings its own '.'.
std::string ChangeExtension(std::string_view path, std::string_view extension);

// Joins with one separator. An empty directory gives the name alone.
std::string JoinPath(std::string_view directory, std::string_view name);

// The path as the system wants it. Each part takes the spelling of what exists, the exact one
// first; parts that do not exist keep theirs. Every function of this layer does this itself.
std::string NativePath(std::string_view path);

// NativePath, made absolute.
std::string FullPath(std::string_view path);

// These directories end with '/'.
std::string CurrentDirectory();
std::string ProgramDirectory();
std::string SettingsDirectory();

bool SetCurrentDirectory(std::string_view path);

// For programs that use an installation without living in it.
void SetProgramDirectory(std::string_view path);

}  // namespace zdk::os
