/*
 * Writes libraries with LibraryWriter, opens them with LibraryFile and compares what is read with
 * what was written. Reading goes by position: ReadLibraryDirectory gives the first chunk of each
 * object, SeekLibraryRecord moves there, and the reads then follow the chain, taking the chunk
 * size less 3 bytes from each chunk. A failed read returns an empty optional and a failed open a
 * file that tests false; State() holds the reason where the library itself is at fault. Further
 * tests create libraries, damage them, and watch the use stamps of the block cache.
 */
#include "base/library_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/library_writer.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Bytes that never repeat within a few hundred, so a byte read from the wrong place shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // Values run from 1 to 251 and are never 0, so data cannot be mistaken for zero padding. 7 and
  // 251 share no factor, so 251 bytes in a row all differ, and i / 251 shifts each later round:
  // byte 0 is 1, byte 251 is 2.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 251 + 1);
  return bytes;
}

std::string FileBytes(const std::string& path) {
  // Binary mode keeps line ends as they are on each platform. A file that is empty or cannot be
  // opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// GoogleTest builds a new fixture for each test, so file names can repeat between tests. Within
// one test, a second Open with the default name writes over the first file.
class LibraryFileTest : public testing::Test {
 protected:
  // Writes the library and opens it, expecting that to work.
  LibraryFile Open(const LibraryWriter& library, std::string_view name = "test.ZL6") {
    const std::string path = scratch.File(name);
    library.Write(path);
    LibraryFile file = LibraryFile::OpenLibraryFile(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the file.
    EXPECT_TRUE(file) << LibraryErrorText(file.State());
    return file;
  }

  ScratchDirectory scratch;
};

TEST_F(LibraryFileTest, ListsTheDirectoryInFileOrderWithoutEmptyEntries) {
  // With 29 data bytes in a chunk of 32, the 80-byte name cannot fit in one chunk, so reading the
  // directory has to follow a chain too. 80 bytes is also the longest name accepted; the damage
  // table below refuses 81.
  LibraryWriter library(LibraryType::OemReports, 32);
  library.Interleave();
  library.Object("Sales by region").Raw("s");
  library.EmptyEntry("Deleted");
  library.Object(std::string(80, 'n')).Raw("n");
  library.Object("stock").Raw("t");
  LibraryFile file = Open(library);

  EXPECT_EQ(file.Type(), LibraryType::OemReports);
  const auto directory = file.ReadLibraryDirectory();
  ASSERT_TRUE(directory);
  // Must stop here on a wrong size, since the loop indexes three entries.
  ASSERT_EQ(directory->size(), 3u);
  const std::string names[] = {"Sales by region", std::string(80, 'n'), "stock"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*directory)[i].name, names[i]);
    EXPECT_EQ((*directory)[i].firstChunk, library.ChunksOf(names[i]).front());
  }
  EXPECT_EQ(file.State(), LibraryState::Ok);
}

TEST_F(LibraryFileTest, AnEmptyDirectoryIsAnEmptyList) {
  LibraryFile file = Open(LibraryWriter(LibraryType::Functions, 512));
  const auto directory = file.ReadLibraryDirectory();
  // An empty list is a success. The optional without a value is kept for a directory that could
  // not be read.
  ASSERT_TRUE(directory);
  EXPECT_TRUE(directory->empty());
  EXPECT_EQ(file.State(), LibraryState::Ok);
}

