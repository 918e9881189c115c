// Counting tables by ranges of users, on several threads.
#include "counting/ranges.h"

#include <algorithm>
#include <numeric>

#include "platform/memory.h"
#include "platform/threads.h"
#include "storage/grouping.h"

namespace prieteni {

namespace {

constexpr int kRangeBits = 16;

// The range of user index i.
std::size_t range_of(std::int32_t i) { return static_cast<std::size_t>(i) >> kRangeBits; }

// The ranges of a table of `users` users and its spare slot.
std::size_t ranges_of(std::size_t users) { return (users >> kRangeBits) + 1; }

// The ranges thread t of `threads` counts: [first, last).
struct Share {
  std::size_t first;
  std::size_t last;
};
Share share_of(std::size_t count, std::size_t t, std::size_t threads) {
  return {count * t / threads, count * (t + 1) / threads};
}

// Where a thread stands in its run of relations: the span, and the end of
// the span's relations, two a relation, it reads next.
struct Cursor {
  std::size_t span = 0;
  std::size_t end = 0;
};

// Fills `ends` with up to `room` user indexes of the ends in 1..n of `run`
// from `at` on, moving `at` past them: how many.
std::size_t fill(std::int32_t n, const Spans& run, Cursor& at, std::int32_t* ends,
                 std::size_t room) {
  std::size_t filled = 0;
  while (filled < room && at.span < run.size()) {
    const Span& span = run[at.span];
    const std::size_t all = 2 * static_cast<std::size_t>(span.last - span.first);
    for (; at.end < all && filled < room; ++at.end) {
      const std::int32_t u = span.first[at.end / 2][at.end % 2];
      if (in_one_to(n, u)) ends[filled++] = u - 1;
    }
    if (at.end == all) {
      ++at.span;
      at.end = 0;
    }
  }
  return filled;
}

// Deals the `count` user indexes at `ends` into `dealt` by range, range r
// then standing from start[r] to start[r + 1].
void deal(const std::int32_t* ends, std::size_t count, std::int32_t* dealt,
          std::vector<std::size_t>& start) {
  std::fill(start.begin(), start.end(), 0);
  for (std::size_t i = 0; i < count; ++i) ++start[range_of(ends[i]) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < count; ++i) dealt[next[range_of(ends[i])]++] = ends[i];
}

// Adds one to table[i] for each user index i dealt into ranges `share` by
// every thread: thread j's at dealt[j], its ranges at start[j].
void count_share(const std::vector<const std::int32_t*>& dealt,
                 const std::vector<std::vector<std::size_t>>& start, Share share,
                 std::int32_t* table) {
  for (std::size_t r = share.first; r < share.last; ++r) {
    for (std::size_t j = 0; j < dealt.size(); ++j) {
      const std::int32_t* const ends = dealt[j];
      const std::size_t last = start[j][r + 1];
      for (std::size_t i = start[j][r]; i < last; ++i) ++table[ends[i]];
    }
  }
}

}  // namespace

void count_friends_by_ranges(std::int32_t n, const std::vector<Spans>& runs, std::int32_t* unp,
                             std::int32_t* scratch) {
  const std::size_t threads = runs.size();
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  const std::size_t ranges = ranges_of(users);
  // Thread t fills [2 * chunk * t, 2 * chunk * t + chunk) and deals into
  // the chunk after it.
  const std::size_t chunk = std::max<std::size_t>(users / (2 * threads), 1);
  std::vector<Cursor> cursors(threads);
  std::vector<std::size_t> filled(threads);
  std::vector<std::vector<std::size_t>> start(threads, std::vector<std::size_t>(ranges + 1));
  std::vector<const std::int32_t*> dealt(threads);
  for (std::size_t t = 0; t < threads; ++t) dealt[t] = scratch + 2 * chunk * t + chunk;
  for (;;) {
    run_together(threads, [&](std::size_t t) {
      std::int32_t* const ends = scratch + 2 * chunk * t;
      filled[t] = fill(n, runs[t], cursors[t], ends, chunk);
      deal(ends, filled[t], ends + chunk, start[t]);
    });
    if (std::all_of(filled.begin(), filled.end(), [](std::size_t f) { return f == 0; })) break;
    run_together(threads, [&](std::size_t t) {
      count_share(dealt, start, share_of(ranges, t, threads), unp);
    });
  }
  run_together(threads, [&](std::size_t t) {
    const Share cleared = share_of(users + 1, t, threads);
    std::fill(scratch + cleared.first, scratch + cleared.last, 0);
  });
}

void count_qualifying_by_ranges(std::int32_t n, RelationTable& p, std::int32_t* f,
                                const std::uint64_t* with_k, std::size_t threads) {
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  const std::size_t ranges = ranges_of(users);
  std::vector<RelationTable> parts = p.split(threads);
  std::vector<GrowingBuffer<std::int32_t>> ends(threads);
  std::vector<std::vector<std::size_t>> start(threads, std::vector<std::size_t>(ranges + 1));
  run_together(threads, [&](std::size_t t) {
    GrowingBuffer<std::int32_t>& mine = ends[t];
    parts[t].release_each_block([&](const Relation* first, const Relation* last) {
      for (const Relation* r = first; r != last; ++r) {
        if (last - r > kPrefetchAhead) {
          prefetch_for_write(with_k + slot(n, r[kPrefetchAhead][0]) / 64);
          prefetch_for_write(with_k + slot(n, r[kPrefetchAhead][1]) / 64);
        }
        const std::size_t a = slot(n, (*r)[0]);
        const std::size_t b = slot(n, (*r)[1]);
        if (in_set(with_k, a) && in_set(with_k, b)) {
          mine.push_back(static_cast<std::int32_t>(a));
          mine.push_back(static_cast<std::int32_t>(b));
        }
      }
    });
    deal_into_buckets(mine.data(), mine.size(), start[t], range_of);
  });
  std::vector<const std::int32_t*> dealt(threads);
  for (std::size_t t = 0; t < threads; ++t) dealt[t] = ends[t].data();
  run_together(threads,
               [&](std::size_t t) { count_share(dealt, start, share_of(ranges, t, threads), f); });
}

}  // namespace prieteni
