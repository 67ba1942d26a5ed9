/*
 * Checks how TextCache hands out a stored text character by character, how ReadTextAttributeCodes
 * turns a run of code letters into attributes, and how ApplyTextAttributes puts them into a
 * window. The cache tests open a key first and then read by offset within the text; CountingSource
 * stands behind the cache, so that its count of reads tells a hit from a miss. The expected counts
 * rest on blocks of 20 bytes, two blocks held for a text and three texts held at once.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/text/text_attributes.h"
#include "data/text/text_cache.h"
#include "tests/support/scratch_directory.h"

namespace zdk::testing {
namespace {

// A file of texts in memory that counts how often it is read.
struct CountingSource final : TextBlockSource {
  explicit CountingSource(std::string text, bool fails = false)
      : bytes(std::move(text)), failing(fails) {}

  std::string bytes;
  int reads = 0;
  bool failing = false;

  std::optional<std::size_t> ReadAt(std::int64_t offset, std::span<char> buffer) override {
    // Counted before the outcome is known, so failed reads and reads past the end count as well.
    ++reads;
    if (failing) return std::nullopt;
    // Past the end, size minus offset would wrap round to a huge count. Zero bytes means the end
    // here, which is not the same as a failure.
    if (offset >= std::ssize(bytes)) return 0;
    const std::size_t count = std::min(buffer.size(), bytes.size() - offset);
    bytes.copy(buffer.data(), count, offset);
    return count;
  }
};

// Every byte from the text's start up to the first that cannot be read.
std::string ReadAll(TextCache& cache, TextBlockSource& source, const TextKey& key) {
  // The size of what has been read is also the offset of the next character.
  std::string text;
  while (const std::optional<char> character =
             cache.Read(source, key, static_cast<std::int32_t>(text.size()))) {
    text += *character;
  }
  return text;
}

// The alphabet twice, so that each block's bytes can be told from the others'.
const std::string kAlphabets = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(TextCache, ReadsATextFromItsStartToItsLength) {
  // The text fills bytes 8 to 59 of the source, and its block at 40 takes in bytes 48 to 67. The
  // trailing bytes are therefore in the cache too, and the length alone keeps them out.
  CountingSource source("HEADER--" + kAlphabets + "trailing");
  TextCache cache;
  const TextKey key{.kind = 1, .start = 8, .length = 52};
  ASSERT_TRUE(cache.Open(source, key, 0));
  EXPECT_EQ(ReadAll(cache, source, key), kAlphabets);
  EXPECT_EQ(source.reads, 3);  // blocks at 0, 20 and 40

  // Reading at the length reads nothing and fails.
  EXPECT_FALSE(cache.Read(source, key, 52));
  EXPECT_FALSE(cache.Read(source, key, 53));
  EXPECT_EQ(cache.Read(source, key, 51), 'Z');
}

TEST(TextCache, ATextWithAHeaderStartsEightBytesOn) {
  CountingSource source("xx12345678" + kAlphabets);
  TextCache cache;
  const TextKey key{.kind = 2, .start = 2, .length = 30, .flags = TextKey::kStoredWithHeader};
  ASSERT_TRUE(cache.Open(source, key, 0));
  // Start 2 plus 8 gives byte 10, the letter a; the 30th character from there is D.
  EXPECT_EQ(ReadAll(cache, source, key), kAlphabets.substr(0, 30));
  // Its blocks are read whole, but the bytes behind its length are not its own.
  EXPECT_FALSE(cache.Read(source, key, 30));
  // The second flag cancels the skip, so the text starts at byte 2 with the 8 digits and 22
  // letters. Kind and start equal those of the first key, hence the fresh cache below.
  const TextKey plain{.kind = 2,
                      .start = 2,
                      .length = 30,
                      .flags = TextKey::kStoredWithHeader | TextKey::kHeaderless};
  TextCache other;
  ASSERT_TRUE(other.Open(source, plain, 0));
  EXPECT_EQ(ReadAll(other, source, plain), ("12345678" + kAlphabets).substr(0, 30));
}

TEST(TextCache, ReadingBackKeepsHittingTheBlocksItRead) {
  CountingSource source(kAlphabets);
  TextCache cache;
  const TextKey key{.kind = 1, .start = 0, .length = 52};
  ASSERT_TRUE(cache.Open(source, key, 0));
  // Open reads the block at 0 and offset 20 brings in the second; both are then held, so the way
  // back costs nothing.
  for (int offset = 0; offset < 40; ++offset) ASSERT_TRUE(cache.Read(source, key, offset));
  EXPECT_EQ(source.reads, 2);
  for (int offset = 39; offset >= 0; --offset) ASSERT_TRUE(cache.Read(source, key, offset));
  EXPECT_EQ(source.reads, 2);
  // The block farthest from 45 is the one at 0, so that 20 to 39 stay.
  EXPECT_EQ(cache.Read(source, key, 45), 'T');
  EXPECT_EQ(cache.Read(source, key, 25), 'z');
  EXPECT_EQ(source.reads, 3);
  EXPECT_EQ(cache.Read(source, key, 5), 'f');
  EXPECT_EQ(source.reads, 4);
}

TEST(TextCache, AFourthTextReplacesTheLeastRecentlyUsed) {
  CountingSource source(kAlphabets);
  TextCache cache;
  // Kind and start are the same number, so key 3 begins at d and key 4 at e, and an answer from
  // the wrong text would show.
  const auto key = [](std::uint16_t kind) {
    return TextKey{.kind = kind, .start = kind, .length = 10};
  };
  for (std::uint16_t kind = 1; kind <= 3; ++kind) ASSERT_TRUE(cache.Open(source, key(kind), 0));
  (*cache.StateOf(key(1)))[0] = 77;
  // Text 1 is still held, so no block is read and its state stays; text 2 is now the oldest.
  ASSERT_TRUE(cache.Open(source, key(1), 0));  // now the most recently used
  EXPECT_EQ(source.reads, 3);
  ASSERT_TRUE(cache.Open(source, key(4), 0));
  // Read does not fetch a replaced text again: it has to be opened first, and the source is not
  // asked.
  EXPECT_FALSE(cache.Read(source, key(2), 0));  // gone
  EXPECT_EQ(cache.Read(source, key(3), 0), 'd');
  EXPECT_EQ(cache.Read(source, key(4), 0), 'e');
  EXPECT_EQ(cache.Open(source, key(1), 0)->at(0), 77);
  EXPECT_EQ(source.reads, 4);

  // A text that comes back starts afresh.
  ASSERT_TRUE(cache.Open(source, key(2), 0));
  EXPECT_EQ(cache.Open(source, key(2), 0)->at(0), 0);
}

TEST(TextCache, FailedReadsAreNoCharacters) {
  CountingSource source(kAlphabets, true);
  TextCache cache;
  const TextKey key{.kind = 1, .start = 0, .length = 10};
  // Open reads the first block as a check and so fails with the source. Without the check it
  // succeeds, and the failure shows up in Read instead.
  EXPECT_FALSE(cache.Open(source, key, 0));
  EXPECT_TRUE(cache.Open(source, key, 0, /*checkFirstBlock=*/false));
  EXPECT_FALSE(cache.Read(source, key, 0));
  source.failing = false;
  EXPECT_EQ(cache.Read(source, key, 0), 'a');
}

