// The two reports on a network.
#include "reports.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace prieteni {

namespace {

// Writes `v` in decimal followed by one blank: an entry of a number list.
void write_entry(Output& out, std::int64_t v) {
  out.number(v);
  out.text(" ");
}

// Writes `count` entries "0 " of a number list; nothing when count <= 0.
// Copied in blocks of 2048 entries, one copy where an entry at a time takes
// 2048 calls: report a of a large n with few relations is mostly zeros.
void write_zeros(Output& out, std::int64_t count) {
  static constexpr auto kRun = [] {
    std::array<char, 4096> run{};
    for (std::size_t i = 0; i < run.size(); i += 2) {
      run[i] = '0';
      run[i + 1] = ' ';
    }
    return run;
  }();
  constexpr std::int64_t kRunZeros = kRun.size() / 2;
  while (count > 0 && !out.failed()) {
    const std::int64_t now = std::min(count, kRunZeros);
    out.text(std::string_view(kRun.data(), static_cast<std::size_t>(2 * now)));
    count -= now;
  }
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
    write_zeros(out, u - next);
    write_entry(out, count);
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

// unp[u - 1] += the friends of each user u of `net`, n >= 1.
void count_friends(const Network& net, std::int32_t* unp) {
  const std::int32_t n = net.n;  // held apart from the counts it could alias
  net.p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      if (in_one_to(n, (*r)[0])) ++unp[index((*r)[0])];
      if (in_one_to(n, (*r)[1])) ++unp[index((*r)[1])];
    }
  });
}

// f[u - 1] += the relations of each user u of `net` whose ends both have at
// least k friends, from their friend counts unp; n >= 1. An end outside
// 1..n has no friends: fewer than k >= 1.
void count_qualifying(const Network& net, const std::int32_t* unp, std::int32_t* f) {
  // Held apart from the counts they could alias.
  const std::int32_t n = net.n;
  const std::int32_t k = net.k;
  net.p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      const std::int32_t a = (*r)[0];
      const std::int32_t b = (*r)[1];
      if (in_one_to(n, a) && in_one_to(n, b) && unp[index(a)] >= k && unp[index(b)] >= k) {
        ++f[index(a)];
        ++f[index(b)];
      }
    }
  });
}

// Both reports for n >= 1, from two tables in one buffer: unp[u - 1] is the
// friend count of user u, f[u - 1] his number of relations whose ends both
// have at least k friends. One buffer of 8 bytes a user rather than two of
// 4: from 65536 users on, 512 KiB, it is placed on huge pages, with one
// page fault for every 262144 users, where two tables would stay in plain
// memory, with a fault for every 1024 users, up to 131072 users.
void write_by_tables(const Network& net, Output& out) {
  const auto users = static_cast<std::size_t>(net.n);
  LargeVector<std::int32_t> tables(2 * users, 0);
  std::int32_t* const unp = tables.data();
  std::int32_t* const f = tables.data() + users;
  count_friends(net, unp);
  if (net.k >= 1) count_qualifying(net, unp, f);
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
void write_by_grouped_ends(const Network& net, Output& out) {
  const LargeVector<End> ends = ends_by_user(net);
  // For each relation, how many of its ends have at least k friends: it
  // qualifies when both do. A user with fewer than k friends has fewer than
  // k qualifying relations, and an end outside 1..n has no friends.
  LargeVector<std::uint8_t> ends_with_k_friends(net.k >= 1 ? net.p.size() : 0, 0);
  if (net.k >= 1) {
    for_each_user(ends, [&](std::int32_t, auto first, auto last) {
      if (last - first < net.k) return;
      for (auto e = first; e != last; ++e) ++ends_with_k_friends[relation_of(*e)];
    });
  }
  write_report_a_then_b(
      net,
      [&](auto visit) {
        for_each_user(ends, [&](std::int32_t u, auto first, auto last) { visit(u, last - first); });
      },
      [&](auto visit) {
        for_each_user(ends, [&](std::int32_t u, auto first, auto last) {
          if (last - first < net.k) return;
          std::int64_t f = 0;
          for (auto e = first; e != last; ++e) {
            f += ends_with_k_friends[relation_of(*e)] == 2 ? 1 : 0;
          }
          if (f >= net.k) visit(u);
        });
      },
      out);
}

}  // namespace

void write_reports_counting(const Network& net, Output& out, Counting counting) {
  if (counting == Counting::kByTables && net.n >= 1) {
    write_by_tables(net, out);
  } else {
    write_by_grouped_ends(net, out);
  }
}

void write_reports(const Network& net, Output& out) {
  // Tables take 8 bytes a user, the grouped ends 16 bytes a relation. Tables
  // count each end where it stands, where the grouped ends move and sort
  // it, and are faster while they stay close to the cache; at 4000000 users
  // and a million relations, 32 MiB of tables, their cache misses cost as
  // much as the sort, with more memory (bench/README.md). Hence the limit
  // of 2^21 users, 16 MiB of tables. With far more users than ends, the
  // grouped ends keep memory following the relations.
  constexpr std::int64_t kMaxTableUsers = std::int64_t{1} << 21;
  const std::int64_t table_users =
      std::min(kMaxTableUsers, 2 * static_cast<std::int64_t>(net.p.size()) + 1024);
  write_reports_counting(net, out,
                         net.n <= table_users ? Counting::kByTables : Counting::kByGroupedEnds);
}

}  // namespace prieteni
