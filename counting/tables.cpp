// Counting a network stored as tables: by relations in order, on several
// threads, or by ranges of users.
#include "counting/tables.h"

#include <algorithm>
#include <vector>

#include "counting/ranges.h"
#include "counting/spans.h"
#include "network.h"
#include "platform/memory.h"
#include "platform/threads.h"
#include "storage/thread_shares.h"

namespace prieteni {

namespace {

// Calls visit(r) for each relation r of `spans`, in order, the slots of
// its users in `table` prefetched kPrefetchAhead relations before it.
template <typename Visit>
void for_each_relation_prefetching(std::int32_t n, const Spans& spans, const std::int32_t* table,
                                   Visit visit) {
  for (const Span& span : spans) {
    const Relation* const last = span.last;
    for (const Relation* r = span.first; r != last; ++r) {
      if (last - r > kPrefetchAhead) {
        prefetch_for_write(table + slot(n, r[kPrefetchAhead][0]));
        prefetch_for_write(table + slot(n, r[kPrefetchAhead][1]));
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

}  // namespace

bool counts_by_ranges(std::int32_t n) {
  return static_cast<std::size_t>(std::max(n, 0)) * 4 > kTablesInCache;
}

GrowingBuffer<std::int32_t> count_in_tables(std::int32_t n, std::int32_t k, RelationTable& p,
                                            std::size_t threads, bool by_ranges) {
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  threads = by_ranges ? threads_to_count_by_ranges(users, threads)
                      : threads_to_count_tables(users, p.size(), threads);
  // Cleared by the threads, each its share, which it is the first to touch.
  GrowingBuffer<std::int32_t> tables;
  tables.grow_for_overwrite(2 * users + 1);
  run_together(threads, [&](std::size_t t) {
    std::fill(tables.data() + tables.size() * t / threads,
              tables.data() + tables.size() * (t + 1) / threads, 0);
  });
  std::int32_t* const unp = tables.data();
  std::int32_t* const f = tables.data() + users;
  const std::vector<Spans> runs = split_relations(p, threads);
  const std::size_t words = users / 64 + 1;
  // Notes the users with k friends, each thread a share of the words.
  const auto users_with_k = [&](LargeVector<std::uint64_t>& with_k) {
    run_together(threads, [&](std::size_t t) {
      const std::size_t from = std::min(words * t / threads * 64, users);
      const std::size_t to = std::min(words * (t + 1) / threads * 64, users);
      mark_with_k(k, unp, from, to, with_k.data());
    });
  };
  if (by_ranges) {
    // f is the scratch for the friends until it counts.
    count_friends_by_ranges(n, runs, unp, f);
    if (!lists_everyone(k)) {
      LargeVector<std::uint64_t> with_k(words, 0);
      users_with_k(with_k);
      count_qualifying_by_ranges(n, p, f, with_k.data(), threads);
    }
    return tables;
  }
  std::vector<LargeVector<std::int32_t>> own(threads);
  // The table thread t counts into: `first` for thread 0, a table of its
  // own for every other.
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
  if (!lists_everyone(k)) {
    LargeVector<std::uint64_t> with_k(words, 0);
    users_with_k(with_k);
    run_together(threads, [&](std::size_t t) {
      count_qualifying(n, runs[t], table_of(t, f), with_k.data());
    });
    if (threads > 1) add_up(f);
  }
  return tables;
}

}  // namespace prieteni
