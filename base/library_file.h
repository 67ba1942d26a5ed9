// Library files: a directory of named objects, each a chain of chunks that reads as one stream of
// bytes. Report libraries and the file of user-defined functions are both of this form.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file.h"
#include "zdk/library_format.h"

namespace zdk {

// The outcome of the last operation on a library file.
enum class LibraryState {
  Ok = 0,
  BadChunk = 256,
  ChainEnded = 257,
  BadDirectory = 258,
  BadBlock = 259,
  ReadFailed = 260,
  WriteFailed = 261,
  CannotOpen = 262,
  BadFormat = 264,
  BadEntry = 512,
  NameTaken = 513,
  NotFound = 514,
};

std::string LibraryErrorText(LibraryState state);

struct LibraryDirectoryNode {
  std::string name;
  std::uint32_t firstChunk = 0;
};

struct ReportRecord {
  ReportRecordHeader header;
  std::string body;
};

class LibraryFile {
 public:
  // Both add ".ZL6" to a name without an extension. Ask State whether they succeeded.
  static LibraryFile OpenLibraryFile(std::string_view path);
  static LibraryFile CreateLibraryFile(std::string_view path, LibraryType type,
                                       int expectedRecordSize);

  LibraryState State() const;
  os::FileError LastFileError() const;
  LibraryType Type() const;

  // Without the empty entries.
  std::optional<std::vector<LibraryDirectoryNode>> ReadLibraryDirectory();

  // Goes to the start of an object.
  void SeekLibraryRecord(std::uint32_t firstChunk);

  // The next bytes of the object. A failure leaves the position as it was.
  std::optional<std::string> ReadLibraryBytes(std::size_t count);

  // The next record of a report. Nothing also for a type or a length that no record can have, in
  // which case the state stays Ok.
  std::optional<ReportRecord> ReadReportRecord();
};

}  // namespace zdk