// An object read in pieces of every awkward size gives back what was written, for every chunk
// size, with the chains of two objects woven through each other and more blocks than the cache
// holds.
TEST_F(LibraryFileTest, ReadsAnObjectAcrossChunksInAnyPieces) {
  const std::string content = Pattern(5000);
  for (const std::uint16_t chunkSize : {32, 64, 128, 256, 512}) {
    SCOPED_TRACE(chunkSize);
    LibraryWriter library(LibraryType::Reports, chunkSize);
    library.Interleave();
    library.Object("first").Raw(content);
    // Starts 1000 bytes into the pattern, so the two objects differ at the same offset and a read
    // that strays into the other chain shows.
    library.Object("second").Raw(Pattern(3000).substr(1000));
    LibraryFile file = Open(library, "chunks" + std::to_string(chunkSize) + ".ZL6");

    const std::uint32_t first = library.ChunksOf("first").front();
    // Each chunk gives 3 of its bytes to something other than data, so 32 leaves 29.
    const std::size_t data = chunkSize - 3;
    file.SeekLibraryRecord(first);
    std::string read;
    // The pieces stop just at a chunk's end, one byte beyond it, and across several chunks.
    // Together they take 6 * data + 2 bytes, 3056 for the largest chunk, which stays below the
    // 5000 written.
    for (const std::size_t piece : {0ul, 1ul, data - 1, data, data, 1ul, data + 1, 2 * data, 0ul}) {
      read += file.ReadLibraryBytes(piece).value();
    }
    read += file.ReadLibraryBytes(content.size() - read.size()).value();
    EXPECT_EQ(read, content);

    // Once more in one piece, which ends exactly at a chunk's end for some chunk sizes.
    file.SeekLibraryRecord(first);
    // With chunks of 128 bytes, 40 chunks of 125 data bytes make exactly 5000, so this read must
    // succeed without needing a further link.
    EXPECT_EQ(file.ReadLibraryBytes(content.size()), content);
    file.SeekLibraryRecord(library.ChunksOf("second").front());
    EXPECT_EQ(file.ReadLibraryBytes(2000), Pattern(3000).substr(1000));
  }
}

TEST_F(LibraryFileTest, AReadPastTheChainFailsAndLeavesThePosition) {
  LibraryWriter library(LibraryType::Reports, 32);
  library.Object("A").Raw(Pattern(40));  // the second chunk holds 11 bytes and 18 of padding
  LibraryFile file = Open(library);

  file.SeekLibraryRecord(library.ChunksOf("A").front());
  ASSERT_EQ(file.ReadLibraryBytes(38), Pattern(38));
  // Two chunks hold 58 bytes and 38 are gone, so 20 are left and 21 is one too many.
  EXPECT_EQ(file.ReadLibraryBytes(21), std::nullopt);
  EXPECT_EQ(file.State(), LibraryState::ChainEnded);
  // Still where it was: the rest of the data, then the padding of the last chunk.
  EXPECT_EQ(file.ReadLibraryBytes(2), Pattern(40).substr(38));
  // A successful read sets the state back to Ok, so State() describes the latest read and has to
  // be looked at before the next one.
  EXPECT_EQ(file.State(), LibraryState::Ok);
  EXPECT_EQ(file.ReadLibraryBytes(18), std::string(18, '\0'));
  EXPECT_EQ(file.ReadLibraryBytes(1), std::nullopt);
  EXPECT_EQ(file.State(), LibraryState::ChainEnded);
}

TEST_F(LibraryFileTest, ReadsReportRecordsUpToTheEnd) {
  LibraryWriter library(LibraryType::Reports, 64);
  library.Object("Report")
      .Record(RecordType::Version, "\x08\x00"s)
      .FlaggedRecord(RecordType::DerivedField, Pattern(100))
      .Record(RecordType::UserSql, Pattern(700))
      .Record(RecordType::PlainText, Pattern(600))
      .Record(RecordType::End);
  LibraryFile file = Open(library);
  file.SeekLibraryRecord(library.ChunksOf("Report").front());

  const auto version = file.ReadReportRecord();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->header.Type(), RecordType::Version);
  EXPECT_EQ(version->body, "\x08\x00"s);

  const auto field = file.ReadReportRecord();
  ASSERT_TRUE(field);
  // The flag is the top bit, 0x8000, and the type is what remains, 5 here. Type() has to leave the
  // flag out.
  EXPECT_EQ(field->header.typeWord, 0x8005);
  EXPECT_TRUE(field->header.Flagged());
  EXPECT_EQ(field->body, Pattern(100));

  // A long body comes in pieces after its header.
  const auto sql = file.ReadRecordHeader();
  ASSERT_TRUE(sql);
  EXPECT_EQ(sql->Type(), RecordType::UserSql);
  ASSERT_EQ(sql->length, 700);
  std::string body = file.ReadLibraryBytes(300).value();
  body += file.ReadLibraryBytes(400).value();
  EXPECT_EQ(body, Pattern(700));

  const auto text = file.ReadReportRecord();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->body, Pattern(600));
  const auto end = file.ReadReportRecord();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->header.Type(), RecordType::End);
  EXPECT_TRUE(end->body.empty());
}

