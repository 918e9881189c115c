// The two reports on a network.
#include "reports.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace prieteni {

namespace {

// Writes report a, the line break, then report b. for_each_counted(visit)
// calls visit(u, count) for users in increasing order, every user with
// friends among them; the users it skips are written as runs of zeros, so
// a large n costs output only. `listed` holds the users report b lists
// when k >= 1.
template <typename ForEachCounted>
void write_both(const Network& net, ForEachCounted for_each_counted,
                const std::vector<std::int32_t>& listed, Output& out) {
  out.text("a) ");
  std::int64_t next = 1;
  for_each_counted([&](std::int32_t u, std::int64_t count) {
    out.zeros(u - next);
    out.list_entry(count);
    next = std::int64_t{u} + 1;
  });
  out.zeros(std::int64_t{net.n} + 1 - next);

  out.text(kLineBreak);

  out.text("b) ");
  if (net.k <= 0) {
    // Every user qualifies: f >= 0 >= k, friends or not.
    for (std::int64_t u = 1; u <= net.n && !out.failed(); ++u) out.list_entry(u);
  } else {
    for (const std::int32_t u : listed) out.list_entry(u);
  }
  if (net.k <= 0 ? net.n <= 0 : listed.empty()) out.text("NU");
}

// Both reports for n >= 1: unp[u - 1] is the friend count of
// user u, f[u - 1] his number of relations whose ends both have k friends.
void write_by_tables(const Network& net, Output& out) {
  const auto index = [](std::int32_t u) { return static_cast<std::size_t>(u) - 1; };
  std::vector<std::int32_t> unp(static_cast<std::size_t>(net.n), 0);
  for (const Relation& r : net.p) {
    for (const std::int32_t u : r) {
      if (is_user(net, u)) ++unp[index(u)];
    }
  }
  std::vector<std::int32_t> listed;
  if (net.k >= 1) {
    // An end outside 1..n has no friends: fewer than k.
    std::vector<std::int32_t> f(unp.size(), 0);
    for (const Relation& r : net.p) {
      if (is_user(net, r[0]) && is_user(net, r[1]) && unp[index(r[0])] >= net.k &&
          unp[index(r[1])] >= net.k) {
        ++f[index(r[0])];
        ++f[index(r[1])];
      }
    }
    for (std::int32_t u = 1; u <= net.n; ++u) {
      if (f[index(u)] >= net.k) listed.push_back(u);
    }
  }
  write_both(
      net,
      [&](auto visit) {
        for (std::int32_t u = 1; u <= net.n; ++u) visit(u, unp[index(u)]);
      },
      listed, out);
}

// Both reports, from the ends grouped by user: a user's friend count is the
// length of his run of ends.
void write_by_grouped_ends(const Network& net, Output& out) {
  const std::vector<End> ends = ends_by_user(net);
  std::vector<std::int32_t> listed;
  if (net.k >= 1) {
    // For each relation, how many of its ends have at least k friends: it
    // qualifies when both do. A user with fewer than k friends has fewer
    // than k qualifying relations, and an end outside 1..n has no friends.
    std::vector<std::uint8_t> ends_with_k(net.p.size(), 0);
    for_each_user(ends, [&](std::int32_t, auto first, auto last) {
      if (last - first < net.k) return;
      for (auto e = first; e != last; ++e) ++ends_with_k[relation_of(*e)];
    });
    for_each_user(ends, [&](std::int32_t u, auto first, auto last) {
      if (last - first < net.k) return;
      std::int64_t f = 0;
      for (auto e = first; e != last; ++e) f += ends_with_k[relation_of(*e)] == 2 ? 1 : 0;
      if (f >= net.k) listed.push_back(u);
    });
  }
  write_both(
      net,
      [&](auto visit) {
        for_each_user(ends, [&](std::int32_t u, auto first, auto last) { visit(u, last - first); });
      },
      listed, out);
}

}  // namespace

void write_reports(const Network& net, Output& out, Counting counting) {
  if (counting == Counting::kByTables && net.n >= 1) {
    write_by_tables(net, out);
  } else {
    write_by_grouped_ends(net, out);
  }
}

void write_reports(const Network& net, Output& out) {
  // Tables take 8 bytes a user, the grouped ends 16 bytes a relation, and on
  // this project's machines fresh memory is what costs most (a page fault a
  // 4 KiB, about 3.6 ms a MiB). Tables win while they are not much larger
  // than the ends and stay within the cache: with a million relations and
  // k = 2, users numbered up to 100000 take 72 ms by tables against 135 ms
  // by grouped ends, up to 1048576 121 ms against 170 ms, up to 4000000
  // 219 ms against 174 ms.
  constexpr std::int64_t kMaxTableUsers = std::int64_t{1} << 21;
  const std::int64_t table_users =
      std::min(kMaxTableUsers, 2 * static_cast<std::int64_t>(net.p.size()) + 1024);
  write_reports(net, out, net.n <= table_users ? Counting::kByTables : Counting::kByGroupedEnds);
}

}  // namespace prieteni
