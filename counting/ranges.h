// Counting tables by ranges of users, on several threads. Where the count
// tables outgrow the cache, each count is a trip to memory, as the
// relations name users anywhere: the ends are first dealt into ranges of
// 2^16 users, 256 KiB of counts, which a core's cache holds, then counted
// range by range, each range by one thread.
#ifndef PRIETENI_COUNTING_RANGES_H_
#define PRIETENI_COUNTING_RANGES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "counting/spans.h"
#include "storage/buffers.h"

namespace prieteni {

// unp[u - 1] += the friends of each user u of the relations `runs` among n
// users, run t on thread t, counted by ranges in `scratch`: room for n + 1
// counts, all zeros again when it is done. Each thread fills its share of
// the scratch with ends of its run and deals them into ranges; then each
// counts its share of the ranges, from every thread's ends; and so on
// until the runs are read.
// REQUIRES: n + 1 >= 2 * runs.size(), or no user in 1..n.
void count_friends_by_ranges(std::int32_t n, const std::vector<Spans>& runs, std::int32_t* unp,
                             std::int32_t* scratch);

// f[u - 1] += the relations of each user u of `p` whose ends both have at
// least k friends, as `with_k` notes them (bit i of the set for user index
// i), counted by ranges on `threads` threads: each takes the qualifying ends
// of its share of the blocks, giving each block back once read, and deals
// them into ranges; then each counts its share of the ranges. `p` is then
// empty.
void count_qualifying_by_ranges(std::int32_t n, RelationTable& p, std::int32_t* f,
                                const std::uint64_t* with_k, std::size_t threads);

}  // namespace prieteni

#endif  // PRIETENI_COUNTING_RANGES_H_