TEST_F(LibraryFileTest, RefusesRecordsThatCannotBeReadWhole) {
  struct Case {
    std::uint16_t typeWord;
    std::uint16_t length;
    bool read;
  };
  // 107 is the highest type and 600 the longest body that is accepted. The flag bit does not count
  // towards the type, so 0x8000 | 107 passes and 0x8000 | 108 fails.
  const Case cases[] = {{107, 600, true},
                        {0x8000 | 107, 0, true},
                        {108, 0, false},
                        {0x8000 | 108, 0, false},
                        {19, 601, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeWord);
    LibraryWriter library(LibraryType::Reports, 128);
    library.Object("R").RecordWord(c.typeWord, Pattern(c.length)).Record(RecordType::End);
    LibraryFile file = Open(library);
    file.SeekLibraryRecord(library.ChunksOf("R").front());
    EXPECT_EQ(file.ReadReportRecord().has_value(), c.read);
    // A refused record is not a library error: the state stays Ok, so callers must test the
    // optional itself.
    EXPECT_EQ(file.State(), LibraryState::Ok);
  }
}

TEST_F(LibraryFileTest, TakesTheHeaderVariantsAReaderMeets) {
  LibraryWriter zeroChunkSize(LibraryType::Reports, 32);
  // A stored chunk size of 0 has to be read as 32. The other library shows that sub-version 2 is
  // accepted and that the reserved field may hold anything.
  zeroChunkSize.StoredChunkSize(0).Object("A").Raw(Pattern(100));
  LibraryWriter oldSubVersion(LibraryType::Reports, 256);
  oldSubVersion.SubVersion(2).Reserved(0xDEADBEEF).Object("A").Raw(Pattern(100));

  for (const LibraryWriter* library : {&zeroChunkSize, &oldSubVersion}) {
    // Both passes use the same file name. The file of the first pass is destroyed at the end of
    // the loop body, before the next one is written over it.
    LibraryFile file = Open(*library);
    EXPECT_EQ(file.ChunkSize(), library->ChunkSize());
    file.SeekLibraryRecord(library->ChunksOf("A").front());
    EXPECT_EQ(file.ReadLibraryBytes(100), Pattern(100));
  }
}

TEST_F(LibraryFileTest, AddsTheExtensionOnlyToANameWithout) {
  EXPECT_EQ(AddLibraryExtension("reports/sales"), "reports/sales.ZL6");
  // A dot in a directory name is no extension; only the part after the last slash counts.
  EXPECT_EQ(AddLibraryExtension("lib.d/sales"), "lib.d/sales.ZL6");
  EXPECT_EQ(AddLibraryExtension("zdk.udf"), "zdk.udf");

  LibraryWriter library(LibraryType::Functions, 32);
  library.Object("F").Item(1, "\x01"s).Item(2);
  library.Write(scratch.File("sales.ZL6"));
  library.Write(scratch.File("zdk.udf"));
  EXPECT_EQ(LibraryFile::OpenLibraryFile(scratch.File("sales")).Name(), scratch.File("sales.ZL6"));
  EXPECT_TRUE(LibraryFile::OpenLibraryFile(scratch.File("sales")));
  EXPECT_TRUE(LibraryFile::OpenLibraryFile(scratch.File("zdk.udf")));
}

