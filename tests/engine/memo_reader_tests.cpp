/*
 * Runs MemoReader over text blocks in a real file, with field values set by hand and no record
 * fetched. Blocks() writes the texts, points the report at the file and makes one field per block;
 * a reader then returns a field's text whole, or fills a window in which each character carries
 * its style, size and font. The tests share the fixture's report, so a setting changed in the
 * middle of a test holds for the readers made after it.
 */
#include "engine/format/memo_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/sql/text_blocks.h"
#include "data/tables/relation_slots.h"
#include "tests/support/report_builder.h"
#include "tests/support/scratch_directory.h"

namespace zdk {
namespace {

using namespace std::string_literals;

// A report with two fields that blocks can name, and the text blocks of a real file.
struct MemoReaderFixture : ::testing::Test {
  MemoReaderFixture() {
    name.displayWidth = 20;
    name.current.value.text = "Smith";
    // An inserted number comes without blanks up to its width of 6: the first test expects "Total:
    // 42 items".
    count.displayWidth = 6;
    count.displayFormat.word = DisplayFormat::kNumber;
    count.current.value.number = 42;
  }

  // Writes the blocks into the text-block file in this order and makes a field of each.
  std::vector<FieldRecord*> Blocks(const std::vector<std::string>& texts) {
    std::string content;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      content += ".B" + std::to_string(i) + "\r\n{" + texts[i] + "}\r\n";
    }
    const std::string path = scratch.File("BLOCKS.TXT");
    // The offsets in the blocks come from the content in memory, so the bytes on disk must be the
    // same; text mode could turn "\r\n" into "\r\r\n" and shift them.
    std::ofstream(path, std::ios::binary) << content;
    report.textBlockFile = path;
    std::vector<FieldRecord*> fields;
    for (const TextBlock& block : ReadTextBlocks(content, "BLOCKS").blocks) {
      fields.push_back(&CreateTextBlockField(report, block.name, block.first, block.last));
    }
    return fields;
  }

  ScratchDirectory scratch;
  // Stands before the references below, which are initialised in declaration order from what the
  // builder holds.
  test::ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& name = builder.Column("NAME", kMasterSlot, ValueType::Text);
  FieldRecord& count = builder.Column("COUNT");
  PrinterFontTable fonts = PrinterFontTable::ForTextFile();
};

TEST_F(MemoReaderFixture, ABlockReadsWithItsFieldsInsertedAndItsCodesTakenOut) {
  std::string longText;
  for (int i = 0; i < 600; ++i) longText += static_cast<char>('a' + i % 26);
  // A closing backslash is optional, an unknown name or code stays as written, and "<<" gives one
  // "<". A single line end becomes a blank, an empty line two line feeds.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"Dear \\NAME\\,", "Dear Smith,"},
      {"Total: \\COUNT items", "Total: 42 items"},
      {"\\NAME and \\UNKNOWN", "Smith and \\UNKNOWN"},
      {"<B>bold<N> and <P14>big<D> again", "bold and big again"},
      {"<BI>both<FCourier New>fixed<R>", "bothfixed"},
      {"a << b", "a < b"},
      {"x<Q>y <BB>twice <P1234>large <FNo Face>none",
       "x<Q>y <BB>twice <P1234>large <FNo Face>none"},
      {"one\r\ntwo\r\n\r\nthree", "one two\n\nthree"},
      {"gr\x81n", "gr\xFCn"},  // stored in the OEM code page
      {"ab\0cd"s, "ab"},       // a zero byte ends the text
      {longText, longText},    // longer than a window
      {"", ""},
  };
  std::vector<std::string> texts;
  for (const auto& c : cases) texts.push_back(c.text);
  const std::vector<FieldRecord*> blocks = Blocks(texts);
  // Blocks and cases are paired by index below, so a text that gave no block of its own would
  // shift the rest.
  ASSERT_EQ(blocks.size(), std::size(cases));
  MemoReader reader(report, fonts);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reader.PlainText(*blocks[i]), cases[i].expected) << cases[i].text;
  }

  report.ansiMemos = true;
  MemoReader ansi(report, fonts);
  EXPECT_EQ(ansi.PlainText(*blocks[8]), "gr\x81n");
}

TEST_F(MemoReaderFixture, AFileWithoutBlocksIsOneTextToItsEnd) {
  const std::string path = scratch.File("NOTE.TXT");
  std::ofstream(path, std::ios::binary) << "Hello \\NAME\\!";
  report.textBlockFile = path;
  const FieldRecord& whole = CreateTextBlockField(report, "NOTE", 0, -1);
  MemoReader reader(report, fonts);
  EXPECT_EQ(reader.PlainText(whole), "Hello Smith!");
}

TEST_F(MemoReaderFixture, CodesSetTheFontSizeAndStyleOfTheCharactersAfterThem) {
  const int arial = *fonts.FindFontFace("Arial");
  const int courier = *fonts.FindFontFace("Courier New");
  FieldRecord& block = *Blocks({"a<BI>b<P10.5>c<Fcourier new>d<D>e<U>f<N>g"})[0];
  // What 'a' starts with and <D> returns to.
  block.fontIndex = arial;
  block.fontSize = 100;
  block.current.value.memo = &block;
  MemoReader reader(report, fonts);
  ASSERT_TRUE(reader.IsLong(block));
  ASSERT_EQ(reader.Refill(block, block.current, kRestartWindow), 7);

  constexpr std::uint8_t kBold = 1, kItalic = 2, kUnderline = 4;
  const struct {
    char character;
    std::uint8_t style;
    int size;
    int font;
  } expected[] = {
      {'a', 0, 100, arial},
      {'b', kBold | kItalic, 100, arial},
      {'c', kBold | kItalic, 105, arial},
      {'d', kBold | kItalic, 105, courier},
      {'e', 0, 100, arial},  // the field's own
      {'f', kUnderline, 100, arial},
      {'g', 0, 100, arial},
  };
  const std::string& window = block.current.value.text;
  const std::vector<std::uint32_t>& side = block.current.window.sideBlock;
  ASSERT_EQ(side.size(), std::size(expected));
  // Two bytes to a character, letter then style: 'c', the third, is at bytes 4 and 5. Its side
  // entry is 105 << 16 | arial, the size in tenths of a point above the font index.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].character);
    EXPECT_EQ(window[2 * i], expected[i].character);
    EXPECT_EQ(static_cast<std::uint8_t>(window[2 * i + 1]), expected[i].style);
    EXPECT_EQ(side[i], static_cast<std::uint32_t>(expected[i].size << 16 | expected[i].font));
  }
}

TEST_F(MemoReaderFixture, ABlockNamesEachFieldThatItInsertsOnce) {
  const std::vector<FieldRecord*> blocks =
      Blocks({"Dear \\NAME\\, \\COUNT \\NAME \\UNKNOWN \\B1", "nothing", "<B>\\COUNT"});
  FindBlockReferences(report, fonts);
  // NAME occurs twice but is listed once, in the order of first use; the unknown name and the text
  // block B1 are left out.
  EXPECT_EQ(blocks[0]->blockReferences, (std::vector<FieldRecord*>{&name, &count}));
  EXPECT_TRUE(blocks[1]->blockReferences.empty());
  EXPECT_EQ(blocks[2]->blockReferences, std::vector<FieldRecord*>{&count});
  EXPECT_TRUE(name.blockReferences.empty());
}

}  // namespace
}  // namespace zdk
