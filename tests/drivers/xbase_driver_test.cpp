// The xBase export driver, loaded from its module and read back with shapelib's dbfdump, a reader
// we did not write, which shows numbers without their leading blanks. Every expected text is worked
// out by hand from the field lengths.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "platform/os/clock.h"
#include "platform/os/file.h"
#include "tests/drivers/export_driver_fixture.h"
#include "tests/support/program_output.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using namespace zdk::test;

constexpr std::int32_t k31January2024 = 154833;  // days since 1 March 1600

std::uint32_t Word(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Two names that clean up to the same one, a name that cannot be one, a field that is not
// exported, and numbers that only just fit or do not.
const std::vector<TestField> kFields = {
    {.name = "Total-1", .type = 'N', .width = 6, .decimals = 2},
    {.name = "total_1", .type = 'C'},
    {.name = "1st", .type = 'C', .width = 5},
    {.name = "#x", .type = 'C'},
    {.name = "When", .type = 'D', .width = 12},
    {.name = "Ok", .type = 'L', .width = 3},
    {.name = "Hidden", .type = 'C', .exported = false},
    {.name = "Small", .type = 'N', .width = 3, .decimals = 2},
};

TEST(XbaseDriver, WritesAFileThatAReaderOfOthersReads) {
  ScratchDirectory directory;
  const std::string path = directory.File("out.dbf");
  ExportDriver driver(ZDK_XBASE_DRIVER);
  ASSERT_TRUE(driver.Loaded());
  ASSERT_EQ(driver.Create(path, kFields), 1);
  EXPECT_EQ(driver.context.status, ExportStatus::Created);
  EXPECT_EQ(driver.context.fieldCount, 5);

  const TestValue skipped = Text("skipped");
  ASSERT_TRUE(
      driver.StoreRecord({Number(1234.5), skipped,
                          Text("ab\xB7"
                               "cdefg"),
                          skipped, Date(k31January2024), Logical(true), skipped, Number(-0.25)}));
  ASSERT_TRUE(driver.StoreRecord(
      {Number(12345.5), skipped, Empty(), skipped, Empty(), Logical(false), skipped, Number(3.5)}));
  // Wholly empty: not written.
  ASSERT_TRUE(
      driver.StoreRecord({Empty(), skipped, Empty(), skipped, Empty(), Empty(), skipped, Empty()}));
  ASSERT_TRUE(driver.StoreRecord(
      {Number(3.5), skipped, Failed(1), skipped, Empty(), Empty(), skipped, Failed(2)}));
  EXPECT_EQ(driver.context.status, ExportStatus::RecordDone);
  driver.Close();
  EXPECT_EQ(driver.context.status, ExportStatus::Closed);

  EXPECT_EQ(ProgramOutput("dbfdump", {"-h", "-m", "-r", path}),
            "Field 0: Type=N/Double, Title=`TOTAL_1', Width=7, Decimals=2\n"
            "Field 1: Type=C/String, Title=`1ST', Width=5, Decimals=0\n"
            "Field 2: Type=D/String, Title=`WHEN', Width=8, Decimals=0\n"
            "Field 3: Type=L/String, Title=`OK', Width=1, Decimals=0\n"
            "Field 4: Type=N/Double, Title=`SMALL', Width=4, Decimals=2\n"
            "\nRecord: 0\nTOTAL_1: 1234.50\n1ST: ab cd\nWHEN: 20240131\nOK: T\nSMALL: -.25\n"
            "\nRecord: 1\nTOTAL_1: *******\n1ST:      \nWHEN:         \nOK: F\nSMALL: 3.50\n"
            "\nRecord: 2\nTOTAL_1: 3.50   \n1ST: *****\nWHEN:         \nOK: F\nSMALL: ****\n\n");

  // The header as the format lays it out: 5 columns of 26 bytes with the deletion mark.
  const std::string bytes = os::ReadWholeFile(path).value();
  const CalendarDate today = os::GetTodayDate();
  EXPECT_EQ(bytes[0], '\x03');
  EXPECT_EQ(Word(bytes, 1, 1), static_cast<std::uint32_t>(today.year - 1900));
  EXPECT_EQ(Word(bytes, 2, 1), static_cast<std::uint32_t>(today.month));
  EXPECT_EQ(Word(bytes, 3, 1), static_cast<std::uint32_t>(today.day));
  EXPECT_EQ(Word(bytes, 4, 4), 3u);
  EXPECT_EQ(Word(bytes, 8, 2), 5u * 32 + 33);
  EXPECT_EQ(Word(bytes, 10, 2), 26u);
  EXPECT_EQ(bytes[192], '\x0D');
  EXPECT_EQ(bytes.size(), 193u + 3 * 26);  // no end-of-file byte
  // The reader shows numbers without their leading blanks; the file has them.
  EXPECT_EQ(bytes.substr(193 + 2 * 26), "    3.50*****        F****");
}

TEST(XbaseDriver, NeverCountsARecordThatIsNotOnDisk) {
  ScratchDirectory directory;
  const std::string path = directory.File("many.dbf");
  ExportDriver driver(ZDK_XBASE_DRIVER);
  ASSERT_EQ(driver.Create(path, {{.name = "N", .type = 'N', .width = 9}}), 1);
  constexpr int kRecords = 20000;  // ten bytes each: more than the driver holds back at once
  bool everConsistent = true;
  bool everWritten = false;
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_TRUE(driver.StoreRecord({Number(i + 1)}));
    if (i % 997 != 0) continue;
    const std::string bytes = os::ReadWholeFile(path).value();
    const std::uint32_t counted = Word(bytes, 4, 4);
    everConsistent = everConsistent && 32 + 33 + counted * 10 == bytes.size();
    everWritten = everWritten || counted > 0;
  }
  driver.Close();
  EXPECT_TRUE(everConsistent);
  EXPECT_TRUE(everWritten);
  const std::string bytes = os::ReadWholeFile(path).value();
  EXPECT_EQ(Word(bytes, 4, 4), static_cast<std::uint32_t>(kRecords));
  EXPECT_EQ(bytes.substr(bytes.size() - 10), "     20000");
}

