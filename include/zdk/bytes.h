// Little-endian bytes in and out. Stored bytes are only ever read through ByteReader, so a short
// record or an index out of range is caught here, once.

#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zdk {

static_assert(std::endian::native == std::endian::little);

// Thrown by ByteReader. Whoever starts to read a file catches it and says which file is damaged.
struct MalformedData {};

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::size_t Position() const { return position_; }
  std::size_t Left() const { return bytes_.size() - position_; }
  bool AtEnd() const { return Left() == 0; }

  ByteReader& Seek(std::size_t position) {
    if (position > bytes_.size()) throw MalformedData{};
    position_ = position;
    return *this;
  }
  void Skip(std::size_t count) { Bytes(count); }

  std::uint8_t U8() { return Read<std::uint8_t>(); }
  std::int16_t I16() { return Read<std::int16_t>(); }
  std::uint16_t U16() { return Read<std::uint16_t>(); }
  std::int32_t I32() { return Read<std::int32_t>(); }
  std::uint32_t U32() { return Read<std::uint32_t>(); }
  double F64() { return Read<double>(); }
  std::uint16_t BigU16() { return __builtin_bswap16(U16()); }
  std::uint32_t BigU32() { return __builtin_bswap32(U32()); }

  // A byte that must index a table of `limit` entries.
  std::size_t IndexBelow(std::size_t limit) {
    const std::size_t index = U8();
    if (index >= limit) throw MalformedData{};
    return index;
  }

  std::string_view Bytes(std::size_t count) {
    if (count > Left()) throw MalformedData{};
    const std::string_view bytes(bytes_.data() + position_, count);
    position_ += count;
    return bytes;
  }
  std::string_view Rest() { return Bytes(Left()); }

  // A text stored in `count` bytes; it ends early at a zero byte.
  std::string_view Text(std::size_t count) {
    const std::string_view bytes = Bytes(count);
    return bytes.substr(0, bytes.find('\0'));
  }
  // A length byte and that many bytes of text.
  std::string_view CountedText() { return Text(U8()); }
  // The text up to the next zero byte, which is consumed, or up to the end.
  std::string_view Text() {
    const std::size_t zero = bytes_.find('\0', position_);
    return Text(zero == std::string_view::npos ? Left() : zero + 1 - position_);
  }

  template <typename Value>
  Value Read() {
    Value value;
    std::memcpy(&value, Bytes(sizeof value).data(), sizeof value);
    return value;
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// The stored form of a number.
template <typename Value>
std::string_view BytesOf(const Value& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

// Appends to a byte string. Every call returns the writer, so a record reads as one line.
class ByteWriter {
 public:
  explicit ByteWriter(std::string& bytes) : bytes_(bytes) {}

  ByteWriter& U8(std::int64_t value) {
    bytes_.push_back(static_cast<char>(value));
    return *this;
  }
  ByteWriter& U16(std::int64_t value) { return U8(value).U8(value >> 8); }
  ByteWriter& U32(std::int64_t value) { return Bytes(BytesOf(static_cast<std::uint32_t>(value))); }
  ByteWriter& F64(double value) { return Bytes(BytesOf(value)); }
  ByteWriter& Bytes(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  ByteWriter& Zeros(std::size_t count) {
    bytes_.append(count, '\0');
    return *this;
  }
  ByteWriter& Text(std::string_view text) { return Bytes(text).U8(0); }
  ByteWriter& CountedText(std::string_view text) { return U8(std::ssize(text)).Bytes(text); }

 private:
  std::string& bytes_;
};

}  // namespace zdk
