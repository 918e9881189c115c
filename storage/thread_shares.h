// How many threads each stage of a run takes of those asked for (-j),
// side by side. A thread must have work enough to pay for its start and
// for what it takes of its own; none takes more threads than that, and a
// stage that cannot have its threads does the work on fewer.
#ifndef PRIETENI_STORAGE_THREAD_SHARES_H_
#define PRIETENI_STORAGE_THREAD_SHARES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace prieteni {

// Reading: the smallest part of a regular file worth a thread of its own,
// which holds a 64 KiB buffer and a table of its own.
inline constexpr std::int64_t kSmallestPart = std::int64_t{256} << 10;

// Counting: the fewest relations a thread counts, beyond the first; below,
// the table it clears and adds up, and its start, cost more than it saves
// (bench/README.md, "a regular file read in parts, and counted, on two
// threads").
inline constexpr std::size_t kFewestToCount = std::size_t{1} << 18;

// The threads that read a regular file of `bytes` bytes in parts: a part of
// kSmallestPart bytes at least each.
inline std::size_t threads_to_read(std::int64_t bytes, std::size_t asked) {
  const auto most = static_cast<std::size_t>(std::max<std::int64_t>(bytes / kSmallestPart, 1));
  return std::max<std::size_t>(std::min(asked, most), 1);
}

// The threads that count a network of `users` users and `relations`
// relations held as tables, each beyond the first with a table of 4 bytes
// a user of its own: kFewestToCount relations at least each, and their
// tables together at most half what the relations take, or 64 MiB
// whatever they take.
inline std::size_t threads_to_count_tables(std::size_t users, std::size_t relations,
                                           std::size_t asked) {
  constexpr std::size_t kAlways = std::size_t{64} << 20;
  const std::size_t table = 4 * (users + 1);
  const std::size_t room = std::max(4 * relations, kAlways);
  const std::size_t by_work = std::min(asked, std::max<std::size_t>(relations / kFewestToCount, 1));
  return std::max<std::size_t>(std::min(by_work, room / table + 1), 1);
}

// The threads that count tables of `users` users by ranges of users, with
// no memory of their own: each deals its own share of a scratch table, two
// ends at least.
inline std::size_t threads_to_count_by_ranges(std::size_t users, std::size_t asked) {
  return std::max<std::size_t>(std::min(asked, (users + 1) / 2), 1);
}

// The threads that count `ends` ends grouped by user, each a share of the
// users with no memory of its own: kFewestToCount ends at least each.
inline std::size_t threads_to_count_ends(std::size_t ends, std::size_t asked) {
  return std::max<std::size_t>(std::min(asked, ends / kFewestToCount), 1);
}

// The threads that group `ends` ends by user, each with a scratch area of
// `scratch_ends` ends, 2 MiB as huge pages hold it: a thread for every 32
// scratch areas' worth of ends, so that the threads' scratch takes at most
// a sixteenth of what the ends take, a byte a relation, as the count of
// report b's ends takes after them.
inline std::size_t threads_to_group(std::size_t ends, std::size_t asked, std::size_t scratch_ends) {
  return std::max<std::size_t>(std::min(asked, ends / (32 * scratch_ends)), 1);
}

}  // namespace prieteni

#endif  // PRIETENI_STORAGE_THREAD_SHARES_H_
