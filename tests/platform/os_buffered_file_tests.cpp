/*
 * Runs the buffered writer and reader over scratch files, with buffers small enough for a few
 * bytes to cross their edges. The writer may still hold bytes in memory, so Flush comes before the
 * file is closed and read back. The reader is compared with the same content held in a string.
 */
#include <gtest/gtest.h>

#include "platform/os/buffered_file.h"
#include "scratch_directory.h"

namespace zdk::os {
namespace {

using test::ReadTextFile;
using test::ScratchDirectory;
using test::WriteTextFile;

constexpr std::size_t kSmallBuffer = 8;

TEST(OsBufferedWriter, KeepsOrderAcrossTheBufferAndOverwritesEitherSide) {
  const ScratchDirectory scratch;
  File file = File::Create(scratch / "out.bin");
  BufferedWriter writer(file, kSmallBuffer);
  EXPECT_TRUE(writer.Write("abc"));
  EXPECT_TRUE(writer.Write("defgh"));  // fills the buffer exactly
  EXPECT_TRUE(writer.Write("ij"));
  EXPECT_TRUE(writer.Write("0123456789ABCDEFGHIJ"));  // longer than the buffer
  EXPECT_TRUE(writer.Write("xyz"));
  // The position counts buffered bytes too: 3 + 5 + 2 + 20 + 3.
  EXPECT_EQ(writer.Position(), 33);
  // Offsets 0 to 2 lie in the file; 28 to 32 partly in the file and partly in the buffer.
  EXPECT_TRUE(writer.Overwrite(0, "ABC"));
  // Replaces "IJ", already in the file, and "xyz", still in the buffer.
  EXPECT_TRUE(writer.Overwrite(28, "#####"));
  // Would end at 34, past the 33 bytes written. It is refused whole, as the final content shows.
  EXPECT_FALSE(writer.Overwrite(31, "123"));  // beyond what was written
  EXPECT_FALSE(writer.Overwrite(-1, "1"));
  ASSERT_TRUE(writer.Flush());
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadTextFile(scratch / "out.bin"), "ABCdefghij0123456789ABCDEFGH#####");
}

TEST(OsBufferedWriter, RemembersAFailure) {
  const ScratchDirectory scratch;
  WriteTextFile(scratch / "read-only.bin", "");
  File file = File::OpenForReading(scratch / "read-only.bin");
  BufferedWriter writer(file, kSmallBuffer);
  EXPECT_TRUE(writer.Write("abc"));  // only buffered so far
  EXPECT_FALSE(writer.Flush());
  // One byte would fit the buffer, but after a failure nothing more is accepted.
  EXPECT_FALSE(writer.Write("d"));
  EXPECT_FALSE(writer.Flush());
}

TEST(OsBufferedReader, ReadsFromAnyPosition) {
  const ScratchDirectory scratch;
  std::string content;
  // The pattern repeats every 26 bytes, which does not divide the buffer of 64, so data from a
  // neighbouring buffer would not match.
  for (int i = 0; i < 2000; ++i) content += static_cast<char>('a' + i % 26);
  WriteTextFile(scratch / "in.bin", content);
  const File file = File::OpenForReading(scratch / "in.bin");
  BufferedReader reader(file, 64);

  struct Step {
    std::int64_t seek;  // -1 reads on
    std::size_t count;
  };
  // The second read crosses offset 64, the read of 20 at 1995 gets only 5 bytes and the next none;
  // 200 exceeds the buffer, and 99 steps back.
  const Step steps[] = {{0, 10},  {-1, 60}, {-1, 10}, {1990, 5}, {-1, 20}, {-1, 5},
                        {3, 200}, {100, 1}, {99, 2},  {-1, 64},  {0, 0},   {1500, 3}};
  std::int64_t position = 0;
  for (const Step& step : steps) {
    if (step.seek >= 0) {
      reader.Seek(step.seek);
      position = step.seek;
    }
    const std::optional<std::string_view> bytes = reader.Read(step.count);
    ASSERT_TRUE(bytes);
    const std::string expected =
        content.substr(std::min<std::size_t>(position, content.size()), step.count);
    EXPECT_EQ(*bytes, expected) << "at " << position;
    position += std::ssize(expected);
    EXPECT_EQ(reader.Position(), position);
  }
}

TEST(OsBufferedReader, ReportsAFileThatCannotBeRead) {
  const File file = File::OpenForReading("/nonexistent/none.bin");
  BufferedReader reader(file);
  // A failure gives no value, unlike the end of the file, which gives an empty view.
  EXPECT_EQ(reader.Read(4), std::nullopt);
}

}  // namespace
}  // namespace zdk::os
