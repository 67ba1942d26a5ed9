/*
 * Checks the byte form of a recorded line from both sides. RecordedLineWriter appends commands to
 * a string, which is compared with literal bytes, and RecordedLineReader turns such bytes back
 * into items. ReadAll drains a reader into Item values, so a whole line can be compared in one
 * expectation. The reader carries state between calls, its position and whether a justified run is
 * open, and the later tests probe that state at cut-off lines and in copies.
 */
#include "zdk/recorded_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdk {
namespace {

using namespace std::string_literals;

struct Item {
  LineCommand command;
  std::string text;
  std::vector<int> arguments;
  // Both ends of a justified run use command byte 4, so the command alone can't tell the closing
  // one.
  bool closes = false;

  bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show items when an expectation
// fails.
void PrintTo(const Item& item, std::ostream* out) {
  *out << "{" << static_cast<int>(item.command) << " \"" << item.text << "\"";
  for (const int argument : item.arguments) *out << " " << argument;
  *out << (item.closes ? " closes}" : "}");
}

// Everything the reader yields, with each command's arguments as many as it has.
std::vector<Item> ReadAll(RecordedLineReader& reader) {
  std::vector<Item> items;
  for (LineItem item; reader.Next(item);) {
    // The closing flag matters here: an opening Justify has one argument, a closing one none.
    // Argument slots past the count are not compared.
    const std::size_t count = ArgumentCount(item.command, item.closes);
    items.push_back({item.command,
                     std::string(item.text),
                     {item.arguments.begin(), item.arguments.begin() + count},
                     item.closes});
  }
  return items;
}

std::vector<Item> ReadAll(std::string_view line) {
  RecordedLineReader reader(line);
  return ReadAll(reader);
}

TEST(RecordedLine, EveryCommandGoesThroughByteForByte) {
  std::string line;
  RecordedLineWriter(line)
      .MoveTo(256)
      .Font(2, {FontStyle::Bold, FontStyle::Underline}, 240)
      .Text("Total")
      .BeginRight()
      .Text("1,234")
      .EndRight(480)
      .BeginCentre()
      .Text("mid")
      .EndCentre(300)
      .BeginJustified(1000)
      .Text("a b c")
      .EndJustified()
      .Raise(-3)
      .TextColour(255, 0, 128)
      .BeginLine(120)
      .EndLine(60)
      .Text("x\x1by");

  // Arguments are 16-bit words, low byte first: 480 is 0x01E0, written E0 01, and -3 is FD FF. The
  // literals are split because a hex escape takes in any hex digits after it, such as the "a" of
  // "a b c".
  EXPECT_EQ(line,
            "\x1b\x01\x00\x01"
            "\x1b\x03\x02\x00\x05\x00\xF0\x00"
            "Total"
            "\x1b\x05"
            "1,234"
            "\x1b\x08\xE0\x01"
            "\x1b\x06"
            "mid"
            "\x1b\x07\x2C\x01\x00\x00"
            "\x1b\x04\xE8\x03"
            "a b c"
            "\x1b\x04"
            "\x1b\x0A\xFD\xFF"
            "\x1b\x0C\xFF\x00\x00\x00\x80\x00"
            "\x1b\x0D\x78\x00"
            "\x1b\x0E\x3C\x00"
            "x\x1b\x1by"s);

  using enum LineCommand;
  // The writer doubles an escape byte inside text, so "x\x1by" comes back as three items, the
  // middle one an Escape.
  const std::vector<Item> expected = {
      {MoveTo, "", {256}},       {Font, "", {2, 5, 240}},
      {Text, "Total", {}},       {BeginRight, "", {}},
      {Text, "1,234", {}},       {EndRight, "", {480}},
      {BeginCentre, "", {}},     {Text, "mid", {}},
      {EndCentre, "", {300, 0}}, {Justify, "", {1000}},
      {Text, "a b c", {}},       {Justify, "", {}, true},
      {Raise, "", {-3}},         {Colour, "", {255, 0, 128}},
      {BeginLine, "", {120}},    {EndLine, "", {60}},
      {Text, "x", {}},           {Escape, "\x1b", {}},
      {Text, "y", {}},
  };
  EXPECT_EQ(ReadAll(line), expected);
}

// A command whose arguments the line does not hold is left unread, and reading stops there.
TEST(RecordedLine, ACommandCutShortStopsTheReading) {
  // The cuts fall after the escape byte, after the command byte and inside the arguments; Font,
  // for instance, has five of its six bytes.
  const std::string cases[] = {
      "\x1b"s,
      "\x1b\x01\x60"s,
      "\x1b\x03\x02\x00\x05\x00\xF0"s,
      "\x1b\x07\x2C\x01\x00"s,
      "\x1b\x0C\xFF\x00\x00\x00"s,
      "\x1b\x04\xE8"s,
      "\x1b\x0E"s,
  };
  for (const std::string& cut : cases) {
    SCOPED_TRACE(testing::PrintToString(cut));
    const std::string line = "ab" + cut;
    RecordedLineReader reader(line);
    EXPECT_EQ(ReadAll(reader), (std::vector<Item>{{LineCommand::Text, "ab", {}}}));
    EXPECT_EQ(reader.Rest(), cut);
    LineItem item;
    EXPECT_FALSE(reader.Next(item));  // and again, with nothing changed
    // For the cut Justify this shows that a run opens only once its width has been read.
    EXPECT_FALSE(reader.InJustifiedRun());
  }
}

TEST(RecordedLine, AZeroByteEndsTheStreamButNotAnArgument) {
  // The s suffix keeps the bytes after the zero; a plain literal would end there and the test
  // would prove nothing.
  EXPECT_EQ(ReadAll("ab\0cd"s), (std::vector<Item>{{LineCommand::Text, "ab", {}}}));
  EXPECT_EQ(ReadAll("\x1b\0cd"s), std::vector<Item>{});
  EXPECT_EQ(ReadAll("\x1b\x01\x00\x00z"s),
            (std::vector<Item>{{LineCommand::MoveTo, "", {0}}, {LineCommand::Text, "z", {}}}));

  std::string line;
  RecordedLineWriter(line).Text("ab\0cd"s);
  EXPECT_EQ(line, "ab");
}

TEST(RecordedLine, UnknownCommandsHaveNoArguments) {
  // Had one of these taken arguments, it would have swallowed the next escape byte and fewer items
  // would come out.
  const auto items = ReadAll("\x1b\x02\x1b\x09\x1b\x63z"s);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(static_cast<int>(items[0].command), 2);
  EXPECT_EQ(static_cast<int>(items[1].command), 9);
  EXPECT_EQ(static_cast<int>(items[2].command), 0x63);
  EXPECT_EQ(items[3], (Item{LineCommand::Text, "z", {}}));
}

// Justify commands alternate between opening a run, with its width, and closing it, without;
// a copy of the reader taken inside a run goes on knowing that.
TEST(RecordedLine, JustifiedRunsOpenAndCloseInTurn) {
  std::string line;
  RecordedLineWriter(line)
      .BeginJustified(4)
      .Text("a b")
      .EndJustified()
      .BeginJustified(0x0200)
      .Text("c d")
      .EndJustified();
  // Had the closing commands a width, the second run's text would be read as one.
  ASSERT_EQ(line,
            "\x1b\x04\x04\x00"
            "a b\x1b\x04"
            "\x1b\x04\x00\x02"
            "c d\x1b\x04"s);

  RecordedLineReader reader(line);
  LineItem item;
  ASSERT_TRUE(reader.Next(item));
  EXPECT_TRUE(reader.InJustifiedRun());
  RecordedLineReader lookAhead = reader;
  const auto rest = ReadAll(lookAhead);
  // The copy has already been read to its end, so equal results also show that it moves
  // independently of the original.
  EXPECT_EQ(ReadAll(reader), rest);

  using enum LineCommand;
  EXPECT_EQ(rest, (std::vector<Item>{{Text, "a b", {}},
                                     {Justify, "", {}, true},
                                     {Justify, "", {0x0200}},
                                     {Text, "c d", {}},
                                     {Justify, "", {}, true}}));
  EXPECT_FALSE(reader.InJustifiedRun());
}

}  // namespace
}  // namespace zdk
