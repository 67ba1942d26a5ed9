/* The report library reader, vqacs32.so: lets a program list the reports of a library and read a
 * report's stored run-time defaults as the texts a control file would carry, without the runtime.
 * This header is C as well as C++.
 *
 * Every buffer a caller hands in must have the size stated here; the reader never writes more,
 * and it leaves a buffer unchanged (apart from the first byte of an info buffer, which it clears)
 * when what it would copy does not fit. Names and texts are ANSI.
 */

#ifndef ZDK_LIBRARY_READER_H
#define ZDK_LIBRARY_READER_H

#include <stdint.h>

#include "zdk/module.h"

/* A report's name: at most 80 characters, and the zero after them. */
#define VQ_NAME_BUFFER_SIZE 81
/* A directory entry as stored: the name's length, the 32-bit first chunk, up to 255 name bytes. */
#define VQ_DIRECTORY_ENTRY_BUFFER_SIZE 260
/* A record as stored: a type of one or two bytes, the 16-bit length, up to 65535 body bytes, and a
 * zero after them. */
#define VQ_RECORD_BUFFER_SIZE 65540
/* The text that GetReportInfo gives, with its zero. */
#define VQ_INFO_BUFFER_SIZE 65540

/* How much of a chunk one read takes from the file, whatever the library's chunk size. */
#define VQ_CHUNK_READ_SIZE 604
#define VQ_CHUNK_BUFFER_SIZE 606

/* What ReadVQLibrary reads. */
#define VQ_READ_DIRECTORY_ENTRY 1
#define VQ_READ_RECORD 2

#pragma pack(push, 1)
/* An open library, owned by the caller of the functions that take one. Its file is the reader's
 * own and is only closed by CloseVQLibrary. */
typedef struct LibraryReaderState {
  void* file;
  unsigned char chunk[VQ_CHUNK_BUFFER_SIZE];
  uint16_t pos; /* in chunk; 3 after each chunk read, past the link */
  int16_t formatByte;
  int16_t subVersion;
  int32_t reserved;
  int32_t directoryChunk;
  int32_t chunkCount;
  int16_t blockCount;
  uint16_t chunkSize;
  int16_t libraryType;
  uint16_t typeWidth; /* of the type of the next record: 1 for the first of a function file */
  /* The chunks the file holds, and those followed since the object started: a chain longer than
   * the file goes round in a circle. */
  uint32_t fileChunks;
  uint32_t chunksFollowed;
} LibraryReaderState;
#pragma pack(pop)

/* 1 open, 0 when the file cannot be opened or is not a library. */
ZDK_EXPORT int32_t OpenVQLibrary(const char* fileName, LibraryReaderState* state);
/* 1 closed, 0 when the close failed or nothing was open. */
ZDK_EXPORT int32_t CloseVQLibrary(LibraryReaderState* state);

/* Starts an object at chunk n. The number of bytes read, 0 when the chunk is not in the file. */
ZDK_EXPORT int32_t ReadLibraryChunk(LibraryReaderState* state, uint32_t chunk);
/* The next directory entry or record, as stored, into a buffer of VQ_DIRECTORY_ENTRY_BUFFER_SIZE
 * or VQ_RECORD_BUFFER_SIZE bytes. The number of bytes copied; 0 when the object ends or is
 * damaged before the item does. */
ZDK_EXPORT int32_t ReadVQLibrary(LibraryReaderState* state, unsigned char* destination,
                                 int32_t mode);
/* The first record of the report that starts at `chunk` whose type is `type` and, unless subKey
 * is 0, whose first body byte is subKey; copied with a zero after it into a buffer of
 * VQ_RECORD_BUFFER_SIZE bytes. Its length, 0 when the report has none. */
ZDK_EXPORT int32_t GetObjectFromLibrary(LibraryReaderState* state, uint32_t chunk,
                                        unsigned char* buffer, int32_t type, int32_t subKey);

/* The number of directory entries, 0 when the library cannot be read; the first name, with a zero
 * after it, into a buffer of VQ_NAME_BUFFER_SIZE bytes. */
ZDK_EXPORT int32_t GetFirstVQDirectoryEntry(const char* library, char* name);
/* The length of the name of entry `index` (from 1), copied as above; -1 when there is no such
 * entry or the library cannot be read. */
ZDK_EXPORT int32_t GetVQDirectoryEntry(const char* library, char* name, int32_t index);
/* The text of a job parameter ("RI_MASTER", "RI_OUTFILE", "RI_ALIAS2", ...) as the report stores
 * it, into a buffer of VQ_INFO_BUFFER_SIZE bytes; its length, 0 when there is none. A report of
 * exactly that name is taken before one whose name merely begins with it. */
ZDK_EXPORT int32_t GetReportInfo(const char* library, const char* report, const char* key,
                                 char* out);

#ifdef __cplusplus

namespace zdk::library_reader {

// The entries of the module's table.
constexpr Ordinal<int32_t(LibraryReaderState*)> kCloseVQLibrary{1};
constexpr Ordinal<int32_t(const char*, char*)> kGetFirstVQDirectoryEntry{2};
constexpr Ordinal<int32_t(LibraryReaderState*, uint32_t, unsigned char*, int32_t, int32_t)>
    kGetObjectFromLibrary{3};
constexpr Ordinal<int32_t(const char*, char*, int32_t)> kGetVQDirectoryEntry{4};
constexpr Ordinal<int32_t(const char*, const char*, const char*, char*)> kGetReportInfo{5};
constexpr Ordinal<int32_t(const char*, LibraryReaderState*)> kOpenVQLibrary{6};
constexpr Ordinal<int32_t(LibraryReaderState*, uint32_t)> kReadLibraryChunk{7};
constexpr Ordinal<int32_t(LibraryReaderState*, unsigned char*, int32_t)> kReadVQLibrary{8};
constexpr size_t kEntryCount = 8;

}  // namespace zdk::library_reader

#endif

#endif
