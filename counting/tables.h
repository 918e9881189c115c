// Counting a network stored as tables: the friend counts and the
// qualifying relations of every user, on several threads, or by ranges of
// users where the tables outgrow the cache.
#ifndef PRIETENI_COUNTING_TABLES_H_
#define PRIETENI_COUNTING_TABLES_H_

#include <cstddef>
#include <cstdint>

#include "storage/buffers.h"

namespace prieteni {

// The size of the friend counts above which they are counted by ranges of
// users: 4 bytes a user, and the cache of this size or less holds them no
// longer (bench/README.md, "friend counts of over 32 MiB counted by ranges
// of users").
inline constexpr std::size_t kTablesInCache = std::size_t{32} << 20;

// True when the tables of n users are counted by ranges of users: above
// kTablesInCache, 8388608 users.
bool counts_by_ranges(std::int32_t n);

// The tables of n users and minimum k with the relations `p`: entry u - 1
// of the first n is the friend count of user u, entry n + u - 1 his number
// of relations whose ends both have at least k friends (when k >= 1), and
// one spare entry after them. One buffer of 8 bytes a user rather than two
// of 4: from 65536 users on, 512 KiB, it is placed on huge pages, with one
// page fault for every 262144 users, where two tables would stay in plain
// memory, with a fault for every 1024 users, up to 131072 users.
//
// Counted `by_ranges` of users with no more memory, the relations given
// back as they are read (`p` is then empty); or on up to `threads`
// threads, each beyond the first with a table of 4 bytes a user of its own
// (threads_to_count_tables()). Every way gives the same tables.
GrowingBuffer<std::int32_t> count_in_tables(std::int32_t n, std::int32_t k, RelationTable& p,
                                            std::size_t threads, bool by_ranges);

}  // namespace prieteni

#endif  // PRIETENI_COUNTING_TABLES_H_
