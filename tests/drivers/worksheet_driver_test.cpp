// The worksheet export driver, loaded from its module and read back with libwps's wks2csv, a
// reader we did not write, and byte by byte where the format's records are the point. Serials are
// worked out by hand: 1 January 1900 is 1, and 1 March 1900 is 61, after a 29 February that
// never was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "platform/os/file.h"
#include "tests/drivers/export_driver_fixture.h"
#include "tests/support/program_output.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using namespace zdk::test;

// Days since 1 March 1600.
constexpr std::int32_t k1January1900 = 109513;
constexpr std::int32_t k28February1900 = 109571;
constexpr std::int32_t k1March1900 = 109572;
constexpr std::int32_t k2March1900 = 109573;
constexpr std::int32_t k25December2023 = 154796;

unsigned Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

// The number cells of a file, by column and row, read record by record.
std::map<std::pair<unsigned, unsigned>, double> NumberCells(const std::string& bytes) {
  std::map<std::pair<unsigned, unsigned>, double> cells;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const unsigned opcode = Word(bytes, at);
    const unsigned length = Word(bytes, at + 2);
    if (opcode == 0x0E) {
      double value = 0;
      std::memcpy(&value, bytes.data() + at + 9, sizeof value);
      cells[{Word(bytes, at + 5), Word(bytes, at + 7)}] = value;
    }
    at += 4 + length;
  }
  return cells;
}

// The format byte of each number cell of row 1, column by column.
std::vector<unsigned> FirstRowFormats(const std::string& bytes) {
  std::vector<unsigned> formats;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const unsigned opcode = Word(bytes, at);
    const unsigned length = Word(bytes, at + 2);
    if (opcode == 0x0E && Word(bytes, at + 7) == 1) {
      formats.push_back(static_cast<std::uint8_t>(bytes[at + 4]));
    }
    at += 4 + length;
  }
  return formats;
}

// The RANGE record's four words: first column, first row, last column, last row.
std::vector<unsigned> Range(const std::string& bytes) {
  return {Word(bytes, 10), Word(bytes, 12), Word(bytes, 14), Word(bytes, 16)};
}

const std::vector<TestField> kFields = {
    {.name = "Name", .type = 'C', .width = 8},
    {.name = "Amount", .type = 'N', .width = 8, .decimals = 2},
    {.name = "When", .type = 'D', .width = 12},
    {.name = "Ok", .type = 'L'},
    {.name = "NAME", .type = 'C'},  // the same name again: dropped
};

TEST(WorksheetDriver, WritesAWorksheetThatAReaderOfOthersReads) {
  ScratchDirectory directory;
  const std::string path = directory.File("out.wks");
  ExportDriver driver(ZDK_WORKSHEET_DRIVER);
  ASSERT_TRUE(driver.Loaded());
  ASSERT_EQ(driver.Create(path, kFields), 1);
  EXPECT_EQ(driver.context.status, ExportStatus::Created);
  EXPECT_EQ(driver.context.fieldCount, 4);

  const TestValue dropped = Text("dropped");
  ASSERT_TRUE(driver.StoreRecord(
      {Text("Ann\xB7Lee cut"), Number(12.5), Date(k1January1900), Logical(true), dropped}));
  ASSERT_TRUE(driver.StoreRecord({Empty(), Failed(2), Date(k1March1900), Logical(false), dropped}));
  ASSERT_TRUE(driver.StoreRecord({Empty(), Empty(), Empty(), Empty(), dropped}));  // not written
  ASSERT_TRUE(
      driver.StoreRecord({Text("Bob"), Number(3), Date(k25December2023), Logical(true), dropped}));
  EXPECT_EQ(driver.context.own.worksheet.dataRows, 3);
  driver.Close();
  EXPECT_EQ(driver.context.status, ExportStatus::Closed);

  const std::string bytes = os::ReadWholeFile(path).value();
  EXPECT_EQ(Range(bytes), (std::vector<unsigned>{0, 0, 3, 3}));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\x00\x00\x00", 4));
  // The hard blank is a blank, and the label is cut to the column's eight characters.
  EXPECT_NE(bytes.find(std::string("'Ann Lee \0", 10)), std::string::npos);

  const auto cells = NumberCells(bytes);
  EXPECT_EQ(cells.at({2, 1}), 1);
  EXPECT_EQ(cells.at({2, 2}), 61);
  EXPECT_EQ(cells.at({1, 2}), -INFINITY);
  EXPECT_EQ(cells.at({2, 3}), 45285);

  // The reader names the columns itself and shows the error cell as not a number.
  EXPECT_EQ(ProgramOutput("wks2csv", {"-D", "%Y-%m-%d", path}),
            "Col1,Col2,Col3,Col4\n"
            "\"Name\",\"Amount\",\"When\",\"Ok\"\n"
            "\"Ann Lee \",\"12.5\",\"1900-01-01\",\"1\"\n"
            "\"\",\"nan\",\"1900-03-01\",\"0\"\n"
            "\"Bob\",\"3\",\"2023-12-25\",\"1\"\n\n");
}

