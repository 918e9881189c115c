// The two reports on a network.
#include "reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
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
  for (; count >= kRunZeros && !out.failed(); count -= kRunZeros) {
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
  char* const first = out.room(2 * kShortZeros + kMaxEntry);
  if (zeros > 0) std::memcpy(first, kZeros.data(), 2 * kShortZeros);
  char* const last = std::to_chars(first + 2 * zeros, first + Output::kMaxRoom, v).ptr;
  *last = ' ';
  out.commit(last + 1);
}

// Writes the reports in their order: report a, the line break that ends
// it, then report b. for_each_counted(visit) calls visit(u, count) for
// users in increasing order, every user with friends among them; the users
// it skips are written as runs of zeros, so a large n costs output only.
// for_each_listed(visit) calls visit(u) for the users report b lists when
// k >= 1, in increasing order. Neither takes memory.
template <typename ForEachCounted, typename ForEachListed>
void write_report_a_then_b(const Network& net, ForEachCounted for_each_counted,
                           ForEachListed for_each_listed, Output& out) {
  out.text("a) ");
  std::int64_t next = 1;
  for_each_counted([&](std::int32_t u, std::int64_t count) {
    write_zeros_then_entry(out, u - next, count);
    next = std::int64_t{u} + 1;
  });
  write_zeros(out, std::int64_t{net.n} + 1 - next);

  out.text(kLineBreak);

  out.text("b) ");
  bool listed = false;
  if (net.k <= 0) {
    // Every user qualifies: f >= 0 >= k, friends or not.
    for (std::int64_t u = 1; u <= net.n && !out.failed(); ++u) write_entry(out, u);
    listed = net.n >= 1;
  } else {
    for_each_listed([&](std::int32_t u) {
      write_entry(out, u);
      listed = true;
    });
  }
  if (!listed) out.text("NU");
}

// The index of user u in a table of users.
std::size_t index(std::int32_t u) { return static_cast<std::size_t>(u) - 1; }

// The slot of user u in a table of n users followed by a spare slot: his
// index for u in 1..n, the spare, n, otherwise.
std::size_t slot(std::int32_t n, std::int32_t u) {
  return in_one_to(n, u) ? index(u) : static_cast<std::size_t>(std::max(n, 0));
}

// Calls visit(r) for each relation r of `net`, in the order entered. The
// relations are read in order, their users anywhere in tables larger than
// the cache when n is large: the slots of a relation's users in `table` are
// asked for kAhead relations before it is visited, so that many trips to
// memory overlap, where the processor alone overlaps those of a few
// relations.
constexpr std::ptrdiff_t kAhead = 32;
template <typename Visit>
void for_each_relation_asking_ahead(const Network& net, const std::int32_t* table, Visit visit) {
  const std::int32_t n = net.n;
  net.p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      if (last - r > kAhead) {
        prefetch_for_write(table + slot(n, r[kAhead][0]));
        prefetch_for_write(table + slot(n, r[kAhead][1]));
      }
      visit(*r);
    }
  });
}

// unp[u - 1] += the friends of each user u of `net`. unp[n] may be asked
// for, never written.
void count_friends(const Network& net, std::int32_t* unp) {
  const std::int32_t n = net.n;  // held apart from the counts it could alias
  for_each_relation_asking_ahead(net, unp, [&](const Relation& r) {
    if (in_one_to(n, r[0])) ++unp[index(r[0])];
    if (in_one_to(n, r[1])) ++unp[index(r[1])];
  });
}

// The bit of user index i in a set of users, 64 to a word.
bool in_set(const std::uint64_t* set, std::size_t i) { return (set[i / 64] >> (i % 64) & 1U) != 0; }

