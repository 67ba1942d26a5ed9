// A library whose functions formulas call by name: each takes a writable text and answers whether
// it succeeded.

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kBufferSize = 8001;  // the longest text and its zero

}  // namespace

extern "C" {

// Reverses the text in place.
__attribute__((visibility("default"))) std::int16_t ReverseText(char* text) {
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i < length / 2; ++i) {
    const char swap = text[i];
    text[i] = text[length - 1 - i];
    text[length - 1 - i] = swap;
  }
  return 1;
}

// Writes into the text and still reports failure.
__attribute__((visibility("default"))) std::int16_t RefuseText(char* text) {
  std::strcpy(text, "written anyway");
  return 0;
}

// Fills the whole buffer, its last byte too, leaving no zero.
__attribute__((visibility("default"))) std::int16_t FillBuffer(char* text) {
  std::memset(text, 'z', kBufferSize);
  return 1;
}

// Writes a little past the room it was told of.
__attribute__((visibility("default"))) std::int16_t OverrunBuffer(char* text) {
  std::memset(text, 'o', kBufferSize + 100);
  return 1;
}

// Throws where it should have answered.
__attribute__((visibility("default"))) std::int16_t ThrowInstead(char*) { throw 1; }

}  // extern "C"
