// The relations of the network grouped by user.
#include "network.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace prieteni {

namespace {

// The ends are sorted by the bits of their users from the highest down, in
// place, with no more than a fixed scratch area besides them: dealt into
// 2^kBucketBits buckets by their highest bits, each swapped straight into
// its bucket (an American flag sort), each bucket in turn by the next bits,
// until a bucket is small enough to be sorted through the scratch area, a
// digit of at most kDigitBits bits at a time. Every end is moved a fixed
// number of times, so the cost follows the number of relations, not how
// the users are numbered; a comparison sort moves each end about log2 of
// their number of times (bench/README.md has both timed). 256 buckets keep
// the places they are filled at in the fastest cache.
constexpr int kBucketBits = 8;
constexpr int kDigitBits = 11;
// The scratch area: 1 MiB of ends, which a large cache holds.
constexpr std::size_t kScratchEnds = std::size_t{1} << 17;

int bit_width(std::uint32_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

// Bits [shift - 32, shift - 32 + width) of the user of `e`.
std::size_t digit(End e, int shift, int width) {
  return static_cast<std::size_t>(e >> shift) & ((std::size_t{1} << width) - 1);
}

// Sorts the `count` ends at `ends` by bits [0, low_bits) of the user, a
// stable counting sort a digit at a time; `scratch` holds `count` ends.
void sort_through_scratch(End* ends, std::size_t count, int low_bits, End* scratch) {
  // A pass costs a step for each end and one for each digit value: as
  // many passes as make that least, digits of at most kDigitBits bits.
  const auto width_for = [low_bits](int passes) { return (low_bits + passes - 1) / passes; };
  int passes = (low_bits + kDigitBits - 1) / kDigitBits;
  const auto cost = [&](int p) {
    return static_cast<std::size_t>(p) * (count + (std::size_t{1} << width_for(p)));
  };
  while (passes < low_bits && cost(passes + 1) < cost(passes)) ++passes;
  const int width = width_for(passes);
  End* from = ends;
  End* into = scratch;
  // Counts of at most kScratchEnds ends: 8 KiB of the stack.
  std::array<std::uint32_t, (std::size_t{1} << kDigitBits) + 1> start{};
  for (int shift = 32; shift < 32 + low_bits; shift += width) {
    const std::size_t digits = std::size_t{1} << width;
    std::fill(start.begin(), start.begin() + digits + 1, 0U);
    for (std::size_t i = 0; i < count; ++i) ++start[digit(from[i], shift, width) + 1];
    std::partial_sum(start.begin(), start.begin() + digits + 1, start.begin());
    for (std::size_t i = 0; i < count; ++i) into[start[digit(from[i], shift, width)]++] = from[i];
    std::swap(from, into);
  }
  if (from != ends) std::copy(from, from + count, ends);
}

// Sorts the `count` ends at `ends` by bits [0, low_bits) of the user;
// `scratch` holds kScratchEnds ends, or `count` if fewer. Calls itself for
// each bucket, at most four deep: 8 bits a level, 31 bits of users.
// NOLINTNEXTLINE(misc-no-recursion)
void sort_by_low_bits(End* ends, std::size_t count, int low_bits, End* scratch) {
  if (low_bits <= 0 || count < 2) return;
  if (count <= kScratchEnds) {
    sort_through_scratch(ends, count, low_bits, scratch);
    return;
  }
  const int width = std::min(low_bits, kBucketBits);
  const int shift = 32 + low_bits - width;
  const std::size_t buckets = std::size_t{1} << width;
  std::vector<std::size_t> start(buckets + 1);
  deal_into_buckets(ends, count, start, [=](End e) { return digit(e, shift, width); });
  for (std::size_t b = 0; b < buckets; ++b) {
    sort_by_low_bits(ends + start[b], start[b + 1] - start[b], low_bits - width, scratch);
  }
}

}  // namespace

Counting counting_for(std::int32_t n, std::int64_t m) {
  // Tables take 8 bytes a user and 8 a relation, the grouped ends 17 bytes
  // a relation. Tables are chosen while they take no more than 8 MiB above
  // the grouped ends: below that, any network, and the tables count
  // faster.
  constexpr std::int64_t kTablesCloseEnough = std::int64_t{8} << 20;
  const std::int64_t users = std::max<std::int64_t>(n, 0);
  const std::int64_t relations = std::max<std::int64_t>(m, 0);
  return 8 * users + 8 * relations <= 17 * relations + kTablesCloseEnough
             ? Counting::kByTables
             : Counting::kByGroupedEnds;
}

Network Network::from_relations(std::int32_t n, std::int32_t k, RelationTable p) {
  const auto m = static_cast<std::int64_t>(p.size());
  Network net(n, k, m);
  if (net.counting() == Counting::kByTables) {
    net.kept_ = std::move(p);
    return net;
  }
  auto& grouped = std::get<GroupedEnds>(net.kept_);
  std::size_t ends = 0;
  p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      ends += (in_one_to(n, (*r)[0]) ? 1U : 0U) + (in_one_to(n, (*r)[1]) ? 1U : 0U);
    }
  });
  grouped.ends.reserve(ends);
  p.release_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) prieteni::add(grouped, n, *r);
  });
  return net;
}

void RelationTable::add_block() {
  constexpr std::size_t kFirst = 512;
  constexpr std::size_t kLargest = kHugePage / sizeof(Relation);
  const std::size_t capacity =
      blocks_.empty() ? kFirst : std::min(8 * blocks_.back().capacity(), kLargest);
  Block block;
  block.reserve(capacity);
  blocks_.push_back(std::move(block));
}

void group_by_user(GroupedEnds& grouped) {
  const std::size_t count = grouped.ends.size();
  LargeVector<End> scratch(std::min(count, kScratchEnds));
  sort_by_low_bits(grouped.ends.data(), count,
                   bit_width(static_cast<std::uint32_t>(grouped.highest)), scratch.data());
}

}  // namespace prieteni
