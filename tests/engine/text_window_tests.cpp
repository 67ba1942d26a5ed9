#include "engine/format/text_window.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/report_builder.h"

namespace zdk {
namespace {

using namespace std::string_literals;

struct StringSource final : TextSource {
  explicit StringSource(std::string bytes) : text(std::move(bytes)) {}
  bool ByteAt(std::int32_t offset, char& byte) override {
    if (offset < 0 || static_cast<std::size_t>(offset) >= text.size()) return false;
    byte = text[static_cast<std::size_t>(offset)];
    return true;
  }
  std::string text;
};

// Knows one code, "B", which makes the following characters bold, and "P" with nothing else,
// which sets size 200.
struct BoldOnly final : AttributeCodes {
  bool Apply(std::string_view codes, const FieldRecord&, TextWindowState& window) override {
    if (codes == "B") {
      window.attributeByte |= FontAttributes(FontStyle::Bold).Stored();
      return true;
    }
    if (codes == "P") {
      window.fontSize = 200;
      return true;
    }
    return false;
  }
};

struct TextWindowFixture : ::testing::Test {
  TextWindowFixture() {
    report.ansiMemos = true;
    memo.fontIndex = 3;
    memo.fontSize = 100;
    name.displayWidth = 20;
    name.current.value.text = "  Smith  ";
  }

  std::string Read(std::string text, int used = kRestartWindow) {
    StringSource source(std::move(text));
    reader.RefillFieldText(memo, memo.current, source, used, false);
    return memo.current.value.text;
  }

  test::ReportBuilder builder;
  Report& report = builder.report;
  FieldRecord& memo = builder.Column("NOTES", kMasterSlot, ValueType::Memo);
  FieldRecord& name = builder.Column("NAME", kMasterSlot, ValueType::Text);
  FieldFormatter formatter{report, nullptr};
  BoldOnly codes;
  TextWindowReader reader{report, formatter, &codes};
};

TEST_F(TextWindowFixture, LinesJoinIntoParagraphsAndMarkupIsFollowed) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"one\r\ntwo", "one two"},                    // one break is a blank
      {"one\n\rtwo\rthree", "one twothree"},        // a lone CR is no break
      {"one\n\ntwo", "one\n\ntwo"},                 // a paragraph keeps both breaks
      {"one\r\n\r\n\r\ntwo", "one\n\n\ntwo"},       //
      {"a\tb\x01"s + "c", "a bc"},                  // tabs are blanks, controls are dropped
      {"ab\x1A"s + "cd", "ab"},                     // the end-of-text mark
      {"wrap\x8D\nhere", "wrap\x8D here"},          // a soft break is passed on
      {"Dear \\NAME thanks", "Dear Smith thanks"},  // trimmed at both ends
      {"\\NAME\\s", "Smiths"},                      // a backslash ends the name and goes
      {"to \\NAME\nnext", "to Smith next"},
      {"at the end \\NAME", "at the end Smith"},
      {"\\UNKNOWN x", "\\UNKNOWN x"},  // a name not found is text
      {"\\NOTES x", "\\NOTES x"},      // a memo is never inserted
      {"a \\", "a \\"},
      {"a << b", "a < b"},
      {"x<nope>y", "x<nope>y"},  // a code that does not parse is text
      {"x<unfinished", "x<unfinished"},
      {"1 <P>2", "1 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST_F(TextWindowFixture, InsertedTextsEndInAHardBlankKeepTheirBlanks) {
  name.current.value.text = "Smith \xB7";
  EXPECT_EQ(Read("\\NAME\\|"), "Smith  |");
}

TEST_F(TextWindowFixture, MemoTextIsReadAsOemUnlessTheReportSaysAnsi) {
  report.ansiMemos = false;
  EXPECT_EQ(Read("gr\x81n"), "gr\xFCn");
}

TEST_F(TextWindowFixture, LongWindowsCarryEachCharactersAttributesAndFont) {
  StringSource source("x<B>y<P>z");
  reader.RefillFieldText(memo, memo.current, source, kRestartWindow, true);
  EXPECT_EQ(memo.current.value.text, "x\x00y\x01z\x01"s);
  EXPECT_EQ(memo.current.window.sideBlock,
            (std::vector<std::uint32_t>{100 << 16 | 3, 100 << 16 | 3, 200 << 16 | 3}));

  // Starting again takes the field's own font once more.
  reader.RefillFieldText(memo, memo.current, source, kRestartWindow, true);
  EXPECT_EQ(memo.current.value.text.substr(0, 2), "x\x00"s);
}

TEST_F(TextWindowFixture, RefillsMoveTheRestToTheFrontAndReadOn) {
  std::string text;
  for (int index = 0; index < 300; ++index) text.push_back(static_cast<char>('a' + index % 26));
  StringSource source(text);
  EXPECT_EQ(reader.RefillFieldText(memo, memo.current, source, kRestartWindow, false), 255);
  EXPECT_EQ(memo.current.value.text, text.substr(0, 255));
  EXPECT_EQ(reader.RefillFieldText(memo, memo.current, source, 100, false), 200);
  EXPECT_EQ(memo.current.value.text, text.substr(100));

  EXPECT_EQ(reader.RefillFieldText(memo, memo.current, source, kRunThroughText, false), 0);
  EXPECT_EQ(memo.current.value.text, "");
  EXPECT_EQ(memo.current.window.readPosition, 300);
}

TEST_F(TextWindowFixture, AnInsertionGoesOnInTheNextRefill) {
  StringSource source(std::string(254, '.') + "\\NAME\\!");
  EXPECT_EQ(reader.RefillFieldText(memo, memo.current, source, kRestartWindow, false), 255);
  EXPECT_EQ(memo.current.value.text.substr(253), ".S");
  EXPECT_EQ(reader.RefillFieldText(memo, memo.current, source, 254, false), 6);
  EXPECT_EQ(memo.current.value.text, "Smith!");
}

}  // namespace
}  // namespace zdk
