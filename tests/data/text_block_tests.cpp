// Text-block files and the fields that result columns become.

#include <gtest/gtest.h>

#include "data/sql/result_columns.h"
#include "data/sql/text_blocks.h"

namespace zdk {
namespace {

// Both offsets are inclusive, hence the added 1: "Hello" lies from 9 to 13 and has five
// characters. A negative end means the rest of the file.
std::string BlockText(std::string_view file, const TextBlock& block) {
  if (block.last < 0) return std::string(file.substr(block.first));
  return std::string(file.substr(block.first, block.last - block.first + 1));
}

TEST(TextBlocks, NamedBlocksAndWholeFiles) {
  // Line ends may be of either kind, and blank space or a form feed between blocks is passed over.
  const std::string_view file = ".intro\r\n{Hello}\n \f\n.body\n{two\r\nlines}\n.open\n{cut";
  const TextBlockList list = ReadTextBlocks(file, "SET");
  EXPECT_EQ(list.status, Status::Ok);
  ASSERT_EQ(list.blocks.size(), 2u);  // the unterminated last block is dropped
  EXPECT_EQ(list.blocks[0].name, "intro");
  EXPECT_EQ(BlockText(file, list.blocks[0]), "Hello");
  EXPECT_EQ(list.blocks[1].name, "body");
  EXPECT_EQ(BlockText(file, list.blocks[1]), "two\r\nlines");

  const std::string_view empty = ".e\n{}";
  const TextBlockList emptyBlock = ReadTextBlocks(empty, "SET");
  ASSERT_EQ(emptyBlock.blocks.size(), 1u);
  // An empty block ends one before it starts, here at 3 with a start of 4, which gives a length of
  // 0. Its name line comes first, so the end cannot fall to -1 and be taken for the rest of the
  // file.
  EXPECT_EQ(emptyBlock.blocks[0].last, emptyBlock.blocks[0].first - 1);

  // A file without blocks, or with a fault before the first, is one block.
  for (const std::string_view whole : {"just text", "", ".a\n\n{x}", " .a\n{x}"}) {
    const TextBlockList one = ReadTextBlocks(whole, "SET");
    EXPECT_EQ(one.status, Status::Ok) << whole;
    ASSERT_EQ(one.blocks.size(), 1u) << whole;
    EXPECT_EQ(one.blocks[0].name, "SET");
    EXPECT_EQ(BlockText(whole, one.blocks[0]), whole);
  }
  // A fault after a block spoils the file.
  const TextBlockList spoilt = ReadTextBlocks(".a\n{x}\n.b\n\n{y}", "SET");
  EXPECT_EQ(spoilt.status, Status::BadTextBlockFile);
  EXPECT_TRUE(spoilt.blocks.empty());
  // Ctrl-Z ends the file.
  EXPECT_EQ(ReadTextBlocks(".a\n{x}\x1A"
                           "trash",
                           "SET")
                .status,
            Status::Ok);
  // A name that is too long is cut to the limit, not refused.
  EXPECT_EQ(ReadTextBlocks(std::string(".") + std::string(50, 'n') + "\n{x}", "S").blocks[0].name,
            std::string(kMaxTextBlockName, 'n'));
}

TEST(ResultColumns, TypeWidthAndDecimalsByClass) {
  struct Case {
    ResultColumn column;
    ValueType type;
    int width;
    int decimals;
    std::uint16_t format;
    bool fixedLength;
  };
  // Text width is the column length less one, held to 254. Numbers are held to 19 digits and keep
  // their whole digits first: precision 25 with scale 10 has 15 whole digits and so room for 4
  // decimals. Decimals also stop at 15, so 19 with 18 gives 1 + 15 = 16. A date that cannot be
  // used as one becomes text.
  const Case cases[] = {
      {{.typeClass = 1, .columnLength = 11}, ValueType::Text, 10, 0, DisplayFormat::kText, true},
      {{.typeClass = 2, .columnLength = 301}, ValueType::Text, 254, 0, DisplayFormat::kText, false},
      {{.typeClass = 2, .columnLength = 9, .longText = true},
       ValueType::Text,
       8,
       0,
       DisplayFormat::kWrappedText,
       false},
      {{.typeClass = 3, .precision = 25, .scale = 10},
       ValueType::Number,
       19,
       4,
       DisplayFormat::kNumber,
       true},
      {{.typeClass = 3, .precision = 30, .scale = 20},
       ValueType::Number,
       19,
       9,
       DisplayFormat::kNumber,
       true},
      {{.typeClass = 3, .precision = 19, .scale = 18},
       ValueType::Number,
       16,
       15,
       DisplayFormat::kNumber,
       true},
      {{.typeClass = 10, .precision = 10, .scale = 2},
       ValueType::Number,
       10,
       2,
       DisplayFormat::kCurrency,
       true},
      {{.typeClass = 5}, ValueType::Number, 6, 0, DisplayFormat::kNumber, true},
      {{.typeClass = 8}, ValueType::Date, 8, 0, DisplayFormat::kDate, false},
      {{.typeClass = 8, .columnLength = 11, .dateUsable = false},
       ValueType::Text,
       10,
       0,
       DisplayFormat::kText,
       false},
      {{.typeClass = 9}, ValueType::Logical, 1, 0, DisplayFormat::kText, true},
  };
  for (const Case& each : cases) {
    // A new record for each case keeps type and option bits of the last one from passing into the
    // next.
    FieldRecord field;
    ASSERT_TRUE(DescribeColumnField(each.column, field)) << each.column.typeClass;
    EXPECT_EQ(field.Type(), each.type) << each.column.typeClass;
    EXPECT_EQ(field.displayWidth, each.width) << each.column.typeClass;
    EXPECT_EQ(field.decimals, each.decimals) << each.column.typeClass;
    EXPECT_EQ(field.displayFormat.word, each.format) << each.column.typeClass;
    EXPECT_EQ(field.optionWord.Has(OptionBit::FixedLength), each.fixedLength)
        << each.column.typeClass;
    EXPECT_TRUE(field.IsNeeded());
  }
  FieldRecord field;
  EXPECT_FALSE(DescribeColumnField({.typeClass = column_class::kUnusable}, field));
  // Only a described field is marked as needed, so a refused column leaves the record without that
  // mark.
  EXPECT_FALSE(field.IsNeeded());
}

}  // namespace
}  // namespace zdk
