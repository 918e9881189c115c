// Counting a network stored as grouped ends: an entry for each user with
// friends, packed in place of his ends.
#ifndef PRIETENI_COUNTING_GROUPED_ENDS_H_
#define PRIETENI_COUNTING_GROUPED_ENDS_H_

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "network.h"

namespace prieteni {

// An entry: a user with friends, packed into the 8 bytes an end took: his
// friend count in the low 32 bits, his number in bits 32 to 62, and bit 63
// set when report b lists him.
using Entry = std::uint64_t;

inline constexpr Entry kListedBit = Entry{1} << 63;

// REQUIRES: u >= 1, count < 2^32.
inline Entry entry_of(std::int32_t u, std::uint64_t count, bool listed) {
  assert(u >= 1 && count < (std::uint64_t{1} << 32));
  return Entry{static_cast<std::uint32_t>(u)} << 32 | count | (listed ? kListedBit : 0U);
}
inline std::int32_t entry_user(Entry e) {
  return static_cast<std::int32_t>((e & ~kListedBit) >> 32);
}
inline std::int64_t entry_count(Entry e) { return static_cast<std::int64_t>(e & 0xffffffffU); }
inline bool entry_listed(Entry e) { return (e & kListedBit) != 0; }

// Groups the ends of `kept` by user, then turns them, in place, into one
// entry for each user with friends, in increasing order of user: his
// friend count is the length of his run of ends; he is listed when k >= 1
// (not lists_everyone(k)) and at least k of his relations have both ends
// with at least k friends.
// Returns the number of entries, which take the first places of the ends.
// On up to `threads` threads, each a share of the users, with no more
// memory: the same entries.
std::size_t count_grouped_ends(GroupedEnds& kept, std::int32_t k, std::size_t threads = 1);

}  // namespace prieteni

#endif  // PRIETENI_COUNTING_GROUPED_ENDS_H_