// A file that can take its header but not the records held back: closing it is no success.
TEST(XbaseDriver, AFailedWriteWhileClosingLeavesTheWriteStatus) {
  ScratchDirectory directory;
  ExportDriver driver(ZDK_XBASE_DRIVER);
  ASSERT_EQ(driver.Create(directory.File("full.dbf"), {{.name = "N", .type = 'C', .width = 50}}),
            1);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(driver.StoreRecord({Text("x")}));

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 200;
  setrlimit(RLIMIT_FSIZE, &limit);
  driver.Close();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(driver.context.status, ExportStatus::WriteFailed);
}

TEST(XbaseDriver, RefusesWhatItCannotDo) {
  ScratchDirectory directory;
  const std::string path = directory.File("out.dbf");
  ExportDriver driver(ZDK_XBASE_DRIVER);

  EXPECT_EQ(driver.Create(path, {{.name = "A", .exported = false}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::NoField);
  EXPECT_FALSE(os::FileExists(path));

  EXPECT_EQ(driver.Create(path, {{.name = "_a"}, {.name = "#b"}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::NoField);
  driver.Close();

  EXPECT_EQ(driver.Create(directory.File("missing/out.dbf"), {{.name = "A"}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::CannotCreate);

  EXPECT_EQ(driver.Create("/dev/full", {{.name = "A"}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::WriteFailed);
  driver.Close();

  // A memo, or a type the table does not know, has no place in the record, whether it holds a
  // value or none.
  for (const char type : {'M', 'X'}) {
    for (const TestValue& value : {Text("long"), Empty()}) {
      ASSERT_EQ(driver.Create(path, {{.name = "Notes", .type = type}}), 1);
      EXPECT_FALSE(driver.StoreRecord({value})) << type;
      EXPECT_EQ(driver.context.status, ExportStatus::BadType) << type;
      driver.Close();
    }
  }
  ASSERT_EQ(driver.Create(path, {{.name = "Notes", .type = 'M'}}), 1);
  EXPECT_FALSE(driver.StoreRecord({Text("long")}));
  // Nothing is stored in a state that does not take fields.
  EXPECT_FALSE(driver.StoreRecord({Text("x")}));
  EXPECT_EQ(driver.context.status, ExportStatus::WrongState);
  driver.Close();
  EXPECT_FALSE(driver.StoreRecord({Text("x")}));
  EXPECT_EQ(driver.context.status, ExportStatus::WrongState);
}

}  // namespace
}  // namespace zdk
