// Counting a network stored as grouped ends.
#include "counting/grouped_ends.h"

#include "storage/buffers.h"
#include "storage/grouping.h"

namespace prieteni {

std::size_t count_grouped_ends(GroupedEnds& kept, std::int32_t k) {
  group_by_user(kept.ends.data(), kept.ends.size(), kept.highest);
  End* const ends = kept.ends.data();
  End* const all = ends + kept.ends.size();
  // Each user's entry takes the place of his first end or of one before it,
  // once his ends are read.
  std::size_t entries = 0;
  if (k < 1) {
    // Report b lists everyone: the entries are the counts alone.
    for_each_user(ends, all, [&](std::int32_t u, const End* first, const End* last) {
      ends[entries++] = entry_of(u, static_cast<std::uint64_t>(last - first), false);
    });
    return entries;
  }
  // For each relation, how many of its ends have at least k friends: it
  // qualifies when both do. A user with fewer than k friends has fewer than
  // k qualifying relations, and an end outside 1..n has no friends.
  LargeVector<std::uint8_t> ends_counted_with_k(kept.relations, 0);
  const auto with_k = [k](const End* first, const End* last) { return last - first >= k; };
  for_each_user(ends, all, [&](std::int32_t /*u*/, const End* first, const End* last) {
    if (!with_k(first, last)) return;
    for (const End* e = first; e != last; ++e) ++ends_counted_with_k[relation_of(*e)];
  });
  for_each_user(ends, all, [&](std::int32_t u, const End* first, const End* last) {
    std::int64_t f = 0;
    if (with_k(first, last)) {
      for (const End* e = first; e != last; ++e)
        f += ends_counted_with_k[relation_of(*e)] == 2 ? 1 : 0;
    }
    ends[entries++] = entry_of(u, static_cast<std::uint64_t>(last - first), f >= k);
  });
  return entries;
}

}  // namespace prieteni
