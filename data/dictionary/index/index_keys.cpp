/*
 * Converts keys between the form callers use and the bytes an index stores, and compares a stored
 * key with a sought one. The layout's kind, key type and, for kind 4, key class choose the coding,
 * so the same tests recur in EncodeKey, DecodeKey and CompareKeys and must change together.
 * CompareKeys expects a search key as EncodeKey leaves it, and a text entry as ComparableKey
 * leaves it. Nothing here keeps state between calls.
 */
#include "data/dictionary/index/index_keys.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/os/code_page.h"
#include "zdk/bytes.h"

namespace zdk::dictionary {
namespace {

constexpr double kMissingNumber = -std::numeric_limits<double>::max();
constexpr double kJulianDayOfDayZero = 2305508;  // the day count of stored dates starts here
// Taken off together with kJulianDayOfDayZero, so day 2415395 is stored as the integer 10. A
// stored 0 means a missing date.
constexpr std::int32_t kKind4DateOffset = 109877;
constexpr std::int32_t kKind4MissingInteger = INT32_MIN;
constexpr int kKind4Text = 1;
constexpr int kKind4Date = 2;
constexpr int kKind4Integer = 3;
constexpr int kKind4Real = 5;

// A key of fewer than eight bytes reads as 0. The bytes are copied because the view need not be
// aligned for a double.
double DoubleOf(std::string_view key) {
  double value = 0;
  if (key.size() >= sizeof value) std::memcpy(&value, key.data(), sizeof value);
  return value;
}
std::string BytesOfDouble(double value) { return std::string(BytesOf(value)); }
std::string BytesOfInteger(std::int32_t value) { return std::string(BytesOf(value)); }
std::int32_t IntegerOf(std::string_view key) {
  std::int32_t value = 0;
  if (key.size() >= sizeof value) std::memcpy(&value, key.data(), sizeof value);
  return value;
}

// An infinity of either sign counts as missing, as well as the marker value itself.
bool IsMissing(double value) { return value == kMissingNumber || std::isinf(value); }

// Big-endian, with the sign bit set on positive numbers and every bit inverted on negative ones,
// so that the bytes sort like the numbers.
std::string SortableDouble(double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  // For example, 1.0 (3FF0...) becomes BFF0..., while -1.0 (BFF0...) becomes 400F FFFF..., which
  // sorts below it, and -2.0 becomes 3FFF FFFF..., lower still.
  bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
  bits = __builtin_bswap64(bits);
  return std::string(BytesOf(bits));
}
double FromSortableDouble(std::string_view stored) {
  // Starts at zero so that a stored key shorter than eight bytes lacks only its low-order bits.
  std::uint64_t bits = 0;
  std::memcpy(&bits, stored.data(), std::min(stored.size(), sizeof bits));
  bits = __builtin_bswap64(bits);
  // A set top bit marks a positive number here, the reverse of an ordinary double, so the test is
  // the opposite of the one in SortableDouble.
  bits = (bits >> 63) != 0 ? bits & ~(std::uint64_t{1} << 63) : ~bits;
  return std::bit_cast<double>(bits);
}

// Kind 1 keeps numbers as text; a negative one has its digits turned round so that it sorts below
// the positive ones.
constexpr char kNegativeMark = ',';
// The sum of a digit's character code and its mirrored code: '0' (48) pairs with ',' (44) and '9'
// (57) with '#' (35), so higher digits sort lower. "-12" becomes ",+*".
constexpr int kDigitMirror = 92;
std::string MirrorNegativeDigits(std::string_view key, char fromSign, char toSign) {
  std::string coded(key);
  if (coded.empty() || coded.front() != fromSign) return coded;
  coded.front() = toSign;
  for (std::size_t at = 1; at < coded.size(); ++at) {
    const char digit = coded[at];
    // The sign sought tells the direction: from '-' the plain digits are mirrored, otherwise the
    // codes 35 to 44 are turned back. Other characters, such as the decimal point, stay as they
    // are both ways.
    const bool isDigit = fromSign == '-'
                             ? digit >= '0' && digit <= '9'
                             : digit >= kDigitMirror - '9' && digit <= kDigitMirror - '0';
    if (isDigit) coded[at] = static_cast<char>(kDigitMirror - digit);
  }
  return coded;
}

bool RealKeys(const IndexLayout& layout) {
  return (layout.kind == 0 || layout.kind == 7 || layout.kind == 3) &&
         layout.keyType != KeyType::Text;
}
bool DecimalKeys(const IndexLayout& layout) {
  return layout.kind == 3 && layout.keyType == KeyType::Number;
}
bool SortableKeys(const IndexLayout& layout) {
  return (layout.kind == 2 || layout.kind == 5 || layout.kind == 6 || layout.kind == 8) &&
         layout.keyType != KeyType::Text;
}

int Sign(auto difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

int CompareText(std::string_view entry, std::string_view search, const KeyRules& rules) {
  // Cutting the entry to the search key's length makes a short search key match every entry that
  // begins with it.
  entry = entry.substr(0, search.size());
  // Index keys are in sorted order, so they compare as sorts do, with equivalent characters
  // still told apart.
  if (rules.collation != nullptr && rules.collation->IsLoaded())
    return Sign(rules.collation->CollateCompareDefault(entry, search));
  return Sign(entry.compare(search));
}

int CompareBytes(std::string_view entry, std::string_view search) {
  const std::size_t length = std::min(entry.size(), search.size());
  return Sign(std::memcmp(entry.data(), search.data(), length));
}

}  // namespace

std::string DecimalKeyForm(double value) {
  // Sign class, then the exponent, then fifteen digits packed two to a byte; a negative number
  // has its exponent and digits inverted so that larger magnitudes sort lower.
  std::string form(12, '\0');
  // Twelve zero bytes sort below the sign classes 1, 2 and 3, which puts missing numbers first.
  if (IsMissing(value) || std::isnan(value)) return form;
  if (value == 0) {
    form[0] = 2;
    return form;
  }
  char printed[32];
  // The fixed layout "+1.23450000000000E+02" puts the first digit at 1, the other fourteen from 3
  // and the exponent at 18. Numbers that agree to fifteen significant digits get the same key.
  std::snprintf(printed, sizeof printed, "%+.14E", value);
  const bool negative = printed[0] == '-';
  const int exponent = std::atoi(printed + 18);
  std::string digits = std::string(1, printed[1]) + std::string(printed + 3, 14);
  form[0] = negative ? 1 : 3;
  const int biased = exponent + 128;
  form[1] = static_cast<char>(negative ? 255 - biased : biased);
  for (std::size_t digit = 0; digit < digits.size(); ++digit) {
    int nibble = digits[digit] - '0';
    if (negative) nibble = 9 - nibble;
    // Two digits share a byte from byte 2 on, the first in the high half. 123.45 gives 03 82 12 34
    // 50 and zeros; -123.45 begins 01 7D 87 65 49.
    const std::size_t at = 2 + digit / 2;
    form[at] = static_cast<char>(form[at] | (digit % 2 == 0 ? nibble << 4 : nibble));
  }
  return form;
}

std::string EncodeKey(std::string_view key, const IndexLayout& layout) {
  // A short text key is not padded here, because CompareText takes its length as the length of the
  // beginning to match.
  if (layout.keyType == KeyType::Text) return std::string(key.substr(0, layout.keyLength));
  if (layout.kind == 1)
    return MirrorNegativeDigits(key.substr(0, layout.keyLength), '-', kNegativeMark);
  const double value = DoubleOf(key);
  if (layout.kind == 4) {
    if (layout.keyClass == kKind4Date) {
      if (IsMissing(value)) return BytesOfInteger(0);
      return BytesOfInteger(static_cast<std::int32_t>(value - kJulianDayOfDayZero) -
                            kKind4DateOffset);
    }
    if (layout.keyClass == kKind4Integer) {
      // The lowest 32-bit integer is kept for a missing number; other values lose their fraction.
      return BytesOfInteger(IsMissing(value) ? kKind4MissingInteger
                                             : static_cast<std::int32_t>(value));
    }
    return BytesOfDouble(value);
  }
  if (DecimalKeys(layout)) return DecimalKeyForm(value);
  if (SortableKeys(layout)) return SortableDouble(value);
  return BytesOfDouble(value);
}

std::string ComparableKey(std::string_view stored, const IndexLayout& layout,
                          const KeyRules& rules) {
  if (layout.keyType != KeyType::Text) return std::string(stored);
  std::string key = rules.ansiText ? std::string(stored) : os::OemToAnsi(stored);
  // Short stored keys are filled with blanks so that they compare at full length; a longer one is
  // not cut.
  if (std::ssize(key) < layout.keyLength) key.resize(layout.keyLength, ' ');
  return key;
}

std::string DecodeKey(std::string_view stored, const IndexLayout& layout, const KeyRules& rules) {
  if (layout.keyType == KeyType::Text) return ComparableKey(stored, layout, rules);
  if (layout.kind == 1) return MirrorNegativeDigits(stored, kNegativeMark, '-');
  if (layout.kind == 4 && layout.keyClass == kKind4Date) {
    const std::int32_t day = IntegerOf(stored);
    return BytesOfDouble(day == 0 ? kMissingNumber : day + kKind4DateOffset + kJulianDayOfDayZero);
  }
  if (layout.kind == 4 && layout.keyClass == kKind4Integer) {
    const std::int32_t value = IntegerOf(stored);
    return BytesOfDouble(value == kKind4MissingInteger ? kMissingNumber : value);
  }
  if (SortableKeys(layout)) return BytesOfDouble(FromSortableDouble(stored));
  return std::string(stored);
}

int CompareKeys(std::string_view entry, std::string_view search, const IndexLayout& layout,
                const KeyRules& rules) {
  int order = 0;
  // Kind 4 is settled first, since its dates and integers are four-byte values that neither the
  // text nor the eight-byte comparisons fit. Widening to 64 bits keeps the difference from
  // overflowing when one side is INT32_MIN.
  if (layout.kind == 4 && layout.keyClass != kKind4Text) {
    order = layout.keyClass == kKind4Real
                ? Sign(DoubleOf(entry) - DoubleOf(search))
                : Sign(std::int64_t{IntegerOf(entry)} - IntegerOf(search));
  } else if (layout.keyType == KeyType::Text || layout.kind == 1) {
    // The decimal test must come before the real one, as a numeric key of kind 3 satisfies both
    // but is stored in a form that sorts by its bytes.
    order = CompareText(entry, search, rules);
  } else if (DecimalKeys(layout) || !RealKeys(layout)) {
    order = CompareBytes(entry, search);
  } else {
    order = Sign(DoubleOf(entry) - DoubleOf(search));
  }
  return layout.descending ? -order : order;
}

}  // namespace zdk::dictionary
