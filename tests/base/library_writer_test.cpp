// The test library writer is the ground truth of the library tests, so its bytes are checked
// against layouts worked out by hand from the format.

#include "tests/support/library_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace zdk {
namespace {

using namespace std::string_literals;

std::string At(const std::string& file, std::size_t offset, std::size_t count) {
  return file.substr(offset, count);
}

TEST(LibraryWriter, LaysOutHeaderDirectoryAndObjectByteForByte) {
  LibraryWriter library(LibraryType::Reports, 32);
  library.Object("A").Raw("hello");
  const std::string file = library.Bytes();

  ASSERT_EQ(file.size(), 512u);  // three chunks of 32 bytes fit one block
  EXPECT_EQ(At(file, 0, 23),
            "\0\0\0"      // link of the header chunk
            "\x01\x03"    // format and sub-version
            "\0\0\0\0"    // reserved
            "\x01\0\0\0"  // directory chunk
            "\x03\0\0\0"  // chunk count
            "\x01\0"      // block count
            "\x20\0"      // chunk size
            "\x08\0"s);   // report library
  EXPECT_EQ(At(file, 32, 11),
            "\0\0\0"
            "\x01\0"
            "\x01"
            "\x02\0\0\0"
            "A"s);
  EXPECT_EQ(At(file, 64, 8), "\0\0\0hello"s);
  EXPECT_EQ(file.find_first_not_of('\0', 72), std::string::npos);
}

TEST(LibraryWriter, InterleavesChainsAndStoresLinksHighByteFirst) {
  LibraryWriter library(LibraryType::Functions, 32);
  library.Interleave();
  library.Object("A").Raw(std::string(30, 'a'));  // 29 bytes in the first chunk, 1 in the next
  library.Object("B").Raw(std::string(30, 'b'));
  library.LinkLastChunk("B", 0x012345);
  const std::string file = library.Bytes();

  EXPECT_EQ(library.ChunksOf(""), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(library.ChunksOf("A"), (std::vector<std::uint32_t>{2, 4}));
  EXPECT_EQ(library.ChunksOf("B"), (std::vector<std::uint32_t>{3, 5}));
  EXPECT_EQ(At(file, 2 * 32, 4), "\0\x04\0a"s);
  EXPECT_EQ(At(file, 4 * 32, 5), "\0\0\0a\0"s);
  EXPECT_EQ(At(file, 5 * 32, 3), "\x01\x45\x23"s);
  EXPECT_EQ(At(file, 21, 2), "\0\0"s);  // the function file's type
}

TEST(LibraryWriter, LargestChunksGiveTheHeaderABlockOfItsOwn) {
  LibraryWriter library(LibraryType::OemReports, 512);
  const std::string file = library.Bytes();
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(At(file, 13, 10),
            "\x02\0\0\0"
            "\x02\0"
            "\0\x02"
            "\x02\0"s);
  EXPECT_EQ(At(file, 512, 5), "\0\0\0\0\0"s);  // the directory: link 0, no entries
}

TEST(LibraryWriter, FramesRecordsAndItems) {
  LibraryObject object;
  object.Record(RecordType::Version, "\x08\x01")
      .FlaggedRecord(RecordType::DerivedField)
      .RecordWord(0x0200, "xy", 700)
      .Item(5, "F()");
  EXPECT_EQ(object.Bytes(),
            "\x01\0\x02\0\x08\x01"
            "\x05\x80\0\0"
            "\0\x02\xBC\x02xy"
            "\x05\x03\0F()"s);
}

}  // namespace
}  // namespace zdk
