// Relation ends grouped by user.
#include "storage/grouping.h"

#include <atomic>
#include <new>
#include <numeric>

#include "platform/memory.h"
#include "platform/threads.h"
#include "storage/buffers.h"
#include "storage/thread_shares.h"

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
// their number of times (bench/README.md, "ends grouped in place by
// buckets and digits"). 256 buckets keep the places they are filled at in
// the fastest cache.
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

// A scratch area of `ends` ends, or `count` if fewer.
struct Scratch {
  End* ends;
  std::size_t size;
};

// Sorts the `count` ends at `ends` by bits [0, low_bits) of the user,
// through `scratch`. Calls itself for each bucket, at most four deep: 8
// bits a level, 31 bits of users.
// NOLINTNEXTLINE(misc-no-recursion)
void sort_by_low_bits(End* ends, std::size_t count, int low_bits, Scratch scratch) {
  if (low_bits <= 0 || count < 2) return;
  if (count <= scratch.size) {
    sort_through_scratch(ends, count, low_bits, scratch.ends);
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

// group_by_user() with a scratch area of `scratch_ends` ends for each
// thread.
void group_with_scratch(End* ends, std::size_t count, std::int32_t highest, std::size_t threads,
                        std::size_t scratch_ends) {
  const int low_bits = bit_width(static_cast<std::uint32_t>(highest));
  threads = threads_to_group(count, threads, scratch_ends);
  if (threads <= 1 || low_bits <= kBucketBits) {
    LargeVector<End> scratch(std::min(count, scratch_ends));
    sort_by_low_bits(ends, count, low_bits, {scratch.data(), scratch_ends});
    return;
  }
  // Dealt on this thread, as sort_by_low_bits() deals; then each bucket on
  // the first thread free.
  const int shift = 32 + low_bits - kBucketBits;
  std::vector<std::size_t> start((std::size_t{1} << kBucketBits) + 1);
  deal_into_buckets(ends, count, start, [=](End e) { return digit(e, shift, kBucketBits); });
  std::atomic<std::size_t> next{0};
  const auto sort_buckets = [&](End* scratch) {
    for (std::size_t b = next++; b + 1 < start.size(); b = next++) {
      sort_by_low_bits(ends + start[b], start[b + 1] - start[b], low_bits - kBucketBits,
                       {scratch, scratch_ends});
    }
  };
  run_together(threads, [&](std::size_t /*t*/) {
    // A thread without memory for its scratch leaves its buckets to the
    // others.
    LargeVector<End> scratch;
    try {
      scratch.resize(scratch_ends);
    } catch (const std::bad_alloc&) {
      return;
    }
    sort_buckets(scratch.data());
  });
  // Those no thread could take, here, with the scratch one thread takes.
  if (next < start.size() - 1) {
    LargeVector<End> scratch(scratch_ends);
    sort_buckets(scratch.data());
  }
}

}  // namespace

void group_by_user(End* ends, std::size_t count, std::int32_t highest, std::size_t threads) {
  group_with_scratch(ends, count, highest, threads, kScratchEnds);
}

void TEST_group_by_user(End* ends, std::size_t count, std::int32_t highest, std::size_t threads,
                        std::size_t scratch_ends) {
  group_with_scratch(ends, count, highest, threads, scratch_ends);
}

}  // namespace prieteni
