// Reading and writing a file in small pieces without a system call for each.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace zdk::os {

constexpr std::size_t kDefaultBufferSize = 64 * 1024;

// Appends to a file. A failure is remembered, so it is enough to check the last Flush. Nothing is
// flushed on destruction, because nobody would hear of a failure there.
class BufferedWriter {
 public:
  explicit BufferedWriter(File& file, std::size_t bufferSize = kDefaultBufferSize);

  bool Write(std::string_view bytes);

  // Replaces bytes that were written earlier, in the buffer or in the file.
  bool Overwrite(std::int64_t offset, std::string_view bytes);

  [[nodiscard]] bool Flush();

  // The number of bytes taken so far.
  std::int64_t Position() const { return flushed_ + std::ssize(buffer_); }

 private:
  File& file_;
  std::size_t bufferSize_;
  std::string buffer_;
  std::int64_t flushed_ = 0;
  bool failed_ = false;
};

// Reads a file from any position. Reading onward fills the whole buffer; a jump reads only a
// little, so that scattered reads stay cheap too.
class BufferedReader {
 public:
  explicit BufferedReader(const File& file, std::size_t bufferSize = kDefaultBufferSize);

  // The next `count` bytes, or fewer at the end of the file; nothing on an error. They are valid
  // until the next call.
  std::optional<std::string_view> Read(std::size_t count);

  void Seek(std::int64_t position) { position_ = position; }
  std::int64_t Position() const { return position_; }

 private:
  const File& file_;
  std::size_t bufferSize_;
  std::string buffer_;
  std::int64_t bufferStart_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace zdk::os
