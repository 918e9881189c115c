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
// Copied in blocks of 2048 entries: report a for n = 200000000 and two
// relations takes a twelfth of the time it takes one entry at a time.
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
// `listed` holds the users report b lists when k >= 1.
template <typename ForEachCounted>
void write_report_a_then_b(const Network& net, ForEachCounted for_each_counted,
                           const LargeVector<std::int32_t>& listed, Output& out) {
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
  if (net.k <= 0) {
    // Every user qualifies: f >= 0 >= k, friends or not.
    for (std::int64_t u = 1; u <= net.n && !out.failed(); ++u) write_entry(out, u);
  } else {
    for (const std::int32_t u : listed) write_entry(out, u);
  }
  if (net.k <= 0 ? net.n <= 0 : listed.empty()) out.text("NU");
}

// Both reports for n >= 1: unp[u - 1] is the friend count of user u,
// f[u - 1] his number of relations whose ends both have at least k friends.
void write_by_tables(const Network& net, Output& out) {
  const auto index = [](std::int32_t u) { return static_cast<std::size_t>(u) - 1; };
  LargeVector<std::int32_t> unp(static_cast<std::size_t>(net.n), 0);
  net.p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      if (is_user(net, (*r)[0])) ++unp[index((*r)[0])];
      if (is_user(net, (*r)[1])) ++unp[index((*r)[1])];
    }
  });
  LargeVector<std::int32_t> listed;
  if (net.k >= 1) {
    // An end outside 1..n has no friends: fewer than k.
    LargeVector<std::int32_t> f(unp.size(), 0);
    net.p.for_each_block([&](const Relation* first, const Relation* last) {
      for (const Relation* r = first; r != last; ++r) {
        const std::int32_t a = (*r)[0];
        const std::int32_t b = (*r)[1];
        if (is_user(net, a) && is_user(net, b) && unp[index(a)] >= net.k &&
            unp[index(b)] >= net.k) {
          ++f[index(a)];
          ++f[index(b)];
        }
      }
    });
    for (std::int32_t u = 1; u <= net.n; ++u) {
      if (f[index(u)] >= net.k) listed.push_back(u);
    }
  }
  write_report_a_then_b(
      net,
      [&](auto visit) {
        for (std::int32_t u = 1; u <= net.n; ++u) visit(u, unp[index(u)]);
      },
      listed, out);
}

// Both reports, from the ends grouped by user: a user's friend count is the
// length of his run of ends.
void write_by_grouped_ends(const Network& net, Output& out) {
  const LargeVector<End> ends = ends_by_user(net);
  LargeVector<std::int32_t> listed;
  if (net.k >= 1) {
    // For each relation, how many of its ends have at least k friends: it
    // qualifies when both do. A user with fewer than k friends has fewer
    // than k qualifying relations, and an end outside 1..n has no friends.
    LargeVector<std::uint8_t> ends_with_k_friends(net.p.size(), 0);
    for_each_user(ends, [&](std::int32_t, auto first, auto last) {
      if (last - first < net.k) return;
      for (auto e = first; e != last; ++e) ++ends_with_k_friends[relation_of(*e)];
    });
    for_each_user(ends, [&](std::int32_t u, auto first, auto last) {
      if (last - first < net.k) return;
      std::int64_t f = 0;
      for (auto e = first; e != last; ++e) f += ends_with_k_friends[relation_of(*e)] == 2 ? 1 : 0;
      if (f >= net.k) listed.push_back(u);
    });
  }
  write_report_a_then_b(
      net,
      [&](auto visit) {
        for_each_user(ends, [&](std::int32_t u, auto first, auto last) { visit(u, last - first); });
      },
      listed, out);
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
  // win while they stay within the cache: with a million relations and
  // k = 2, they take 0.62 times the time of the grouped ends with users
  // numbered up to 100000, 0.72 up to 1048576, and 0.96 up to 4000000,
  // where they hold twice the ends' memory. Past 2^21 users, or far more
  // users than ends, the grouped ends keep memory following the relations.
  constexpr std::int64_t kMaxTableUsers = std::int64_t{1} << 21;
  const std::int64_t table_users =
      std::min(kMaxTableUsers, 2 * static_cast<std::int64_t>(net.p.size()) + 1024);
  write_reports_counting(net, out,
                         net.n <= table_users ? Counting::kByTables : Counting::kByGroupedEnds);
}

}  // namespace prieteni
