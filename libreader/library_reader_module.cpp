// The reader's exports by name.

#include <algorithm>
#include <string_view>

#include "libreader/chunk_reader.h"
#include "libreader/directory_walk.h"
#include "libreader/report_info.h"
#include "zdk/bytes.h"
#include "zdk/library_format.h"
#include "zdk/library_reader.h"

namespace zdk::library_reader {
namespace {

// A name's length is one byte, hence 255. A record's body length is two bytes, hence 0xFFFF, with
// one more for the zero that CopyOut adds.
static_assert(VQ_DIRECTORY_ENTRY_BUFFER_SIZE == kDirectoryEntryFixedSize + 255);
static_assert(VQ_RECORD_BUFFER_SIZE == ReportRecordHeader::kSize + 0xFFFF + 1);
static_assert(VQ_NAME_BUFFER_SIZE == kMaxLibraryNameLength + 1);

// Copies the bytes with a zero after them when they fit a buffer of `size` bytes.
bool CopyOut(std::string_view bytes, void* destination, std::size_t size) {
  // Equal sizes are refused because the zero needs a place: 10 bytes require a buffer of 11.
  // Nothing is written on refusal.
  if (bytes.size() >= size) return false;
  char* out = std::ranges::copy(bytes, static_cast<char*>(destination)).out;
  *out = '\0';
  return true;
}

std::int32_t Open(const char* fileName, LibraryReaderState* state) {
  return fileName && state && OpenLibrary(fileName, *state) ? 1 : 0;
}

std::int32_t Close(LibraryReaderState* state) { return state && CloseLibrary(*state) ? 1 : 0; }

std::int32_t ReadChunk(LibraryReaderState* state, std::uint32_t chunk) {
  // A null file marks a state that is not open; the functions beneath would dereference it.
  if (!state || !state->file) return 0;
  return StartObject(*state, chunk);
}

// Reads on from wherever the state stands, so ReadChunk must have started an object first. An
// unknown mode leaves the item empty and returns 0.
std::int32_t ReadItem(LibraryReaderState* state, unsigned char* destination, std::int32_t mode) {
  if (!state || !state->file || !destination) return 0;
  std::optional<std::string> item;
  std::size_t size = 0;
  if (mode == VQ_READ_DIRECTORY_ENTRY) {
    item = ReadDirectoryEntry(*state);
    size = VQ_DIRECTORY_ENTRY_BUFFER_SIZE;
  } else if (mode == VQ_READ_RECORD) {
    item = ReadRecord(*state);
    size = VQ_RECORD_BUFFER_SIZE;
  }
  // Unlike CopyOut this adds no zero, so an entry with a 255-byte name may fill its buffer
  // exactly. The caller relies on the returned length.
  if (!item || item->size() > size) return 0;
  std::ranges::copy(*item, destination);
  return static_cast<std::int32_t>(item->size());
}

// Searches from the given chunk, which moves the state's position; a caller in the middle of
// another object must start that object again.
std::int32_t GetObject(LibraryReaderState* state, std::uint32_t chunk, unsigned char* buffer,
                       std::int32_t type, std::int32_t subKey) {
  if (!state || !state->file || !buffer) return 0;
  const std::optional<std::string> record = FindRecord(*state, chunk, type, subKey);
  if (!record || !CopyOut(*record, buffer, VQ_RECORD_BUFFER_SIZE)) return 0;
  return static_cast<std::int32_t>(record->size());
}

// Returns the number of live entries and copies out the first name. An empty directory and a
// library that cannot be opened both give 0.
std::int32_t FirstEntry(const char* library, char* name) {
  if (!library) return 0;
  OpenedLibrary opened(library);
  if (!opened) return 0;
  DirectoryWalk walk(opened.State());
  const std::optional<DirectoryEntry> first = walk.Next();
  if (!first) return 0;
  if (name) CopyOut(first->name, name, VQ_NAME_BUFFER_SIZE);
  // Next has already consumed the first entry, hence the 1: with three live entries, two remain to
  // be counted.
  return 1 + walk.CountRest();
}

// Entries are numbered from 1, and each call opens the library and walks from the start. Failure
// is -1, as 0 is the answer for index 0.
std::int32_t Entry(const char* library, char* name, std::int32_t index) {
  if (!library || index < 0) return -1;
  OpenedLibrary opened(library);
  if (!opened) return -1;
  DirectoryWalk walk(opened.State());
  if (!walk.Readable()) return -1;
  // Index 0 names no entry; it reports that the directory could be read and leaves the name
  // untouched.
  if (index == 0) return 0;
  std::optional<DirectoryEntry> entry;
  // For index 2 the loop calls Next twice and keeps the second live entry. Deleted ones are not
  // counted.
  for (std::int32_t i = 0; i < index; ++i) {
    if (!(entry = walk.Next())) return -1;
  }
  if (name) CopyOut(entry->name, name, VQ_NAME_BUFFER_SIZE);
  return static_cast<std::int32_t>(entry->name.size());
}

std::int32_t Info(const char* library, const char* report, const char* key, char* out) {
  if (!out) return 0;
  // Emptied before the other checks, so that every later return of 0 leaves an empty string.
  out[0] = '\0';
  if (!library || !report || !key) return 0;
  OpenedLibrary opened(library);
  if (!opened) return 0;
  const std::optional<std::uint32_t> firstChunk = FindReport(opened.State(), report);
  if (!firstChunk) return 0;
  const std::optional<std::string> text = ReportInfo(opened.State(), *firstChunk, key);
  if (!text || !CopyOut(*text, out, VQ_INFO_BUFFER_SIZE)) return 0;
  // The length excludes the zero, and a value that is itself empty also returns 0.
  return static_cast<std::int32_t>(text->size());
}

}  // namespace
}  // namespace zdk::library_reader

using namespace zdk::library_reader;

// The exports only forward; argument checks belong in the functions above.
ZDK_EXPORT int32_t OpenVQLibrary(const char* fileName, LibraryReaderState* state) {
  return Open(fileName, state);
}
ZDK_EXPORT int32_t CloseVQLibrary(LibraryReaderState* state) { return Close(state); }
ZDK_EXPORT int32_t ReadLibraryChunk(LibraryReaderState* state, uint32_t chunk) {
  return ReadChunk(state, chunk);
}
ZDK_EXPORT int32_t ReadVQLibrary(LibraryReaderState* state, unsigned char* destination,
                                 int32_t mode) {
  return ReadItem(state, destination, mode);
}
ZDK_EXPORT int32_t GetObjectFromLibrary(LibraryReaderState* state, uint32_t chunk,
                                        unsigned char* buffer, int32_t type, int32_t subKey) {
  return GetObject(state, chunk, buffer, type, subKey);
}
ZDK_EXPORT int32_t GetFirstVQDirectoryEntry(const char* library, char* name) {
  return FirstEntry(library, name);
}
ZDK_EXPORT int32_t GetVQDirectoryEntry(const char* library, char* name, int32_t index) {
  return Entry(library, name, index);
}
// No buffer size is passed, so out must have room for VQ_INFO_BUFFER_SIZE bytes.
ZDK_EXPORT int32_t GetReportInfo(const char* library, const char* report, const char* key,
                                 char* out) {
  return Info(library, report, key, out);
}
