// The reader's exports by ordinal.
//
// Programs link the reader as well as loading modules of their own, each of which publishes a
// descriptor under the same name; this file is built without the address sanitizer, which would
// take the descriptors for one variable defined twice.

#include "zdk/library_reader.h"

namespace zdk::library_reader {
namespace {

using EntryTable = ModuleEntries<kEntryCount>;

EntryTable MakeEntries() {
  EntryTable table{};
  Publish(table, kCloseVQLibrary, CloseVQLibrary);
  Publish(table, kGetFirstVQDirectoryEntry, GetFirstVQDirectoryEntry);
  Publish(table, kGetObjectFromLibrary, GetObjectFromLibrary);
  Publish(table, kGetVQDirectoryEntry, GetVQDirectoryEntry);
  Publish(table, kGetReportInfo, GetReportInfo);
  Publish(table, kOpenVQLibrary, OpenVQLibrary);
  Publish(table, kReadLibraryChunk, ReadLibraryChunk);
  Publish(table, kReadVQLibrary, ReadVQLibrary);
  return table;
}

const EntryTable kEntries = MakeEntries();

}  // namespace
}  // namespace zdk::library_reader

ZDK_EXPORT const ZdkModuleDescriptor ZDK_MODULE = {
    ZDK_MODULE_VERSION, zdk::library_reader::kEntries.size(), zdk::library_reader::kEntries.data()};