// f[u - 1] += the relations of each user u of `net` whose ends both have at
// least k friends, from their friend counts unp; f[n] takes what is added
// for ends outside 1..n, who have no friends: fewer than k >= 1.
// `with_k` has room for n + 1 bits, all clear.
//
// The relations are read in the order entered, their users anywhere: the
// users with k friends are first noted in a set of a bit each, 32 times
// smaller than unp, which the cache holds where it would not hold unp; the
// counts of f are asked for ahead, as in count_friends().
void count_qualifying(const Network& net, const std::int32_t* unp, std::int32_t* f,
                      std::uint64_t* with_k) {
  // Held apart from the counts they could alias.
  const std::int32_t n = net.n;
  const std::int32_t k = net.k;
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  for (std::size_t i = 0; i < users; ++i) {
    with_k[i / 64] |= std::uint64_t{unp[i] >= k ? 1U : 0U} << (i % 64);
  }
  for_each_relation_asking_ahead(net, f, [&](const Relation& r) {
    const std::size_t a = slot(n, r[0]);
    const std::size_t b = slot(n, r[1]);
    const std::int32_t both = in_set(with_k, a) && in_set(with_k, b) ? 1 : 0;
    f[a] += both;
    f[b] += both;
  });
}

// Both reports, from two tables in one buffer: unp[u - 1] is the
// friend count of user u, f[u - 1] his number of relations whose ends both
// have at least k friends. One buffer of 8 bytes a user rather than two of
// 4: from 65536 users on, 512 KiB, it is placed on huge pages, with one
// page fault for every 262144 users, where two tables would stay in plain
// memory, with a fault for every 1024 users, up to 131072 users.
void write_by_tables(const Network& net, Output& out) {
  const auto users = static_cast<std::size_t>(std::max(net.n, 0));
  LargeVector<std::int32_t> tables(2 * users + 1, 0);
  std::int32_t* const unp = tables.data();
  std::int32_t* const f = tables.data() + users;
  LargeVector<std::uint64_t> with_k(net.k >= 1 ? users / 64 + 1 : 0, 0);
  count_friends(net, unp);
  if (net.k >= 1) count_qualifying(net, unp, f, with_k.data());
  write_report_a_then_b(
      net,
      [&](auto visit) {
        for (std::int32_t u = 1; u <= net.n; ++u) visit(u, unp[index(u)]);
      },
      [&](auto visit) {
        for (std::int32_t u = 1; u <= net.n; ++u) {
          if (f[index(u)] >= net.k) visit(u);
        }
      },
      out);
}

// Both reports, from the ends grouped by user: a user's friend count is the
// length of his run of ends.
void write_by_grouped_ends(Network& net, Output& out) {
  group_by_user(net);
  End* const ends = net.ends.data();
  End* const all = ends + net.ends.size();
  // For each relation, how many of its ends have at least k friends: it
  // qualifies when both do. A user with fewer than k friends has fewer than
  // k qualifying relations, and an end outside 1..n has no friends.
  LargeVector<std::uint8_t> ends_with_k_friends(net.k >= 1 ? net.relations : 0, 0);
  // While report a is written, the ends of the users with at least k
  // friends are counted there, and moved to the front, behind those read:
  // report b reads only them.
  End* kept = ends;
  write_report_a_then_b(
      net,
      [&](auto visit) {
        for_each_user(ends, all, [&](std::int32_t u, const End* first, const End* last) {
          visit(u, last - first);
          if (net.k < 1 || last - first < net.k) return;
          for (const End* e = first; e != last; ++e) {
            ++ends_with_k_friends[relation_of(*e)];
            *kept++ = *e;
          }
        });
      },
      [&](auto visit) {
        for_each_user(ends, kept, [&](std::int32_t u, const End* first, const End* last) {
          std::int64_t f = 0;
          for (const End* e = first; e != last; ++e) {
            f += ends_with_k_friends[relation_of(*e)] == 2 ? 1 : 0;
          }
          if (f >= net.k) visit(u);
        });
      },
      out);
}

}  // namespace

void write_reports(Network& net, Output& out) {
  if (net.counting == Counting::kByTables) {
    write_by_tables(net, out);
  } else {
    write_by_grouped_ends(net, out);
  }
}

}  // namespace prieteni
