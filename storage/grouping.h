// Relation ends grouped by user: sorted in place by their users' bits,
// then read a user's run at a time.
#ifndef PRIETENI_STORAGE_GROUPING_H_
#define PRIETENI_STORAGE_GROUPING_H_

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace prieteni {

// One end of a relation that lies in 1..n: the user in the high 32 bits,
// the relation's index, in the order entered, in the low 32 bits. Ordered
// as numbers, ends are ordered by user.
using End = std::uint64_t;

inline End end_of(std::int32_t u, std::size_t relation) {
  return End{static_cast<std::uint32_t>(u)} << 32 | relation;
}
inline std::int32_t user_of(End e) { return static_cast<std::int32_t>(e >> 32); }
inline std::size_t relation_of(End e) { return static_cast<std::size_t>(e & 0xffffffffU); }

// Deals the `count` values at `items` into buckets, in place: bucket b is
// to hold those whose bucket_of() is b, from start[b] to start[b + 1];
// start.size() is one more than the buckets. Each value is swapped straight
// into its bucket (an American flag sort): no memory besides `start`.
template <typename T, typename BucketOf>
void deal_into_buckets(T* items, std::size_t count, std::vector<std::size_t>& start,
                       BucketOf bucket_of) {
  assert(!start.empty());
  const std::size_t buckets = start.size() - 1;
  std::fill(start.begin(), start.end(), 0);
  for (std::size_t i = 0; i < count; ++i) ++start[bucket_of(items[i]) + 1];
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  // Bucket b holds those before next[b] in place.
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t b = 0; b < buckets; ++b) {
    // Four values at a time from the first not in place in bucket b, each
    // swapped with the value at the next free place of its own bucket: the
    // four swaps do not wait on each other, where a value at a time, each
    // swap waits for the bucket of the value the last one displaced. A
    // value swapped into b stays to be dealt again, unless it belongs there.
    while (start[b + 1] - next[b] >= 4) {
      T* const first = items + next[b];
      const std::array<std::size_t, 4> d = {bucket_of(first[0]), bucket_of(first[1]),
                                            bucket_of(first[2]), bucket_of(first[3])};
      for (std::size_t j = 0; j < 4; ++j) std::swap(first[j], items[next[d[j]]++]);
    }
    while (next[b] < start[b + 1]) {
      T& v = items[next[b]];
      std::swap(v, items[next[bucket_of(v)]++]);
    }
  }
}

// Sorts the `count` ends at `ends` by user, so that the relations of each
// user stand together, in increasing order of user; the ends of one user
// are left in no particular order. `highest` is the highest user among
// them. On up to `threads` threads, as many as threads_to_group() gives,
// once the ends are dealt into buckets by their highest bits: each thread
// takes a bucket at a time, and 2 MiB besides the ends; a thread that
// cannot have them leaves its buckets to the others. Any number of threads
// leaves the same ends.
void group_by_user(End* ends, std::size_t count, std::int32_t highest, std::size_t threads = 1);

// For tests: group_by_user() with a scratch area of `scratch_ends` ends in
// place of 2^17, and so a thread for every 32 * scratch_ends ends: the
// path of the threads, on few ends.
void TEST_group_by_user(End* ends, std::size_t count, std::int32_t highest, std::size_t threads,
                        std::size_t scratch_ends);

// The end of the run of ends of the user of *first, in [first, to).
// REQUIRES: first != to; the ends are grouped, as group_by_user() leaves
// them.
template <typename Pointer>
Pointer run_end(Pointer first, Pointer to) {
  assert(first != to);
  const std::int32_t u = user_of(*first);
  Pointer last = first + 1;
  while (last != to && user_of(*last) == u) ++last;
  return last;
}

// Calls visit(u, first, last) for every user u who has an end in [from,
// to), in their order; [first, last) are his ends, so last - first is his
// number of friends.
// REQUIRES: the ends are grouped, as group_by_user() leaves them.
template <typename Pointer, typename Visit>
void for_each_user(Pointer from, Pointer to, Visit visit) {
  for (Pointer first = from; first != to;) {
    const Pointer last = run_end(first, to);
    assert(last == to || user_of(*last) > user_of(*first));
    visit(user_of(*first), first, last);
    first = last;
  }
}

}  // namespace prieteni

#endif  // PRIETENI_STORAGE_GROUPING_H_