// Damage of every kind gives its error at the step that meets it, and reading never changes the
// file: not its bytes, not its time.
TEST_F(LibraryFileTest, DamagedFilesGiveTheirLibraryErrorAndStayAsTheyAre) {
  // The step where a fault must first show. Steps before it have to succeed in spite of the
  // damage.
  enum class Step { Open, Directory, Object };
  struct Case {
    const char* what;
    std::function<void(LibraryWriter&)> damage;
    Step failingStep;
    LibraryState state;
  };
  const auto objectEnd = [](LibraryWriter& library) {
    // Offset of the object's last chunk. Cutting 100 bytes before it leaves the header and
    // directory whole but breaks the chain's end.
    return library.ChunksOf("A").back() * std::size_t{library.ChunkSize()};
  };
  // Each fault must get past the checks that come before the one it is meant for. To reach
  // BadBlock, the block count is cut to 2 while the chunk count is raised to 0xFFFFFF, or the
  // chunk check would answer first. The chunk count of 20 still covers the directory, so only the
  // object fails. The suffix s on the patched bytes keeps the zeros in the string.
  const Case cases[] = {
      {"header block cut short", [](LibraryWriter& l) { l.CutTo(100); }, Step::Open,
       LibraryState::ReadFailed},
      {"empty file", [](LibraryWriter& l) { l.CutTo(0); }, Step::Open, LibraryState::ReadFailed},
      {"object cut short", [&](LibraryWriter& l) { l.CutTo(objectEnd(l) - 100); }, Step::Object,
       LibraryState::ReadFailed},
      {"not a library", [](LibraryWriter& l) { l.FormatByte(2); }, Step::Open,
       LibraryState::BadFormat},
      {"unknown sub-version", [](LibraryWriter& l) { l.SubVersion(4); }, Step::Open,
       LibraryState::BadFormat},
      {"impossible chunk size", [](LibraryWriter& l) { l.StoredChunkSize(100); }, Step::Open,
       LibraryState::BadFormat},
      {"chunk size too large", [](LibraryWriter& l) { l.StoredChunkSize(1024); }, Step::Open,
       LibraryState::BadFormat},
      {"chain loops", [](LibraryWriter& l) { l.LoopChain("A"); }, Step::Object,
       LibraryState::ChainLoops},
      {"link beyond the chunk count", [](LibraryWriter& l) { l.StoredChunkCount(20); },
       Step::Object, LibraryState::BadChunk},
      {"block count short of the chunks",
       [](LibraryWriter& l) { l.StoredBlockCount(2).StoredChunkCount(0xFFFFFF); }, Step::Object,
       LibraryState::BadBlock},
      {"directory beyond the chunk count", [](LibraryWriter& l) { l.Patch(9, "\x40\0\0\0"s); },
       Step::Directory, LibraryState::BadChunk},
      {"entry name of 81 bytes", [](LibraryWriter& l) { l.Object(std::string(81, 'x')); },
       Step::Directory, LibraryState::BadDirectory},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryWriter library(LibraryType::Reports, 64);
    library.Object("A").Raw(Pattern(3000));  // blocks 0 to 6
    c.damage(library);
    const std::string path = scratch.File("damaged.ZL6");
    library.Write(path);
    // An old time makes even a rewrite with the same bytes visible; with the present time, a write
    // could fall in the same clock tick.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(path, longAgo);
    const std::string before = FileBytes(path);

    {
      // The inner block destroys the file before the comparison, so anything written on closing
      // would be noticed too.
      LibraryFile file = LibraryFile::OpenLibraryFile(path);
      ASSERT_EQ(static_cast<bool>(file), c.failingStep != Step::Open);
      if (file) {
        const auto directory = file.ReadLibraryDirectory();
        ASSERT_EQ(directory.has_value(), c.failingStep != Step::Directory);
        // After a failed directory, nothing more is read, because a further read would replace the
        // state under test.
        if (directory) {
          file.SeekLibraryRecord(library.ChunksOf("A").front());
          // 3000 bytes take 50 chunks of 61 data bytes, 3050 in all, so 5000 has to run into the
          // damage.
          EXPECT_EQ(file.ReadLibraryBytes(5000), std::nullopt);  // more than the chain holds
        }
      }
      EXPECT_EQ(file.State(), c.state) << LibraryErrorText(file.State());
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(fs::last_write_time(path), longAgo);
  }
}

TEST_F(LibraryFileTest, AFileThatCannotBeOpenedSaysWhy) {
  const LibraryFile file = LibraryFile::OpenLibraryFile(scratch.File("missing"));
  EXPECT_FALSE(file);
  EXPECT_EQ(file.State(), LibraryState::CannotOpen);
  // State() says only that opening failed; LastFileError() keeps the system's reason, even though
  // the file never opened.
  EXPECT_EQ(file.LastFileError(), os::FileError::NotFound);
}

// A new file holds exactly what the format says an empty library holds, so it must equal the
// test writer's empty library of the same chunk size.
TEST_F(LibraryFileTest, CreatesAnEmptyLibraryWithTheChunkSizeItsRecordsNeed) {
  struct Case {
    int expectedRecordSize;
    std::uint16_t chunkSize;
    LibraryType type;
  };
  // The chunk size is the largest power of two not above the record size, held between 32 and 512:
  // 63 gives 32, 255 gives 128, and 600 gives 512.
  const Case cases[] = {{0, 32, LibraryType::Functions},  {32, 32, LibraryType::Functions},
                        {63, 32, LibraryType::Reports},   {64, 64, LibraryType::Reports},
                        {255, 128, LibraryType::Reports}, {511, 256, LibraryType::OemReports},
                        {512, 512, LibraryType::Reports}, {600, 512, LibraryType::Functions}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedRecordSize);
    // Each case needs its own name, because creation refuses a file that exists.
    const std::string path = scratch.File("new" + std::to_string(c.expectedRecordSize));
    {
      LibraryFile file = LibraryFile::CreateLibraryFile(path, c.type, c.expectedRecordSize);
      ASSERT_TRUE(file) << LibraryErrorText(file.State());
      EXPECT_EQ(file.Name(), path + ".ZL6");
      EXPECT_EQ(file.ChunkSize(), c.chunkSize);
      EXPECT_EQ(file.DirectoryChunk(), 1u);
      EXPECT_EQ(file.ChunkCount(), 2u);
      // Equal only if the optional holds a value, so a failed read cannot pass for an empty
      // directory.
      EXPECT_EQ(file.ReadLibraryDirectory(), std::vector<LibraryDirectoryNode>{});
      // Closing reports success, and it comes before the bytes on disk are compared below.
      EXPECT_TRUE(file.CloseLibraryFile());
    }
    EXPECT_EQ(FileBytes(path + ".ZL6"), LibraryWriter(c.type, c.chunkSize).Bytes());

    LibraryFile reopened = LibraryFile::OpenLibraryFile(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened.Type(), c.type);
    EXPECT_EQ(reopened.ReadLibraryDirectory(), std::vector<LibraryDirectoryNode>{});
  }
}

