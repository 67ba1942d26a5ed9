// The library reader, on libraries written byte for byte by the test library writer, sound and
// damaged. The expected texts are read off the records that each test writes.

#include "zdk/library_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/module.h"
#include "tests/support/library_writer.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using namespace std::string_literals;

// A relation record: its number, four bytes, then three counted texts (something, the alias,
// something else) and the file the alias stands for.
std::string RelationBody(int number, std::string_view alias, std::string_view file) {
  return std::string(1, static_cast<char>(number)) + "\x00\x00\x00\x00"s + "\x02pq"s +
         static_cast<char>(alias.size()) + std::string(alias) + "\x01m"s + std::string(file) + '\0';
}

class LibraryReaderTest : public testing::Test {
 protected:
  std::string Write(const LibraryWriter& library, std::string_view name = "reports.zl6") {
    std::string path = scratch.File(name);
    library.Write(path);
    return path;
  }

  // What GetReportInfo gives, in a buffer of exactly the stated size so that a write past it
  // shows; "<length n>" is added when the length is not that of the text.
  static std::string Info(const std::string& library, const char* report, const char* key) {
    std::vector<char> out(VQ_INFO_BUFFER_SIZE, 'x');
    const int length = GetReportInfo(library.c_str(), report, key, out.data());
    std::string text(out.data());
    if (length != static_cast<int>(text.size())) text += "<length " + std::to_string(length) + ">";
    return text;
  }

  // The name of entry `index` and its length, from a buffer of exactly the stated size.
  static std::pair<int, std::string> Entry(const std::string& library, int index) {
    std::vector<char> name(VQ_NAME_BUFFER_SIZE, '\0');
    const int length = GetVQDirectoryEntry(library.c_str(), name.data(), index);
    return {length, name.data()};
  }

  ScratchDirectory scratch;
};

TEST_F(LibraryReaderTest, GivesTheStoredDefaultsAsControlFileTexts) {
  LibraryWriter library(LibraryType::Reports, 32);
  const std::string sql = "SELECT NAME FROM EMP WHERE SALARY > " + std::string(1500, '9');
  library.Object("Staff")
      .Record(RecordType::Version, "\x08\x00"s)
      .Record(RecordType::Master, "\"c:\\korvel\\export\\emp.dbf\"\0"s)
      .Record(RecordType::Relation, RelationBody(1, "DEPT", "dept.dbf"))
      .Record(RecordType::Relation, RelationBody(2, "BOSS", "emp.dbf"))
      .Record(RecordType::MemoFile, "notes.dbt\0"s)
      // copies, a byte, the destination (1: the preview), a byte, the output file, counted
      .Record(RecordType::OutputSettings, "\x03\x00\x01\x00\x07out.txt"s)
      // the printer's name, its driver and its port
      .Record(RecordType::Printer, "\x05Laser\x06PSCRPTLPT1:\0"s)
      .Record(RecordType::PageRange, "\x02\x00\x00\x00\x40\x9c\x00\x00"s)
      .Record(RecordType::Selection, "\x01\x02\x03"s)
      .Record(RecordType::UserSql, sql + '\0')
      .Record(RecordType::Server, "payroll\0"s)
      .Record(RecordType::Directories, "\x09/srv/data"s)
      .Record(RecordType::End);
  // Up to version 7.0 the output file fills the rest of its record.
  library.Object("Older")
      .Record(RecordType::Version, "\x07\x00"s)
      .Record(RecordType::OutputSettings, "\x01\x00\x00\x00old.txt\0"s)
      .Record(RecordType::End);
  const std::string path = Write(library);

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"RI_MASTER", "\"c:\\korvel\\export\\emp.dbf\""},
      {"ri_master", "\"c:\\korvel\\export\\emp.dbf\""},
      {"RI_ALIAS1", "dept.dbf = DEPT"},
      {"RI_ALIAS2", "emp.dbf = BOSS"},
      {"RI_ALIAS3", ""},
      {"RI_ALIAS", ""},
      {"RI_MEMO", "notes.dbt"},
      {"RI_OUTFILE", "out.txt"},
      {"RI_PRINTER", "D"},
      {"RI_COPIES", "3"},
      {"RI_WPTR", "Laser"},
      {"RI_WPORT", "LPT1:"},
      {"RI_BEGPAGE", "2"},
      {"RI_ENDPAGE", "40000"},
      {"RI_FILTER", ""},
      {"RI_REPLACE", sql},
      {"RI_WHERE", "WHERE SALARY > " + std::string(1500, '9')},
      {"RI_SERVER", "payroll"},
      {"RI_DB", "payroll"},
      {"RI_DICTDIR", "/srv/data"},
      {"RI_DATADIR", "/srv/data"},
      {"RI_NOSUCHKEY", ""},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(Info(path, "Staff", key), expected) << key;
  EXPECT_EQ(Info(path, "Older", "RI_OUTFILE"), "old.txt");
}

