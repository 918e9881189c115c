// Counting a network stored as tables: by relations in order, on several
// threads, or by ranges of users.
#include "counting/tables.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "network.h"
#include "platform/memory.h"
#include "platform/threads.h"
#include "storage/grouping.h"

namespace prieteni {

namespace {

// The index of user u in a table of users.
std::size_t index(std::int32_t u) { return static_cast<std::size_t>(u) - 1; }

// The slot of user u in a table of n users followed by a spare slot: his
// index for u in 1..n, the spare, n, otherwise.
std::size_t slot(std::int32_t n, std::int32_t u) {
  return in_one_to(n, u) ? index(u) : static_cast<std::size_t>(std::max(n, 0));
}

// Relations [first, last) of a table: some of a block, or all.
struct Span {
  const Relation* first;
  const Relation* last;
};
using Spans = std::vector<Span>;

// The relations of `p` in `parts` runs of spans, in order, the runs of
// about equal numbers of relations.
std::vector<Spans> split_relations(const RelationTable& p, std::size_t parts) {
  std::vector<Spans> runs(parts);
  const std::size_t total = p.size();
  std::size_t before = 0;  // the relations of the blocks before
  p.for_each_block([&](const Relation* first, const Relation* last) {
    const auto size = static_cast<std::size_t>(last - first);
    // Run t takes relations [total * t / parts, total * (t + 1) / parts).
    for (std::size_t t = 0; t < parts; ++t) {
      const std::size_t from = std::max(total * t / parts, before);
      const std::size_t to = std::min(total * (t + 1) / parts, before + size);
      if (from < to) runs[t].push_back({first + (from - before), first + (to - before)});
    }
    before += size;
  });
  return runs;
}

// Calls visit(r) for each relation r of `spans`, in order. The relations
// are read in order, their users anywhere in tables larger than the cache
// when n is large: the slots of a relation's users in `table` are
// prefetched (prefetch_for_write()) kAhead relations before it is visited,
// so that many trips to memory overlap, where the processor alone overlaps
// those of a few relations.
constexpr std::ptrdiff_t kAhead = 32;
template <typename Visit>
void for_each_relation_prefetching(std::int32_t n, const Spans& spans, const std::int32_t* table,
                                   Visit visit) {
  for (const Span& span : spans) {
    const Relation* const last = span.last;
    for (const Relation* r = span.first; r != last; ++r) {
      if (last - r > kAhead) {
        prefetch_for_write(table + slot(n, r[kAhead][0]));
        prefetch_for_write(table + slot(n, r[kAhead][1]));
      }
      visit(*r);
    }
  }
}

// unp[u - 1] += the friends of each user u of the relations `p` among n
// users. unp[n] may be prefetched, never written. `n` is a copy, apart
// from the counts it could alias.
void count_friends(std::int32_t n, const Spans& p, std::int32_t* unp) {
  for_each_relation_prefetching(n, p, unp, [&](const Relation& r) {
    if (in_one_to(n, r[0])) ++unp[index(r[0])];
    if (in_one_to(n, r[1])) ++unp[index(r[1])];
  });
}

// The bit of user index i in a set of users, 64 to a word.
bool in_set(const std::uint64_t* set, std::size_t i) { return (set[i / 64] >> (i % 64) & 1U) != 0; }

// Notes in `with_k` the users with index in [from, to) who have at least k
// friends, from their friend counts unp: the bit of index i is bit i % 64 of
// with_k[i / 64]. `from` is a multiple of 64, or `to` is.
void mark_with_k(std::int32_t k, const std::int32_t* unp, std::size_t from, std::size_t to,
                 std::uint64_t* with_k) {
  for (std::size_t i = from; i < to; ++i) {
    with_k[i / 64] |= std::uint64_t{unp[i] >= k ? 1U : 0U} << (i % 64);
  }
}

// f[u - 1] += the relations of each user u of `p` whose ends both have at
// least k friends, as `with_k` notes them (mark_with_k()); f[n] takes what
// is added for ends outside 1..n, who have no friends: fewer than k >= 1.
//
// The relations are read in the order entered, their users anywhere: the
// users with k friends are noted in a set of a bit each, 32 times smaller
// than unp, which the cache holds where it would not hold unp; the counts
// of f are prefetched, as in count_friends(). `n` is a copy, apart from the
// counts it could alias.
void count_qualifying(std::int32_t n, const Spans& p, std::int32_t* f,
                      const std::uint64_t* with_k) {
  for_each_relation_prefetching(n, p, f, [&](const Relation& r) {
    const std::size_t a = slot(n, r[0]);
    const std::size_t b = slot(n, r[1]);
    const std::int32_t both = in_set(with_k, a) && in_set(with_k, b) ? 1 : 0;
    f[a] += both;
    f[b] += both;
  });
}

// Counting by ranges of users. Where the count tables outgrow the cache,
// each count is a trip to memory, as the relations name users anywhere:
// the ends are first dealt into ranges of 2^kRangeBits users, 256 KiB of
// counts, which a core's cache holds, then counted range by range.
constexpr int kRangeBits = 16;

// The range of user index i.
std::size_t range_of(std::int32_t i) { return static_cast<std::size_t>(i) >> kRangeBits; }

// Adds one to table[i] for each user index i of the `count` at `ends`,
// dealt into ranges first; `start` has room for a range more than the
// table holds.
void count_by_ranges(std::int32_t* ends, std::size_t count, std::int32_t* table,
                     std::vector<std::size_t>& start) {
  deal_into_buckets(ends, count, start, range_of);
  // The ranges stand in increasing order.
  for (std::size_t i = 0; i < count; ++i) ++table[ends[i]];
}

// The ranges of a table of `users` users, and one more.
std::vector<std::size_t> range_starts(std::size_t users) {
  return std::vector<std::size_t>((users >> kRangeBits) + 2);
}

// Adds one to table[i] for each user index i of the `count` at `ends`,
// dealt into ranges in `dealt` first, which has room for them; `start`
// has room for a range more than the table holds.
void count_by_ranges(const std::int32_t* ends, std::size_t count, std::int32_t* dealt,
                     std::int32_t* table, std::vector<std::size_t>& start) {
  std::fill(start.begin(), start.end(), 0);
  for (std::size_t i = 0; i < count; ++i) ++start[range_of(ends[i]) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  for (std::size_t i = 0; i < count; ++i) dealt[start[range_of(ends[i])]++] = ends[i];
  // The ranges stand in increasing order.
  for (std::size_t i = 0; i < count; ++i) ++table[dealt[i]];
}

// unp[u - 1] += the friends of each user u of the relations `p` among n
// users, counted by ranges, chunk by chunk, in `scratch`: room for `users`
// + 1 ends, half of them a chunk, the other half where it is dealt; all
// zeros again when it is done.
void count_friends_by_ranges(std::int32_t n, const RelationTable& p, std::int32_t* unp,
                             std::int32_t* scratch) {
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  const std::size_t chunk = std::max<std::size_t>(users / 2, 1);
  std::int32_t* const ends = scratch;
  std::int32_t* const dealt = ends + chunk;
  std::vector<std::size_t> start = range_starts(users);
  std::size_t filled = 0;
  p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      for (const std::int32_t u : *r) {
        if (!in_one_to(n, u)) continue;
        ends[filled++] = u - 1;
        if (filled == chunk) {
          count_by_ranges(ends, filled, dealt, unp, start);
          filled = 0;
        }
      }
    }
  });
  count_by_ranges(ends, filled, dealt, unp, start);
  std::fill(scratch, scratch + users + 1, 0);
}

