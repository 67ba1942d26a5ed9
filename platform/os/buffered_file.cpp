#include "platform/os/buffered_file.h"

#include <algorithm>

namespace zdk::os {
namespace {

// What a read away from the buffer fetches at least: one page of most file systems.
constexpr std::size_t kJumpReadSize = 4096;

}  // namespace

BufferedWriter::BufferedWriter(File& file, std::size_t bufferSize)
    : file_(file), bufferSize_(bufferSize) {
  buffer_.reserve(bufferSize_);
}

bool BufferedWriter::Write(std::string_view bytes) {
  if (failed_) return false;
  if (buffer_.size() + bytes.size() > bufferSize_) {
    if (!Flush()) return false;
    // Anything that would not fit goes to the file without a copy.
    if (bytes.size() >= bufferSize_) {
      failed_ = !file_.Write(bytes);
      if (!failed_) flushed_ += std::ssize(bytes);
      return !failed_;
    }
  }
  buffer_ += bytes;
  return true;
}

bool BufferedWriter::Overwrite(std::int64_t offset, std::string_view bytes) {
  if (failed_) return false;
  if (offset < 0 || offset + std::ssize(bytes) > Position()) return false;
  // The part before the buffer is in the file already.
  const auto inFile =
      static_cast<std::size_t>(std::clamp<std::int64_t>(flushed_ - offset, 0, std::ssize(bytes)));
  if (inFile > 0) failed_ = !file_.WriteAt(offset, bytes.substr(0, inFile));
  const std::string_view rest = bytes.substr(inFile);
  std::copy(rest.begin(), rest.end(), buffer_.begin() + (offset + inFile - flushed_));
  return !failed_;
}

bool BufferedWriter::Flush() {
  if (failed_) return false;
  if (!buffer_.empty()) {
    failed_ = !file_.Write(buffer_);
    if (!failed_) flushed_ += std::ssize(buffer_);
    buffer_.clear();
  }
  return !failed_;
}

BufferedReader::BufferedReader(const File& file, std::size_t bufferSize)
    : file_(file), bufferSize_(bufferSize) {}

std::optional<std::string_view> BufferedReader::Read(std::size_t count) {
  const std::int64_t bufferEnd = bufferStart_ + std::ssize(buffer_);
  if (position_ < bufferStart_ || position_ + static_cast<std::int64_t>(count) > bufferEnd) {
    // Reading on from the buffer, or over its end, is reading onward.
    const bool onward = position_ >= bufferStart_ && position_ <= bufferEnd;
    buffer_.resize(std::max(count, onward ? bufferSize_ : kJumpReadSize));
    const auto got = file_.ReadAt(position_, buffer_);
    if (!got) {
      buffer_.clear();
      return std::nullopt;
    }
    buffer_.resize(*got);
    bufferStart_ = position_;
  }
  const std::string_view bytes = std::string_view(buffer_).substr(position_ - bufferStart_, count);
  position_ += std::ssize(bytes);
  return bytes;
}

}  // namespace zdk::os
