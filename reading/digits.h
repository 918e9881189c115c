// Decimal digits read eight bytes at a time, for the reader's quick paths:
// the bytes held after the input end in a '\0', which ends every scan
// without a bounds check.
#ifndef PRIETENI_READING_DIGITS_H_
#define PRIETENI_READING_DIGITS_H_

#include <cassert>
#include <cstdint>

namespace prieteni::digits {

// Blank, or one of tab, line feed, vertical tab, form feed, carriage return.
inline bool is_separator(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 0x01 in each byte of a 64-bit word: kEach * c has c in each.
inline constexpr std::uint64_t kEach = 0x0101010101010101U;

// The eight bytes at `p`, the first in the low byte, on every platform.
inline std::uint64_t eight_bytes(const char* p) {
  const auto at = [p](int i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  };
  return at(0) | at(1) | at(2) | at(3) | at(4) | at(5) | at(6) | at(7);
}

// The number whose eight decimal digits are the bytes of `v`, the first
// digit in the low byte: pairs of digits, then fours, then all eight.
inline std::uint64_t eight_digits(std::uint64_t v) {
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffU;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffU;
  return (v * 10000 + (v >> 32)) & 0xffffffffU;
}

// The decimal digits that start at a place of the held input, at most
// eight: the '\0' after the held input ends them without a bounds check;
// the bytes after it are never digits read.
struct Digits {
  int count;            // 0 to 8
  std::uint64_t bytes;  // the digits as 0..9, the first in the low byte; the rest 0
};
inline Digits digits_at(const char* p) {
  const std::uint64_t values = eight_bytes(p) ^ kEach * '0';  // '0'..'9' as 0..9
  // 0x80 in each byte that is not a digit: not 0..9 in its low seven bits,
  // or its high bit set; no carry crosses a byte.
  const std::uint64_t not_digits =
      (((values & kEach * 0x7f) + kEach * 0x76) | values) & kEach * 0x80;
  // 0xff in the bytes of the digits before the first byte that is not one;
  // in all eight bytes when all are digits (0 >> 7, less 1).
  const std::uint64_t digit_bytes = ((not_digits & (~not_digits + 1)) >> 7) - 1;
  return {static_cast<int>((digit_bytes & kEach) * kEach >> 56), values & digit_bytes};
}

// The value of `d`.
// REQUIRES: d.count != 0.
inline std::int32_t value_of(Digits d) {
  assert(d.count != 0);
  return static_cast<std::int32_t>(eight_digits(d.bytes << (64 - 8 * d.count)));
}

// Reads the digits that start at `p`, up to nine, into `value`: where
// they end; `p` when none starts there. Nine digits are a number below
// 10^9, the users of the largest networks. The '\0' after the held input
// ends the digits without a bounds check; the bytes after it are never
// digits read.
inline const char* short_number(const char* p, std::int32_t& value) {
  const Digits d = digits_at(p);
  if (d.count == 0) return p;
  const char* q = p + d.count;
  value = value_of(d);
  // Eight digits end at the '\0' at the latest: the byte after them is
  // held.
  if (d.count == 8 && is_digit(*q)) value = value * 10 + (*q++ - '0');
  return q;
}

}  // namespace prieteni::digits

#endif  // PRIETENI_READING_DIGITS_H_
