// The two reports on a network: the tally, then the writers.
#include "reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

namespace prieteni {

namespace {

// Writes `v` in decimal followed by one blank: an entry of a number list.
void write_entry(Output& out, std::int64_t v) { out.number(v, ' '); }

// "0 0 0 ...": runs of zeros are copied from it.
constexpr std::array<char, 4096> zeros_run() {
  std::array<char, 4096> run{};
  for (std::size_t i = 0; i < run.size(); i += 2) {
    run[i] = '0';
    run[i + 1] = ' ';
  }
  return run;
}
constexpr std::array<char, 4096> kZeros = zeros_run();

// The most zeros written in one short copy: 32 entries, 64 bytes.
constexpr std::int64_t kShortZeros = 32;

// Writes `count` entries "0 " of a number list; nothing when count <= 0.
// Long runs are copied 2048 entries at a time, one copy where an entry at a
// time takes 2048 calls: report a of a large n with few relations is mostly
// zeros. The rest, 32 at a time in copies of a fixed size.
void write_zeros(Output& out, std::int64_t count) {
  constexpr std::int64_t kRunZeros = kZeros.size() / 2;
  for (; count >= kRunZeros; count -= kRunZeros) {
    // After a failed write, nothing more is written.
    if (out.failed()) return;
    out.text(std::string_view(kZeros.data(), kZeros.size()));
  }
  for (; count > 0; count -= kShortZeros) {
    char* const first = out.room(2 * kShortZeros);
    std::memcpy(first, kZeros.data(), 2 * kShortZeros);
    out.commit(first + 2 * std::min(count, kShortZeros));
  }
}

// Writes `zeros` entries "0 ", then the entry `v`. Between users far apart
// in report a, a few dozen zeros and a small count are the most common:
// then one short copy, which the count then overwrites.
void write_zeros_then_entry(Output& out, std::int64_t zeros, std::int64_t v) {
  if (zeros < 0 || zeros > kShortZeros) {
    write_zeros(out, zeros);
    zeros = 0;
  }
  constexpr std::size_t kMaxEntry = 21;  // a sign, 19 digits and a blank
  constexpr std::size_t kRoom = 2 * kShortZeros + kMaxEntry;
  char* const first = out.room(kRoom);
  if (zeros > 0) std::memcpy(first, kZeros.data(), 2 * kShortZeros);
  // Cannot fail: the room holds 32 zeros and the longest entry.
  char* const last = std::to_chars(first + 2 * zeros, first + kRoom - 1, v).ptr;
  *last = ' ';
  out.commit(last + 1);
}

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

// The tallies of a network kept as tables: unp[u - 1] is the friend
// count of user u, f[u - 1] his number of relations whose ends both have at
// least k friends. One buffer of 8 bytes a user rather than two of 4: from
// 65536 users on, 512 KiB, it is placed on huge pages, with one page fault
// for every 262144 users, where two tables would stay in plain memory, with
// a fault for every 1024 users, up to 131072 users.
//
// On several threads, each counts a run of the relations: the first into
// the tables, each other into a table of its own, 4 bytes a user, which are
// then added to the tables a range of users on each thread.
LargeVector<std::int32_t> count_in_tables(Network& net, std::size_t threads, bool by_ranges) {
  const auto users = static_cast<std::size_t>(std::max(net.n(), 0));
  auto& p = std::get<RelationTable>(net.kept());
  LargeVector<std::int32_t> tables(2 * users + 1, 0);
  std::int32_t* const unp = tables.data();
  std::int32_t* const f = tables.data() + users;
  if (by_ranges) {
    // f is the scratch for the friends until it counts.
    count_friends_by_ranges(net.n(), p, unp, f);
    if (net.k() >= 1) {
      LargeVector<std::uint64_t> with_k(users / 64 + 1, 0);
      mark_with_k(net.k(), unp, 0, users, with_k.data());
      count_qualifying_by_ranges(net.n(), p, f, with_k.data());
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
    count_friends(net.n(), runs[t], table_of(t, unp));
  });
  if (threads > 1) add_up(unp);
  if (net.k() >= 1) {
    const std::size_t words = users / 64 + 1;
    LargeVector<std::uint64_t> with_k(words, 0);
    run_together(threads, [&](std::size_t t) {
      const std::size_t from = std::min(words * t / threads * 64, users);
      const std::size_t to = std::min(words * (t + 1) / threads * 64, users);
      mark_with_k(net.k(), unp, from, to, with_k.data());
    });
    run_together(threads, [&](std::size_t t) {
      count_qualifying(net.n(), runs[t], table_of(t, f), with_k.data());
    });
    if (threads > 1) add_up(f);
  }
  return tables;
}

// Turns the grouped ends, in place, into one entry for each user with
// friends: a user's friend count is the length of his run of ends.
// Returns what the entries take of `ends`.
template <typename Pack>
std::size_t count_grouped_ends(GroupedEnds& kept, std::int32_t k, Pack pack) {
  group_by_user(kept);
  End* const ends = kept.ends.data();
  End* const all = ends + kept.ends.size();
  if (k < 1) {
    // Report b lists everyone: the entries are the counts alone.
    std::size_t entries = 0;
    for_each_user(ends, all, [&](std::int32_t u, const End* first, const End* last) {
      ends[entries++] = pack(u, static_cast<std::uint64_t>(last - first), false);
    });
    return entries;
  }
  // For each relation, how many of its ends have at least k friends: it
  // qualifies when both do. A user with fewer than k friends has fewer than
  // k qualifying relations, and an end outside 1..n has no friends.
  LargeVector<std::uint8_t> ends_counted_with_k(kept.relations, 0);
  // A user with fewer than k friends is not listed: his entry takes the
  // place of his first end at once, marked by a bit no end has (relation
  // indices and counts are below 2^31), and the next pass skips his run by
  // its count rather than reading it again. Of the spread networks' users,
  // three quarters.
  constexpr std::uint64_t kFinal = std::uint64_t{1} << 31;
  for_each_user(ends, all, [&](std::int32_t u, End* first, const End* last) {
    const auto count = static_cast<std::uint64_t>(last - first);
    if (count < static_cast<std::uint64_t>(k)) {
      *first = pack(u, count, false) | kFinal;
      return;
    }
    for (const End* e = first; e != last; ++e) ++ends_counted_with_k[relation_of(*e)];
  });
  // Each user's entry takes the place of his first end or of one before it,
  // once his ends are read.
  std::size_t entries = 0;
  for (End* first = ends; first != all;) {
    if ((*first & kFinal) != 0) {
      const End entry = *first & ~kFinal;
      first += entry & 0x7fffffffU;
      ends[entries++] = entry;
      continue;
    }
    End* const last = run_end(first, all);
    std::int64_t f = 0;
    for (const End* e = first; e != last; ++e)
      f += ends_counted_with_k[relation_of(*e)] == 2 ? 1 : 0;
    ends[entries++] = pack(user_of(*first), static_cast<std::uint64_t>(last - first), f >= k);
    first = last;
  }
  return entries;
}

}  // namespace

Tally::Tally(std::int32_t n, std::int32_t k, const std::vector<Entry>& entries)
    : Tally(n, k, Entries()) {
  auto& kept = std::get<Entries>(kept_);
  for (const Entry& e : entries) {
    // A GrowingBuffer has no iterator to insert through.
    // cppcheck-suppress useStlAlgorithm
    kept.push_back(entry(e.u, static_cast<std::uint64_t>(e.count), e.listed));
  }
}

bool counts_by_ranges(std::int32_t n) {
  return static_cast<std::size_t>(std::max(n, 0)) * 4 > kTablesInCache;
}

Tally tally(Network net, std::size_t threads, RangeCounting ranges) {
  if (net.counting() == Counting::kByTables) {
    const bool by_ranges = ranges == RangeCounting::kBySize ? counts_by_ranges(net.n())
                                                            : ranges == RangeCounting::kAlways;
    return {net.n(), net.k(), count_in_tables(net, threads, by_ranges)};
  }
  auto& kept = std::get<GroupedEnds>(net.kept());
  // A lambda, which the compiler inlines where a pointer to the function
  // would be called for every user.
  const std::size_t entries =
      count_grouped_ends(kept, net.k(), [](std::int32_t u, std::uint64_t count, bool listed) {
        return Tally::entry(u, count, listed);
      });
  kept.ends.truncate(entries);
  return {net.n(), net.k(), std::move(kept.ends)};
}

void write_report_a(const Tally& tally, Output& out) {
  out.text("a) ");
  // The users it skips are written as runs of zeros, so a large n costs
  // output only.
  std::int64_t next = 1;
  tally.for_each_counted([&](std::int32_t u, std::int64_t count) {
    write_zeros_then_entry(out, u - next, count);
    next = std::int64_t{u} + 1;
  });
  write_zeros(out, std::int64_t{tally.n()} + 1 - next);
}

void write_report_b(const Tally& tally, Output& out, std::int32_t first_user) {
  out.text(kLineBreak);
  out.text("b) ");
  const std::int64_t shift = std::int64_t{first_user} - 1;
  bool listed = false;
  if (tally.k() <= 0) {
    // Every user qualifies: f >= 0 >= k, friends or not.
    for (std::int64_t u = 1; u <= tally.n() && !out.failed(); ++u) write_entry(out, u + shift);
    listed = tally.n() >= 1;
  } else {
    tally.for_each_listed([&](std::int32_t u) {
      write_entry(out, u + shift);
      listed = true;
    });
  }
  if (!listed) out.text("NU");
}

void write_table(const Tally& tally, Output& out, std::int32_t first_user) {
  out.text("utilizator\tprieteni\traportul_b\n");
  const std::int64_t shift = std::int64_t{first_user} - 1;
  const auto row = [&](std::int64_t u, std::int64_t count, bool listed) {
    out.number(u + shift, '\t');
    out.number(count, '\t');
    out.text(listed ? "1\n" : "0\n");
  };
  // The users it skips have no friends, and are listed only when k <= 0.
  const bool everyone = tally.k() <= 0;
  std::int64_t next = 1;
  const auto rows_without_friends = [&](std::int64_t to) {
    for (; next < to && !out.failed(); ++next) row(next, 0, everyone);
  };
  tally.for_each_row([&](std::int32_t u, std::int64_t count, bool listed) {
    rows_without_friends(u);
    row(u, count, listed);
    next = std::int64_t{u} + 1;
  });
  rows_without_friends(std::int64_t{tally.n()} + 1);
}

void write_reports(Network net, Output& out) {
  const Tally counted = tally(std::move(net));
  write_report_a(counted, out);
  write_report_b(counted, out);
}

}  // namespace prieteni
