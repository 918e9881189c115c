// Counting a network stored as grouped ends.
#include "counting/grouped_ends.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/threads.h"
#include "storage/buffers.h"
#include "storage/grouping.h"
#include "storage/thread_shares.h"

namespace prieteni {

std::size_t count_grouped_ends(GroupedEnds& kept, std::int32_t k, std::size_t threads) {
  group_by_user(kept.ends.data(), kept.ends.size(), kept.highest, threads);
  End* const ends = kept.ends.data();
  const std::size_t count = kept.ends.size();
  // Each thread counts a share of the users, whole runs of ends, about
  // equal.
  threads = threads_to_count_ends(count, threads);
  std::vector<std::size_t> cut(threads + 1, count);
  cut[0] = 0;
  for (std::size_t t = 1; t < threads; ++t) {
    std::size_t c = std::max(count / threads * t, cut[t - 1]);
    while (c > 0 && c < count && user_of(ends[c]) == user_of(ends[c - 1])) ++c;
    cut[t] = c;
  }
  // Calls visit(u, first, last) for each user of share t, as
  // for_each_user() does.
  const auto for_each_user_of = [&](std::size_t t, auto visit) {
    for_each_user(ends + cut[t], ends + cut[t + 1], visit);
  };
  // Each user's entry takes the place of his first end or of one before
  // it, in his thread's share, once his ends are read.
  std::vector<std::size_t> entries(threads);
  const auto write_entries = [&](auto listed) {
    run_together(threads, [&](std::size_t t) {
      End* const into = ends + cut[t];
      std::size_t written = 0;
      for_each_user_of(t, [&](std::int32_t u, const End* first, const End* last) {
        into[written++] =
            entry_of(u, static_cast<std::uint64_t>(last - first), listed(first, last));
      });
      entries[t] = written;
    });
  };
  if (lists_everyone(k)) {
    // The entries are the counts alone.
    write_entries([](const End*, const End*) { return false; });
  } else {
    // For each relation, how many of its ends have at least k friends: it
    // qualifies when both do. A user with fewer than k friends has fewer
    // than k qualifying relations, and an end outside 1..n has no friends.
    LargeVector<std::uint8_t> ends_counted_with_k(kept.relations, 0);
    const auto with_k = [k](const End* first, const End* last) { return last - first >= k; };
    // On one thread: threads that each count the ends of a share of the
    // relations write bytes wherever the relations stand, the same cache
    // lines from every thread, and were slower than one.
    for_each_user(ends, ends + count, [&](std::int32_t /*u*/, const End* first, const End* last) {
      if (!with_k(first, last)) return;
      for (const End* e = first; e != last; ++e) ++ends_counted_with_k[relation_of(*e)];
    });
    write_entries([&](const End* first, const End* last) {
      if (!with_k(first, last)) return false;
      std::int64_t f = 0;
      for (const End* e = first; e != last; ++e) {
        f += ends_counted_with_k[relation_of(*e)] == 2 ? 1 : 0;
      }
      return f >= k;
    });
  }
  // The shares' entries, one after the other.
  std::size_t total = entries[0];
  for (std::size_t t = 1; t < threads; ++t) {
    std::memmove(ends + total, ends + cut[t], entries[t] * sizeof(End));
    total += entries[t];
  }
  return total;
}

}  // namespace prieteni
