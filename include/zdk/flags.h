// A set of named bits that keeps the value it has in a file or in a shared record.

#pragma once

#include <initializer_list>
#include <type_traits>

namespace zdk {

template <typename Bit>
class Flags {
 public:
  using Word = std::underlying_type_t<Bit>;

  constexpr Flags() = default;
  constexpr Flags(Bit bit) : word_(static_cast<Word>(bit)) {}
  constexpr Flags(std::initializer_list<Bit> bits) {
    for (Bit bit : bits) Set(bit);
  }
  static constexpr Flags FromStored(unsigned word) { return static_cast<Bit>(word); }

  constexpr Word Stored() const { return word_; }
  constexpr bool Any() const { return word_ != 0; }
  constexpr bool Has(Bit bit) const { return HasAny(bit); }
  constexpr bool HasAny(Flags bits) const { return (word_ & bits.word_) != 0; }
  constexpr bool HasAll(Flags bits) const { return (word_ & bits.word_) == bits.word_; }

  constexpr void Set(Flags bits, bool on = true) { *this = on ? *this | bits : Without(bits); }
  constexpr void Clear(Flags bits) { Set(bits, false); }

  // Takes the bits of `mask` from `other` and keeps the rest.
  constexpr void Replace(Flags mask, Flags other) { *this = Without(mask) | (other & mask); }

  constexpr Flags Without(Flags bits) const { return FromStored(word_ & ~bits.word_); }
  constexpr Flags operator|(Flags bits) const { return FromStored(word_ | bits.word_); }
  constexpr Flags operator&(Flags bits) const { return FromStored(word_ & bits.word_); }
  constexpr bool operator==(const Flags&) const = default;

 private:
  Word word_ = 0;
};

}  // namespace zdk