TEST(TextCache, ReadsARealFile) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("memo.txt");
  {
    os::File writer = os::File::Create(path);
    ASSERT_TRUE(writer.Write("..." + kAlphabets));
    ASSERT_TRUE(writer.Close());
  }
  const os::File file = os::File::OpenForReading(path);
  FileBlockSource source(file);
  TextCache cache;
  const TextKey key{.kind = 1, .start = 3, .length = 52};
  ASSERT_TRUE(cache.Open(source, key, 0));
  EXPECT_EQ(ReadAll(cache, source, key), kAlphabets);
}

struct Faces final : FontFaces {
  // Names match exactly, case included. Face 0 is a real answer, so an unknown name has to give
  // nullopt and not a number.
  std::optional<int> FindFontFace(std::string_view name) const override {
    static const std::map<std::string_view, int> faces = {{"Arial", 0}, {"Courier New", 3}};
    const auto found = faces.find(name);
    return found == faces.end() ? std::nullopt : std::optional<int>(found->second);
  }
};

TEST(TextAttributeCodes, SwitchFontSizeAndStyle) {
  using enum TextStyle;
  const TextAttributes current{.font = 1, .sizeInTenths = 100, .style = Underline};
  const TextAttributes own{.font = 2, .sizeInTenths = 120, .style = Bold};
  struct Case {
    std::string_view run;
    std::optional<TextAttributes> result;  // nothing: malformed
  };
  // Style letters replace the whole style, so BI drops the current underline, while P8 keeps it.
  // Sizes are held in tenths: P10.5 gives 105 and P123 gives 1230, but four digits, two decimals
  // or zero are malformed. F takes the rest of the run as its name, less the blanks at the end, so
  // it can follow B but nothing can follow it.
  const Case cases[] = {
      {"BI", TextAttributes{1, 100, {Bold, Italic}}},
      {"ib", TextAttributes{1, 100, {Bold, Italic}}},
      {"U", TextAttributes{1, 100, Underline}},
      {"N", TextAttributes{1, 100, {}}},
      {"D", own},
      {"P10.5", TextAttributes{1, 105, Underline}},
      {"P8", TextAttributes{1, 80, Underline}},
      {"P123", TextAttributes{1, 1230, Underline}},
      {"P8B", TextAttributes{1, 80, Bold}},
      {"BFCourier New  ", TextAttributes{3, 100, Bold}},
      {"Farial", std::nullopt},  // face names keep their case
      {"FTimes", std::nullopt},
      {"F", std::nullopt},
      {"BB", std::nullopt},
      {"BN", std::nullopt},
      {"NB", std::nullopt},
      {"DB", std::nullopt},
      {"BD", std::nullopt},
      {"DP10", std::nullopt},
      {"P10D", std::nullopt},
      {"P1234", std::nullopt},
      {"P1.25", std::nullopt},
      {"P0", std::nullopt},
      {"P", std::nullopt},
      {"P8P9", std::nullopt},
      {"B I", std::nullopt},
      {"X", std::nullopt},
      {"RB", std::nullopt},
      {"BRB", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.run);
    const std::optional<AttributeCodeResult> result =
        ReadTextAttributeCodes(test.run, current, own, Faces());
    // An ASSERT leaves the whole test, not just this case, and so keeps a missing result from
    // being read below.
    ASSERT_EQ(result.has_value(), test.result.has_value());
    if (result) {
      EXPECT_EQ(result->attributes, *test.result);
      EXPECT_FALSE(result->returnsToText);
    }
  }
}

TEST(TextAttributeCodes, ARunEndingInRReturnsToTheTextUnchanged) {
  const TextAttributes current{.font = 1, .sizeInTenths = 100};
  // In BR the bold is read and then dropped, as the R hands back the current attributes.
  for (const std::string_view run : {"R", "r", "BR"}) {
    const std::optional<AttributeCodeResult> result =
        ReadTextAttributeCodes(run, current, {}, Faces());
    ASSERT_TRUE(result) << run;
    EXPECT_TRUE(result->returnsToText);
    EXPECT_EQ(result->attributes, current);
  }
}

TEST(TextAttributeCodes, TheWindowTakesTheAttributes) {
  TextWindowState window;
  ApplyTextAttributes(
      window, {.font = 3, .sizeInTenths = 105, .style = {TextStyle::Bold, TextStyle::Underline}});
  EXPECT_EQ(window.fontIndex, 3);
  EXPECT_EQ(window.fontSize, 105);
  // Bold and underline together set bits 0 and 2.
  EXPECT_EQ(window.attributeByte, 0x05);
}

}  // namespace
}  // namespace zdk::testing
