// The relations of the network grouped by user.
#include "network.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace prieteni {

namespace {

// The ends are first dealt into at most 2^kBucketBits buckets by the high
// bits of their user numbers, then each bucket is sorted by the low bits,
// kDigitBits at a time. Every step reads and writes memory in order, and
// each end is moved a fixed number of times, so the cost follows the number
// of relations, not how the users are numbered; a comparison sort moves
// each end about log2 of their number of times (bench/README.md has both
// timed).
constexpr int kBucketBits = 11;
constexpr int kDigitBits = 8;

int bit_width(std::uint32_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

// Sorts the `count` ends at `ends` by bits [0, low_bits) of the user, a
// stable counting sort a digit at a time; `scratch` holds `count` ends.
void sort_by_low_bits(End* ends, std::size_t count, int low_bits, End* scratch) {
  End* from = ends;
  End* into = scratch;
  for (int shift = 32; shift < 32 + low_bits; shift += kDigitBits) {
    std::array<std::size_t, (1U << kDigitBits) + 1> start{};
    const auto digit = [&](End e) {
      return static_cast<std::size_t>(e >> shift) & ((1U << kDigitBits) - 1);
    };
    for (std::size_t i = 0; i < count; ++i) ++start[digit(from[i]) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (std::size_t i = 0; i < count; ++i) into[start[digit(from[i])]++] = from[i];
    std::swap(from, into);
  }
  if (from != ends) std::copy(from, from + count, ends);
}

}  // namespace

void RelationTable::add_block() {
  constexpr std::size_t kFirst = 512;
  constexpr std::size_t kLargest = kHugePage / sizeof(Relation);
  const std::size_t capacity =
      blocks_.empty() ? kFirst : std::min(8 * blocks_.back().capacity(), kLargest);
  Block block;
  block.reserve(capacity);
  blocks_.push_back(std::move(block));
}

LargeVector<End> ends_by_user(const Network& net) {
  const int user_bits = net.n > 0 ? bit_width(static_cast<std::uint32_t>(net.n)) : 0;
  const int low_bits = std::max(0, user_bits - kBucketBits);
  const auto bucket = [&](std::int32_t u) { return static_cast<std::size_t>(u) >> low_bits; };
  // Bucket b holds ends start[b] to start[b + 1], from one read of the
  // relations: first the size of each, then their sums.
  constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
  std::vector<std::size_t> start(kBuckets + 1, 0);
  for (const Relation& r : net.p) {
    for (const std::int32_t u : r) {
      if (is_user(net, u)) ++start[bucket(u) + 1];
    }
  }
  const std::size_t largest = *std::max_element(start.begin(), start.end());
  std::partial_sum(start.begin(), start.end(), start.begin());
  LargeVector<End> ends(start.back());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  std::size_t h = 0;
  for (const Relation& r : net.p) {
    for (const std::int32_t u : r) {
      if (is_user(net, u)) ends[next[bucket(u)]++] = End{static_cast<std::uint32_t>(u)} << 32 | h;
    }
    ++h;
  }
  if (low_bits == 0) return ends;
  // Each bucket holds the ends of at most 2^low_bits users: sorted where
  // they lie, through a scratch area as large as the largest bucket.
  LargeVector<End> scratch(largest);
  for (std::size_t b = 0; b < kBuckets; ++b) {
    sort_by_low_bits(ends.data() + start[b], start[b + 1] - start[b], low_bits, scratch.data());
  }
  return ends;
}

}  // namespace prieteni