TEST_F(LibraryReaderTest, PrefersTheReportOfExactlyTheAskedName) {
  LibraryWriter library(LibraryType::Reports, 64);
  library.Object("Sales 1994").Record(RecordType::Master, "sales94.dbf\0"s).Record(RecordType::End);
  library.EmptyEntry("Sales");
  library.Object("Sales").Record(RecordType::Master, "sales.dbf\0"s).Record(RecordType::End);
  library.Object("Stock").Record(RecordType::Version).Record(RecordType::End);
  const std::string path = Write(library);

  EXPECT_EQ(Info(path, "Sales", "RI_MASTER"), "sales.dbf");
  EXPECT_EQ(Info(path, "Sales 1994", "RI_MASTER"), "sales94.dbf");
  // Only a name that no report has in full is taken as the start of one.
  EXPECT_EQ(Info(path, "Sal", "RI_MASTER"), "sales94.dbf");
  EXPECT_EQ(Info(path, "sales", "RI_MASTER"), "");
  EXPECT_EQ(Info(path, "Stock", "RI_MASTER"), "");
  EXPECT_EQ(Info(path, "Nothing", "RI_MASTER"), "");
  EXPECT_EQ(Info(scratch.File("missing.zl6"), "Sales", "RI_MASTER"), "");
}

TEST_F(LibraryReaderTest, ListsEveryReportAndSkipsDeletedOnes) {
  LibraryWriter library(LibraryType::Reports, 32);
  library.Interleave();
  library.EmptyEntry("Deleted");
  for (int i = 1; i <= 300; ++i) library.Object("Report " + std::to_string(i)).Raw("r");
  const std::string path = Write(library);

  std::vector<char> first(VQ_NAME_BUFFER_SIZE, '\0');
  EXPECT_EQ(GetFirstVQDirectoryEntry(path.c_str(), first.data()), 300);
  EXPECT_STREQ(first.data(), "Report 1");
  EXPECT_EQ(Entry(path, 1), std::pair(8, "Report 1"s));
  EXPECT_EQ(Entry(path, 256), std::pair(10, "Report 256"s));
  EXPECT_EQ(Entry(path, 300), std::pair(10, "Report 300"s));
  EXPECT_EQ(Entry(path, 301), std::pair(-1, ""s));
  EXPECT_EQ(Entry(path, 0), std::pair(0, ""s));

  const std::string missing = scratch.File("missing.zl6");
  EXPECT_EQ(GetFirstVQDirectoryEntry(missing.c_str(), first.data()), 0);
  EXPECT_EQ(Entry(missing, 1), std::pair(-1, ""s));
}

TEST_F(LibraryReaderTest, LeavesANameBufferAloneWhenTheNameDoesNotFit) {
  LibraryWriter library(LibraryType::Reports, 32);
  library.Object(std::string(100, 'n')).Raw("r");
  library.Object(std::string(80, 'm')).Raw("r");
  const std::string path = Write(library);

  std::vector<char> name(VQ_NAME_BUFFER_SIZE, 'x');
  EXPECT_EQ(GetVQDirectoryEntry(path.c_str(), name.data(), 1), 100);
  EXPECT_EQ(std::string(name.begin(), name.end()), std::string(VQ_NAME_BUFFER_SIZE, 'x'));
  EXPECT_EQ(GetVQDirectoryEntry(path.c_str(), name.data(), 2), 80);
  EXPECT_EQ(std::string(name.data()), std::string(80, 'm'));
}