// f[u - 1] += the relations of each user u of `p` whose ends both have at
// least k friends, as `with_k` notes them (mark_with_k()), counted by
// ranges. The relations are gone when it is done: each block of them gives
// its memory back once its qualifying ends are taken.
void count_qualifying_by_ranges(std::int32_t n, RelationTable& p, std::int32_t* f,
                                const std::uint64_t* with_k) {
  GrowingBuffer<std::int32_t> ends;
  p.release_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      if (last - r > kAhead) {
        prefetch_for_write(with_k + slot(n, r[kAhead][0]) / 64);
        prefetch_for_write(with_k + slot(n, r[kAhead][1]) / 64);
      }
      const std::size_t a = slot(n, (*r)[0]);
      const std::size_t b = slot(n, (*r)[1]);
      if (in_set(with_k, a) && in_set(with_k, b)) {
        ends.push_back(static_cast<std::int32_t>(a));
        ends.push_back(static_cast<std::int32_t>(b));
      }
    }
  });
  std::vector<std::size_t> start = range_starts(static_cast<std::size_t>(std::max(n, 0)));
  count_by_ranges(ends.data(), ends.size(), f, start);
}

// The threads that count a network of `users` users and `relations`
// relations kept as tables, of `threads` at hand: each but the first holds
// a table of 4 bytes a user, together at most half what the relations take
// and 64 MiB whatever they take; and each counts 65536 relations at least,
// below which a thread costs more than it saves.
std::size_t threads_for_tables(std::size_t users, std::size_t relations, std::size_t threads) {
  constexpr std::size_t kFewest = std::size_t{1} << 16;
  constexpr std::size_t kAlways = std::size_t{64} << 20;
  const std::size_t table = 4 * (users + 1);
  const std::size_t room = std::max(4 * relations, kAlways);
  threads = std::min(threads, std::max<std::size_t>(relations / kFewest, 1));
  return std::max<std::size_t>(std::min(threads, room / table + 1), 1);
}

}  // namespace