// The worksheet counts a 29 February 1900 that never was, so no date becomes its serial 60.
TEST(WorksheetDriver, DatesBecomeTheWorksheetsSerials) {
  ScratchDirectory directory;
  const std::string path = directory.File("dates.wks");
  ExportDriver driver(ZDK_WORKSHEET_DRIVER);
  ASSERT_EQ(driver.Create(path, {{.name = "D", .type = 'D'}}), 1);
  const std::vector<std::pair<std::int32_t, double>> cases = {
      {k1January1900, 1}, {k28February1900, 59}, {k1March1900, 61}, {k2March1900, 62}};
  for (const auto& [day, serial] : cases) ASSERT_TRUE(driver.StoreRecord({Date(day)}));
  driver.Close();
  const auto cells = NumberCells(os::ReadWholeFile(path).value());
  for (unsigned row = 1; row <= cases.size(); ++row) {
    EXPECT_EQ(cells.at({0, row}), cases[row - 1].second) << "row " << row;
  }
}

// The cell format of a number says how it is shown and with how many decimals; that of a date,
// in which order its parts come.
TEST(WorksheetDriver, CellFormatsFollowTheFieldsSheetFormat) {
  struct Case {
    char type;
    int sheetFormat;
    int decimals;
    unsigned format;
  };
  const std::vector<Case> cases = {{'N', 0, 2, 0x82}, {'N', 1, 3, 0x93},  {'N', 2, 2, 0xF1},
                                   {'N', 3, 1, 0xB1}, {'N', 4, 2, 0x82},  {'N', 5, 2, 0xA2},
                                   {'N', 6, 0, 0xC0}, {'N', 0, 17, 0x81}, {'L', 0, 0, 0x80},
                                   {'D', 0, 0, 0xF2}, {'D', 7, 0, 0xF3},  {'D', 8, 0, 0xF4},
                                   {'D', 9, 0, 0xF2}, {'D', 10, 0, 0xF9}, {'D', 11, 0, 0xFA}};
  std::vector<TestField> fields;
  std::vector<TestValue> values;
  std::vector<unsigned> expected;
  std::vector<std::string> names;
  names.reserve(cases.size());
  for (const Case& c : cases) {
    names.push_back("F" + std::to_string(names.size()));
    fields.push_back({.name = names.back().c_str(),
                      .type = c.type,
                      .width = 8,
                      .decimals = c.decimals,
                      .sheetFormat = c.sheetFormat});
    values.push_back(c.type == 'D' ? Date(k1March1900) : Number(1));
    expected.push_back(c.format);
  }
  ScratchDirectory directory;
  const std::string path = directory.File("formats.wks");
  ExportDriver driver(ZDK_WORKSHEET_DRIVER);
  ASSERT_EQ(driver.Create(path, fields), 1);
  ASSERT_TRUE(driver.StoreRecord(values));
  driver.Close();
  EXPECT_EQ(FirstRowFormats(os::ReadWholeFile(path).value()), expected);
}

TEST(WorksheetDriver, AWorksheetWithoutDataStillEnds) {
  ScratchDirectory directory;
  const std::string path = directory.File("empty.wks");
  ExportDriver driver(ZDK_WORKSHEET_DRIVER);
  ASSERT_EQ(driver.Create(path, kFields), 1);
  driver.Close();
  EXPECT_EQ(driver.context.status, ExportStatus::Closed);
  const std::string bytes = os::ReadWholeFile(path).value();
  EXPECT_EQ(Range(bytes), (std::vector<unsigned>{0, 0, 3, 0}));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(ProgramOutput("wks2csv", {path}),
            "Col1,Col2,Col3,Col4\n\"Name\",\"Amount\",\"When\",\"Ok\"\n\n");
}

// The row index is a 16-bit word: the row after index 65535 cannot be written.
TEST(WorksheetDriver, StopsWhenTheRowIndexIsUsedUp) {
  ScratchDirectory directory;
  const std::string path = directory.File("big.wks");
  ExportDriver driver(ZDK_WORKSHEET_DRIVER);
  ASSERT_EQ(driver.Create(path, {{.name = "N", .type = 'N'}}), 1);
  bool allStored = true;
  for (int row = 1; row <= 65535; ++row) allStored = allStored && driver.StoreRecord({Number(row)});
  EXPECT_TRUE(allStored);
  EXPECT_FALSE(driver.StoreRecord({Number(0)}));
  EXPECT_EQ(driver.context.status, ExportStatus::WriteFailed);
  driver.Close();
  EXPECT_EQ(driver.context.status, ExportStatus::WriteFailed);
}

TEST(WorksheetDriver, RefusesWhatItCannotDo) {
  ScratchDirectory directory;
  ExportDriver driver(ZDK_WORKSHEET_DRIVER);
  EXPECT_EQ(driver.Create(directory.File("a.wks"), {{.name = "A", .exported = false}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::NoField);
  EXPECT_EQ(driver.Create(directory.File("missing/a.wks"), {{.name = "A"}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::CannotCreate);
  EXPECT_EQ(driver.Create("/dev/full", {{.name = "A"}}), 0);
  EXPECT_EQ(driver.context.status, ExportStatus::WriteFailed);
  driver.Close();
  EXPECT_FALSE(driver.StoreRecord({Text("x")}));
  EXPECT_EQ(driver.context.status, ExportStatus::WrongState);
}

}  // namespace
}  // namespace zdk