TEST_F(LibraryReaderTest, EndsOnDamagedLibraries) {
  const auto staff = [](LibraryWriter& library) {
    library.Object("Staff")
        .Record(RecordType::Version, std::string(100, 'v'))
        .Record(RecordType::Master, "emp.dbf\0"s)
        .Record(RecordType::End);
  };
  LibraryWriter sound(LibraryType::Reports, 32);
  staff(sound);
  const std::size_t size = sound.Bytes().size();
  const std::uint32_t firstChunk = sound.ChunksOf("Staff").front();

  // A report without its end, whose chain comes back to its first chunk.
  LibraryWriter looping(LibraryType::Reports, 32);
  looping.Object("Staff").Record(RecordType::Version, std::string(100, 'v'));
  looping.LoopChain("Staff");
  // A report whose chain goes on to the header.
  LibraryWriter toHeader(LibraryType::Reports, 32);
  toHeader.Object("Staff").Record(RecordType::Version, std::string(100, 'v'));
  toHeader.LinkLastChunk("Staff", 0);
  // A report whose chain goes on past the end of the file.
  LibraryWriter pastEnd(LibraryType::Reports, 32);
  pastEnd.Object("Staff").Record(RecordType::Version, std::string(100, 'v'));
  pastEnd.LinkLastChunk("Staff", 5000);
  // A directory that goes round in a circle and counts more entries than it holds.
  LibraryWriter loopingDirectory(LibraryType::Reports, 32);
  staff(loopingDirectory);
  loopingDirectory.Patch(std::size_t{loopingDirectory.ChunksOf("").front()} * 32 + 3, "\xff\xff"s)
      .LoopChain("");
  // The file ends in the middle of the report.
  LibraryWriter cut(LibraryType::Reports, 32);
  staff(cut);
  cut.CutTo(std::size_t{firstChunk} * 32 + 64 + 10);
  // A chunk size that no library has, which would take the reader outside its chunk.
  LibraryWriter oddChunks(LibraryType::Reports, 512);
  staff(oddChunks);
  oddChunks.StoredChunkSize(1000);

  EXPECT_EQ(Info(Write(sound), "Staff", "RI_MASTER"), "emp.dbf");
  ASSERT_GT(size, std::size_t{firstChunk} * 32 + 64 + 10);
  for (const LibraryWriter* damaged : {&looping, &toHeader, &pastEnd, &cut, &oddChunks}) {
    EXPECT_EQ(Info(Write(*damaged), "Staff", "RI_MASTER"), "");
  }
  const std::string circle = Write(loopingDirectory);
  std::vector<char> name(VQ_NAME_BUFFER_SIZE, '\0');
  EXPECT_LT(GetFirstVQDirectoryEntry(circle.c_str(), name.data()), 0xffff);
  EXPECT_EQ(Entry(circle, 0xffff).first, -1);
  EXPECT_EQ(Info(circle, "Nothing", "RI_MASTER"), "");
}

