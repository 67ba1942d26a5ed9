/*
 * Wraps POSIX descriptors in a movable owner that closes them, and answers questions about paths
 * through stat. The opening functions all end in FromDescriptor, which reads errno, so errno must
 * still hold the reason of the failed call at that point. Whatever creates, writes or truncates
 * first asks the one armed fault that the whole process shares. Write advances the descriptor's
 * own position, while ReadAt and WriteAt carry their offset and leave that position alone.
 */
#include "platform/os/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/os/path.h"

namespace zdk::os {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask
constexpr char kTemporaryDefault[] = "/tmp";

FileError ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileError::NotFound;
    case EEXIST:
      return FileError::Exists;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FileError::Denied;
    case EMFILE:
    case ENFILE:
      return FileError::TooManyOpen;
    default:
      return FileError::Other;
  }
}

// Follows symbolic links, and any failure gives nothing: a dangling link or an unreachable path
// looks the same as a missing one.
std::optional<struct stat> StatusOf(std::string_view path) {
  struct stat status {};
  if (stat(NativePath(path).c_str(), &status) != 0) return std::nullopt;
  return status;
}

// An unset, empty or relative TMPDIR is passed over, so the result never depends on the current
// directory.
std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory && *directory == '/' ? directory : kTemporaryDefault;
}

WriteFault* armedFault = nullptr;

// True when an armed fault fails this write; errno then says why, as a real failure would.
bool WriteFails() {
  // Callers ask once per operation, before their loop, so a write that takes several system calls
  // still counts as one.
  if (armedFault == nullptr || !armedFault->FailsNext()) return false;
  errno = ENOSPC;
  return true;
}

}  // namespace

// The pointer is kept, not owned: the fault must outlive its arming.
void ArmWriteFault(WriteFault* fault) { armedFault = fault; }

File File::FromDescriptor(int descriptor) {
  File file;
  file.descriptor_ = descriptor;
  if (descriptor < 0) file.openError_ = ErrorFromErrno(errno);
  return file;
}

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      openError_(std::exchange(other.openError_, FileError::None)) {}

// The result of closing the old descriptor is dropped here, so call Close first where a late write
// error matters.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    openError_ = std::exchange(other.openError_, FileError::None);
  }
  return *this;
}

File::~File() {
  if (descriptor_ >= 0) close(descriptor_);
}

File File::OpenForReading(std::string_view path) {
  const int descriptor = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  // open() accepts a directory for reading, so it is turned away here. errno is set after close(),
  // which may change it, and EISDIR then becomes Denied.
  if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(descriptor);
    errno = EISDIR;
    return FromDescriptor(-1);
  }
  return FromDescriptor(descriptor);
}

File File::Create(std::string_view path) {
  // Asked before open(), because O_TRUNC would already have emptied an existing file.
  if (WriteFails()) return FromDescriptor(-1);
  return FromDescriptor(
      open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
}

File File::CreateNew(std::string_view path) {
  if (WriteFails()) return FromDescriptor(-1);
  return FromDescriptor(
      open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
}

File File::CreateWorkFile(std::string_view prefix) {
  // The folder exists only while the file is made: the file leaves it at once and the folder goes
  // with it, so nothing is left behind even by a run that is killed.
  if (WriteFails()) return FromDescriptor(-1);
  std::string folder = TemporaryDirectory() + "/zdk-XXXXXX";
  if (!mkdtemp(folder.data())) return FromDescriptor(-1);
  std::string name = folder + '/';
  // A separator in the prefix would name a subfolder that does not exist.
  for (const char character : prefix) name += IsSeparator(character) ? '_' : character;
  name += "XXXXXX";
  const int descriptor = mkostemp(name.data(), O_CLOEXEC);
  // unlink and rmdir may overwrite the errno of mkostemp, which FromDescriptor needs. The file has
  // to go first, since rmdir removes only an empty folder.
  const int error = errno;
  if (descriptor >= 0) unlink(name.c_str());
  rmdir(folder.c_str());
  errno = error;
  return FromDescriptor(descriptor);
}

// One pread may return less than asked, so it repeats until the buffer is full or a read gives 0.
// With 6000 bytes left and a buffer of 10000, the result is 6000.
std::optional<std::size_t> File::ReadAt(std::int64_t offset, std::span<char> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t count = pread(descriptor_, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    done += count;
  }
  return done;
}

bool File::Write(std::string_view bytes) {
  if (WriteFails()) return false;
  while (!bytes.empty()) {
    const ssize_t count = write(descriptor_, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 is a failure too, or the loop might never end. Bytes written before a failure
    // stay in the file.
    if (count <= 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

bool File::WriteAt(std::int64_t offset, std::string_view bytes) {
  if (WriteFails()) return false;
  while (!bytes.empty()) {
    const ssize_t count =
        pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(count);
    offset += count;
  }
  return true;
}

// The position of Write does not move: after a cut below it, the next Write leaves a gap that
// reads as zeros.
bool File::Truncate(std::int64_t size) {
  if (WriteFails()) return false;
  return ftruncate(descriptor_, static_cast<off_t>(size)) == 0;
}

std::int64_t File::Size() const {
  struct stat status {};
  return fstat(descriptor_, &status) == 0 ? status.st_size : -1;
}

bool File::Close() {
  if (descriptor_ < 0) return true;
  // The descriptor is forgotten even if close() fails, so the destructor cannot close a number
  // that may by then belong to another file.
  return close(std::exchange(descriptor_, -1)) == 0;
}

bool FileExists(std::string_view path) {
  const auto status = StatusOf(path);
  return status && !S_ISDIR(status->st_mode);
}

bool IsDirectory(std::string_view path) {
  const auto status = StatusOf(path);
  return status && S_ISDIR(status->st_mode);
}

// Inode numbers are unique only within a device, so both must match. Hard links to one file count
// as the same; a missing path equals nothing.
bool IsSameFile(std::string_view first, std::string_view second) {
  const auto one = StatusOf(first);
  const auto other = StatusOf(second);
  return one && other && one->st_dev == other->st_dev && one->st_ino == other->st_ino;
}

bool DeleteFile(std::string_view path) { return unlink(NativePath(path).c_str()) == 0; }

std::optional<std::string> ReadWholeFile(std::string_view path) {
  const File file = File::OpenForReading(path);
  const std::int64_t size = file ? file.Size() : -1;
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const auto count = file.ReadAt(0, bytes);
  if (!count) return std::nullopt;
  // The file may have shrunk since its size was taken.
  bytes.resize(*count);
  // A file that grew meanwhile, or one whose size the system does not know, is read to its end.
  char more[4096];
  for (auto extra = file.ReadAt(std::ssize(bytes), more); extra && *extra > 0;
       extra = file.ReadAt(std::ssize(bytes), more)) {
    bytes.append(more, *extra);
  }
  return bytes;
}

std::optional<std::int64_t> ModificationTime(std::string_view path) {
  const auto status = StatusOf(path);
  if (!status) return std::nullopt;
  return status->st_mtime;
}

}  // namespace zdk::os