bool counts_by_ranges(std::int32_t n) {
  return static_cast<std::size_t>(std::max(n, 0)) * 4 > kTablesInCache;
}

LargeVector<std::int32_t> count_in_tables(std::int32_t n, std::int32_t k, RelationTable& p,
                                          std::size_t threads, bool by_ranges) {
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  LargeVector<std::int32_t> tables(2 * users + 1, 0);
  std::int32_t* const unp = tables.data();
  std::int32_t* const f = tables.data() + users;
  if (by_ranges) {
    // f is the scratch for the friends until it counts.
    count_friends_by_ranges(n, p, unp, f);
    if (k >= 1) {
      LargeVector<std::uint64_t> with_k(users / 64 + 1, 0);
      mark_with_k(k, unp, 0, users, with_k.data());
      count_qualifying_by_ranges(n, p, f, with_k.data());
    }
    return tables;
  }
  threads = threads_for_tables(users, p.size(), threads);
  const std::vector<Spans> runs = split_relations(p, threads);
  std::vector<LargeVector<std::int32_t>> own(threads);
  // The table thread t counts into: his own, but the first thread's.
  const auto table_of = [&](std::size_t t, std::int32_t* first) {
    return t == 0 ? first : own[t].data();
  };
  // Adds the threads' own tables to `first`, and clears them.
  const auto add_up = [&](std::int32_t* first) {
    run_together(threads, [&](std::size_t t) {
      const std::size_t from = users * t / threads;
      const std::size_t to = users * (t + 1) / threads;
      for (std::size_t j = 1; j < threads; ++j) {
        std::int32_t* const counts = own[j].data();
        for (std::size_t i = from; i < to; ++i) first[i] += counts[i];
        std::fill(counts + from, counts + to, 0);
      }
    });
  };
  run_together(threads, [&](std::size_t t) {
    if (t != 0) own[t].assign(users + 1, 0);
    count_friends(n, runs[t], table_of(t, unp));
  });
  if (threads > 1) add_up(unp);
  if (k >= 1) {
    const std::size_t words = users / 64 + 1;
    LargeVector<std::uint64_t> with_k(words, 0);
    run_together(threads, [&](std::size_t t) {
      const std::size_t from = std::min(words * t / threads * 64, users);
      const std::size_t to = std::min(words * (t + 1) / threads * 64, users);
      mark_with_k(k, unp, from, to, with_k.data());
    });
    run_together(threads, [&](std::size_t t) {
      count_qualifying(n, runs[t], table_of(t, f), with_k.data());
    });
    if (threads > 1) add_up(f);
  }
  return tables;
}

}  // namespace prieteni
