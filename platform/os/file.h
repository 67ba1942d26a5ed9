// Files. Nothing here throws or reports: a failure is a result.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zdk::os {

enum class FileError { None, NotFound, Exists, Denied, TooManyOpen, Other };

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  static File OpenForReading(std::string_view path);
  static File Create(std::string_view path);     // empties a file that exists
  static File CreateNew(std::string_view path);  // refuses a file that exists

  // A file for reading and writing that nobody else can open. It is created exclusively in a
  // private folder and loses its name at once, so it is gone with its owner however the run ends.
  static File CreateWorkFile(std::string_view prefix);

  explicit operator bool() const { return descriptor_ >= 0; }
  FileError OpenError() const { return openError_; }

  // The number of bytes read, which is short only at the end of the file; nothing on an error.
  std::optional<std::size_t> ReadAt(std::int64_t offset, std::span<char> buffer) const;

  // These write everything or fail. Write continues where the last Write ended.
  [[nodiscard]] bool Write(std::string_view bytes);
  [[nodiscard]] bool WriteAt(std::int64_t offset, std::string_view bytes);
  [[nodiscard]] bool Truncate(std::int64_t size);

  std::int64_t Size() const;

  // False when the system reports only now that something could not be written.
  [[nodiscard]] bool Close();

 private:
  // A file for what open() returned; a failure takes its reason from errno.
  static File FromDescriptor(int descriptor);

  int descriptor_ = -1;
  FileError openError_ = FileError::None;
};

bool FileExists(std::string_view path);  // and is not a directory
bool IsDirectory(std::string_view path);
bool IsSameFile(std::string_view first, std::string_view second);
bool DeleteFile(std::string_view path);

std::optional<std::string> ReadWholeFile(std::string_view path);

// A way for a test to prove that a run survives a failed write. While a fault is armed, every
// write to a file, and every creation of a file to write, first asks it and fails as the system
// would when the disk is full. The runtime itself never arms one.
class WriteFault {
 public:
  virtual ~WriteFault() = default;
  virtual bool FailsNext() = 0;
};

// Null disarms.
void ArmWriteFault(WriteFault* fault);

// Seconds since 1970.
std::optional<std::int64_t> ModificationTime(std::string_view path);

}  // namespace zdk::os