TEST_F(LibraryFileTest, DoesNotCreateOverAFileThatExists) {
  const std::string path = scratch.File("taken.udf");
  LibraryWriter(LibraryType::Reports, 32).Write(path);
  const std::string before = FileBytes(path);

  // The type differs from that of the existing file, so a header written over it would change the
  // bytes.
  const LibraryFile file = LibraryFile::CreateLibraryFile(path, LibraryType::Functions, 32);
  EXPECT_FALSE(file);
  EXPECT_EQ(file.State(), LibraryState::CannotOpen);
  EXPECT_EQ(file.LastFileError(), os::FileError::Exists);
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(LibraryFileTest, TwoOpenLibrariesKeepTheirOwnBlocks) {
  LibraryWriter first(LibraryType::Reports, 512);
  first.Object("A").Raw(Pattern(4000));
  LibraryWriter second(LibraryType::Functions, 512);
  // Same object name and chunk size as in the first library, but content shifted by 7 bytes, so a
  // block served from the other file's cache gives wrong bytes.
  second.Object("A").Raw(Pattern(4000).substr(7));
  LibraryFile one = Open(first, "one.ZL6");
  LibraryFile two = Open(second, "two.udf");
  one.SeekLibraryRecord(first.ChunksOf("A").front());
  two.SeekLibraryRecord(second.ChunksOf("A").front());
  std::string fromOne;
  std::string fromTwo;
  for (int i = 0; i < 10; ++i) {
    fromOne += one.ReadLibraryBytes(300).value();
    fromTwo += two.ReadLibraryBytes(300).value();
  }
  EXPECT_EQ(fromOne, Pattern(3000));
  EXPECT_EQ(fromTwo, Pattern(3007).substr(7));
}

// The cache stamps its buffers from a 16-bit counter. Were it left to wrap to 0, the newest buffer
// would look the oldest, so past 0x8000 the stamps become ranks 1 to 6 and the counter goes on at
// 7.
TEST(LibraryCache, RenumbersStampsByAgeOncePastTheLimit) {
  struct Case {
    std::uint16_t counter;
    std::array<std::uint16_t, 6> before;
    std::array<std::uint16_t, 6> after;
    std::uint16_t counterAfter;
  };
  // In the second row the zeros rank 1 and 2, then 3, 5 and 9 rank 3, 4 and 5, and 0x8000 ranks 6.
  // Equal stamps keep the order of their buffers, as the four sevens of the third row show.
  const Case cases[] = {
      {0x8000, {5, 0x7FFF, 3, 0, 0, 9}, {5, 0x7FFF, 3, 0, 0, 9}, 0x8000},
      {0x8001, {5, 0x8000, 3, 0, 0, 9}, {4, 6, 3, 1, 2, 5}, 7},
      {0x8001, {7, 7, 0x8000, 7, 1, 7}, {2, 3, 6, 4, 1, 5}, 7},
  };
  for (const Case& c : cases) {
    std::array<LibraryCacheBuffer, 6> buffers;
    for (std::size_t i = 0; i < 6; ++i) buffers[i].useSequence = c.before[i];
    std::uint16_t counter = c.counter;
    RenumberCacheSequences(buffers, counter);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(buffers[i].useSequence, c.after[i]) << i;
    EXPECT_EQ(counter, c.counterAfter);
  }
}

// A header may claim any number of blocks and chunks; a chain that loops is still caught once it
// has passed more chunks than the file holds, and not replayed for as long as the header allows.
TEST_F(LibraryFileTest, ALoopIsCaughtWithinTheChunksThatTheFileHolds) {
  LibraryWriter library(LibraryType::Reports, 64);
  library.Object("A").Raw(Pattern(3000));  // blocks 0 to 6
  // The inflated counts leave the header useless as a bound, so the limit must come from the size
  // of the file.
  library.LoopChain("A").StoredBlockCount(0xFFFF).StoredChunkCount(0xFFFFFF);
  LibraryFile file = Open(library);
  file.SeekLibraryRecord(library.ChunksOf("A").front());
  // More than the seven blocks hold.
  EXPECT_EQ(file.ReadLibraryBytes(8 * 1024), std::nullopt);
  EXPECT_EQ(file.State(), LibraryState::ChainLoops);
}

TEST_F(LibraryFileTest, TheUseCounterStartsAgainAfter32769Uses) {
  LibraryWriter library(LibraryType::Reports, 32);
  library.Object("A").Raw("abc");
  const std::uint32_t first = library.ChunksOf("A").front();
  LibraryFile file = Open(library);  // one use, for the header
  // 32767 reads and the one use for the header bring the counter to 32768, the last value that is
  // left alone. The next read passes it and causes the renumbering.
  for (int use = 1; use < 32768; ++use) {
    file.SeekLibraryRecord(first);
    ASSERT_EQ(file.ReadLibraryBytes(1), "a");  // one use each
  }
  EXPECT_EQ(file.UseCounter(), 32768);
  file.SeekLibraryRecord(first);
  EXPECT_EQ(file.ReadLibraryBytes(3), "abc");
  EXPECT_EQ(file.UseCounter(), 7);
  // The five unused buffers take the ranks 1 to 5.
  EXPECT_EQ(file.CacheBuffers()[0].useSequence, 6);  // the one buffer in use is the newest
}

// Damage inside a library is told by number alone, while faults that a user can act on get their
// own words.
TEST(LibraryErrors, NameTheFaultOrItsNumber) {
  EXPECT_EQ(LibraryErrorText(LibraryState::ChainEnded), "The library is damaged (error 257).");
  EXPECT_EQ(LibraryErrorText(LibraryState::ChainLoops), "The library is damaged (error 263).");
  EXPECT_EQ(LibraryErrorText(LibraryState::ReadFailed), "Library error: the file cannot be read.");
  EXPECT_EQ(LibraryErrorText(LibraryState::BadFormat), "Library error: the file is not a library.");
  EXPECT_EQ(LibraryErrorText(LibraryState::NotFound), "Library error: no report has that name.");
}

}  // namespace
}  // namespace zdk