TEST_F(LibraryReaderTest, ReadsChunksAndRecordsThroughTheCallersState) {
  LibraryWriter library(LibraryType::Reports, 32);
  library.Object("Staff")
      .Record(RecordType::Version, "\x08\x00"s)
      .Record(RecordType::Relation, RelationBody(1, "DEPT", "dept.dbf"))
      .Record(RecordType::Relation, RelationBody(2, "BOSS", "emp.dbf"))
      .Record(RecordType::End);
  library.StoredChunkSize(0).Reserved(0x01020304);
  const std::string path = Write(library);
  const std::uint32_t firstChunk = library.ChunksOf("Staff").front();

  LibraryReaderState state{};
  ASSERT_EQ(OpenVQLibrary(path.c_str(), &state), 1);
  EXPECT_EQ(state.chunkSize, 32);
  EXPECT_EQ(state.formatByte, 1);
  EXPECT_EQ(state.subVersion, 3);
  EXPECT_EQ(state.reserved, 0x01020304);
  EXPECT_EQ(static_cast<std::uint32_t>(state.directoryChunk), library.ChunksOf("").front());
  EXPECT_EQ(state.libraryType, 8);
  EXPECT_EQ(state.typeWidth, 2);

  std::vector<unsigned char> record(VQ_RECORD_BUFFER_SIZE);
  // A read takes what the file holds of the chunk and what follows, up to its size.
  const std::size_t offset = std::size_t{firstChunk} * 32;
  EXPECT_EQ(ReadLibraryChunk(&state, firstChunk),
            std::min<std::size_t>(VQ_CHUNK_READ_SIZE, library.Bytes().size() - offset));
  EXPECT_EQ(state.pos, 3);
  ASSERT_EQ(ReadVQLibrary(&state, record.data(), VQ_READ_RECORD), 6);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 6), "\x01\x00\x02\x00\x08\x00"s);
  // The relation crosses into the next chunk.
  const std::string relation = RelationBody(1, "DEPT", "dept.dbf");
  ASSERT_EQ(ReadVQLibrary(&state, record.data(), VQ_READ_RECORD), 4 + std::ssize(relation));
  EXPECT_EQ(std::string(record.begin() + 4, record.begin() + 4 + std::ssize(relation)), relation);

  const int length = GetObjectFromLibrary(&state, firstChunk, record.data(), 8, 2);
  ASSERT_EQ(length, 4 + std::ssize(RelationBody(2, "BOSS", "emp.dbf")));
  EXPECT_EQ(record[4], 2);
  EXPECT_EQ(record[length], 0);
  EXPECT_EQ(GetObjectFromLibrary(&state, firstChunk, record.data(), 8, 3), 0);
  EXPECT_EQ(GetObjectFromLibrary(&state, firstChunk, record.data(), 52, 0), 0);

  // The directory starts with its count, then its entries.
  ReadLibraryChunk(&state, static_cast<std::uint32_t>(state.directoryChunk));
  state.pos += 2;
  std::vector<unsigned char> entry(VQ_DIRECTORY_ENTRY_BUFFER_SIZE);
  ASSERT_EQ(ReadVQLibrary(&state, entry.data(), VQ_READ_DIRECTORY_ENTRY), 5 + 5);
  EXPECT_EQ(std::string(entry.begin() + 5, entry.begin() + 10), "Staff");

  EXPECT_EQ(CloseVQLibrary(&state), 1);
  EXPECT_EQ(OpenVQLibrary(scratch.File("missing.zl6").c_str(), &state), 0);
}

TEST_F(LibraryReaderTest, ReadsTheFirstRecordOfAFunctionFileWithItsOneByteType) {
  LibraryWriter library(LibraryType::Functions, 32);
  library.Object("DOUBLE").Item(1, "\x01"s).Item(6, "N_X * 2").Item(2);
  const std::string path = Write(library, "zdk.udf");

  LibraryReaderState state{};
  ASSERT_EQ(OpenVQLibrary(path.c_str(), &state), 1);
  EXPECT_EQ(state.typeWidth, 1);
  std::vector<unsigned char> record(VQ_RECORD_BUFFER_SIZE);
  ReadLibraryChunk(&state, library.ChunksOf("DOUBLE").front());
  ASSERT_EQ(ReadVQLibrary(&state, record.data(), VQ_READ_RECORD), 4);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 4), "\x01\x01\x00\x01"s);
  EXPECT_EQ(state.typeWidth, 2);
  CloseVQLibrary(&state);
}

TEST(LibraryReaderModule, PublishesItsExportsByOrdinal) {
  const os::Module module = os::Module::Load("VQACS32.DLL");
  ASSERT_TRUE(module);
  using namespace library_reader;
  EXPECT_EQ(module.Find(kOpenVQLibrary), &OpenVQLibrary);
  EXPECT_EQ(module.Find(kCloseVQLibrary), &CloseVQLibrary);
  EXPECT_EQ(module.Find(kReadLibraryChunk), &ReadLibraryChunk);
  EXPECT_EQ(module.Find(kReadVQLibrary), &ReadVQLibrary);
  EXPECT_EQ(module.Find(kGetObjectFromLibrary), &GetObjectFromLibrary);
  EXPECT_EQ(module.Find(kGetFirstVQDirectoryEntry), &GetFirstVQDirectoryEntry);
  EXPECT_EQ(module.Find(kGetVQDirectoryEntry), &GetVQDirectoryEntry);
  EXPECT_EQ(module.Find(kGetReportInfo), &GetReportInfo);
}

}  // namespace
}  // namespace zdk
