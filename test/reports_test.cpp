// The report rules: friend counts, well-connected users, on small networks
// and on users far apart.
#include "reports.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "counting/tables.h"
#include "model.h"
#include "network.h"
#include "runner.h"
#include "same_bytes.h"
#include "storage/thread_shares.h"
#include "writing/output.h"

namespace {

using prieteni::Network;
using prieteni::Relation;
using prieteni::Storage;
using prieteni::Tally;
using prieteni_test::same_bytes;

// A network as entered, before it is kept one way or the other.
struct Entered {
  std::int32_t n;
  std::int32_t k;
  std::vector<Relation> relations;
};

Entered network(std::int32_t n, std::int32_t k, std::initializer_list<Relation> relations) {
  return {n, k, relations};
}

// The network `entered`, kept the given way.
Network stored(const Entered& entered, Storage way) {
  Network net(entered.n, entered.k, way);
  for (const Relation& r : entered.relations) net.add(r);
  return net;
}

// Both reports, with the network kept and counted the given way.
std::string reports_counting(const Entered& entered, Storage way) {
  return prieteni_test::reports_of(stored(entered, way));
}

// Whether tables are counted by ranges of users.
enum class RangeCounting {
  kBySize,  // where they outgrow the cache, as the program does
  kAlways,
  kNever,
};

// Both reports, with the network kept the given way and counted on
// `threads` threads, by ranges of users as `ranges` says.
std::string reports_stored(const Entered& entered, Storage way, std::size_t threads,
                           RangeCounting ranges) {
  const Tally counted =
      ranges == RangeCounting::kBySize
          ? prieteni::tally(stored(entered, way), threads)
          : prieteni::TEST_tally(stored(entered, way), threads, ranges == RangeCounting::kAlways);
  std::ostringstream text;
  prieteni::Output out(text);
  prieteni::write_report_a(counted, out);
  prieteni::write_report_b(counted, out);
  out.flush();
  return text.str();
}

// Both reports, with the network kept as tables and counted on `threads`
// threads, by ranges of users as `ranges` says.
std::string reports_in_tables(const Entered& entered, std::size_t threads, RangeCounting ranges) {
  return reports_stored(entered, Storage::kTables, threads, ranges);
}

// Both reports, as written; checks that they are the same whichever way the
// friends are counted.
std::string reports_alike_both_ways(const Entered& entered) {
  const std::string by_tables = reports_counting(entered, Storage::kTables);
  const std::string by_ends = reports_counting(entered, Storage::kGroupedEnds);
  EXPECT_TRUE(same_bytes(by_tables, by_ends)) << "counted by tables, then by grouped ends";
  return by_ends;
}

TEST(Reports, FriendCountsAndWellConnectedUsers) {
  const struct {
    const char* name;
    Entered net;
    const char* expected;
  } cases[] = {
      // Typical and empty networks.
      {"typical", network(4, 2, {{1, 2}, {2, 3}, {3, 1}, {3, 4}}), "a) 2 2 3 1 \r\nb) 1 2 3 "},
      {"no users", network(0, 0, {{1, 2}}), "a) \r\nb) NU"},
      {"negative number of users", network(-3, 1, {{1, 2}}), "a) \r\nb) NU"},
      {"k = 1 without relations", network(2, 1, {}), "a) 0 0 \r\nb) NU"},
      // At the threshold and one below it.
      {"every friend one short of k", network(4, 2, {{1, 2}, {2, 3}, {2, 4}}),
       "a) 1 3 1 1 \r\nb) NU"},
      {"nobody has k friends at both ends", network(4, 3, {{1, 2}, {2, 3}, {3, 1}, {3, 4}}),
       "a) 2 2 3 1 \r\nb) NU"},
      {"all four users at exactly k",
       network(4, 3, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}),
       "a) 3 3 3 3 \r\nb) 1 2 3 4 "},
      {"friends enough, qualifying relations too few",
       network(4, 3, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}), "a) 3 3 2 2 \r\nb) NU"},
      {"largest k", network(2, 2147483647, {{1, 2}}), "a) 1 1 \r\nb) NU"},
      // k <= 0: everyone, friends or not.
      {"k = 0 lists users without relations", network(3, 0, {{1, 2}}), "a) 1 1 0 \r\nb) 1 2 3 "},
      {"negative k lists everyone", network(2, -1, {}), "a) 0 0 \r\nb) 1 2 "},
      {"k = 0 lists the only user", network(1, 0, {}), "a) 0 \r\nb) 1 "},
      {"smallest k", network(2, -2147483647 - 1, {}), "a) 0 0 \r\nb) 1 2 "},
      // Repeated relations and ends outside 1..n.
      {"duplicated and reversed pairs count again", network(4, 3, {{1, 2}, {2, 1}, {1, 2}}),
       "a) 3 3 0 0 \r\nb) 1 2 "},
      {"end above n counts for the other end only", network(4, 1, {{2, 7}}),
       "a) 0 1 0 0 \r\nb) NU"},
      {"end above n has no friends", network(4, 1, {{2, 7}, {1, 3}}), "a) 1 1 1 0 \r\nb) 1 3 "},
      {"ends 0, negative and above 100 have no friends",
       network(3, 1, {{0, 1}, {-5, 2}, {1000, 3}, {1, 2}}), "a) 2 2 1 \r\nb) 1 2 "},
      {"32-bit limits as ends", network(2, 1, {{-2147483647 - 1, 1}, {2147483647, 2}}),
       "a) 1 1 \r\nb) NU"},
      {"end above n qualifies only when k <= 0", network(4, 0, {{2, 7}}),
       "a) 0 1 0 0 \r\nb) 1 2 3 4 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reports_alike_both_ways(c.net), c.expected);
  }
}

// Report a's line for the given relations, from a plain recount,
// independent of the program's tables.
std::string counts_line(int n, const std::vector<Relation>& relations) {
  std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
  for (const auto& [a, b] : relations) {
    if (a >= 1 && a <= n) ++count[static_cast<std::size_t>(a)];
    if (b >= 1 && b <= n) ++count[static_cast<std::size_t>(b)];
  }
  std::string line = "a) ";
  for (int u = 1; u <= n; ++u) line += std::to_string(count[static_cast<std::size_t>(u)]) + " ";
  return line;
}

TEST(Reports, RunsOfUsersWithoutFriends) {
  // Users without friends are written in runs of zeros: runs around the
  // length of the block they are copied in, and of the output's buffer,
  // which goes to the stream uncopied, and their neighbours.
  for (const int run :
       {0, 1, 2047, 2048, 2049, 4096, 4097, 32767, 32768, 32769, 65536 + 2049, 100000}) {
    SCOPED_TRACE(run);
    const int n = run + 2;
    EXPECT_EQ(reports_alike_both_ways(network(n, 1, {{1, n}})),
              counts_line(n, {{1, n}}) + "\r\nb) 1 " + std::to_string(n) + " ");
  }
}

TEST(Reports, UsersFarApart) {
  // Users far above the number of relations: most of report a is zeros.
  EXPECT_EQ(reports_alike_both_ways(network(5000, 2, {{4000, 4999}, {4999, 4000}, {4999, 1}})),
            counts_line(5000, {{4000, 4999}, {4999, 4000}, {4999, 1}}) + "\r\nb) 4000 4999 ");
  EXPECT_EQ(
      reports_alike_both_ways(network(1000000, 1, {{1, 1000000}, {5, 7}, {999999, 7}})),
      counts_line(1000000, {{1, 1000000}, {5, 7}, {999999, 7}}) + "\r\nb) 1 5 7 999999 1000000 ");
  // The last user, 1030, has three friends but only two qualifying
  // relations (with 1026, twice): he must not be listed.
  const std::vector<Relation> last_user_short = {{1025, 1028}, {1030, 1026}, {1026, 1027},
                                                 {1028, 1029}, {1025, 1028}, {1030, 1026},
                                                 {1026, 1029}, {1029, 1026}, {1027, 1030}};
  EXPECT_EQ(reports_alike_both_ways({1030, 3, last_user_short}),
            counts_line(1030, last_user_short) + "\r\nb) 1026 1029 ");
}

}  // namespace

namespace {

// The batch input for a network, for the model.
std::string as_input(const Entered& entered) {
  std::string input = std::to_string(entered.n) + " " + std::to_string(entered.relations.size()) +
                      " " + std::to_string(entered.k) + "\n";
  for (const auto& [a, b] : entered.relations) {
    input += std::to_string(a) + " " + std::to_string(b) + "\n";
  }
  return input;
}

TEST(Reports, AlikeBothWaysWhereTheChoiceChanges) {
  // Networks on both sides of each place where storage_for() turns from
  // tables to grouped ends, with users at 1, at n, just above n and in
  // between, checked against the model whichever way is chosen.
  const std::int32_t mib8_users = 1 << 20;  // 8 MiB of tables
  const struct {
    std::int32_t n;
    std::int32_t m;
    Storage chosen;
  } cases[] = {
      {mib8_users, 0, Storage::kTables},           {mib8_users + 1, 0, Storage::kGroupedEnds},
      {mib8_users + 9, 8, Storage::kTables},       {mib8_users + 10, 8, Storage::kGroupedEnds},
      {mib8_users + 1125, 1000, Storage::kTables}, {mib8_users + 1126, 1000, Storage::kGroupedEnds},
  };
  std::mt19937 random(11);
  for (const auto& c : cases) {
    for (const std::int32_t k : {0, 1, 2}) {
      SCOPED_TRACE("n = " + std::to_string(c.n) + ", m = " + std::to_string(c.m) +
                   ", k = " + std::to_string(k));
      ASSERT_EQ(prieteni::storage_for(c.n, c.m), c.chosen);
      const std::int32_t users[] = {1, 2, c.n / 2, c.n - 1, c.n, c.n + 1};
      Entered entered{c.n, k, {}};
      while (static_cast<std::int32_t>(entered.relations.size()) < c.m) {
        const std::int32_t a = users[random() % 6];
        const std::int32_t b = users[random() % 6];
        if (a != b) entered.relations.push_back({a, b});
      }
      const prieteni_test::Expected expected =
          prieteni_test::model(as_input(entered), c.n, /*batch=*/true);
      EXPECT_TRUE(same_bytes(reports_alike_both_ways(entered), expected.out));
    }
  }
}

TEST(Reports, GroupedEndsAlikeWhereverTheUsersCluster) {
  // Users in clusters of every density, with ends at the edges of blocks
  // of 65536 users and outside: range 0 dense, range 1 with a handful,
  // range 2 half as dense, range 3 with one end, ranges beyond empty but
  // the last, which holds n.
  const std::int32_t n = 5 * 65536 + 17;
  std::mt19937 random(29);
  const auto in_range = [&](std::int32_t r, std::int32_t span) {
    return r * 65536 + 1 + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(span));
  };
  for (const std::int32_t k : {0, 1, 2, 3}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    Entered entered{n, k, {}};
    const auto add = [&](std::int32_t a, std::int32_t b) {
      if (a != b) entered.relations.push_back({a, b});
    };
    for (int h = 0; h < 40000; ++h) add(in_range(0, 20000), in_range(0, 65536));
    for (int h = 0; h < 5; ++h) add(in_range(1, 65536), in_range(0, 3));
    for (int h = 0; h < 4096; ++h) add(in_range(2, 65536), in_range(2, 65536));
    add(65536, 65537);
    add(131072, 3 * 65536 + 1);
    add(n, 65536);
    add(n, n + 1);
    add(0, 2 * 65536 + 7);
    EXPECT_TRUE(same_bytes(reports_counting(entered, Storage::kGroupedEnds),
                           reports_counting(entered, Storage::kTables)));
  }
}

TEST(Reports, AlikeOnAnyNumberOfThreads) {
  // Enough relations for three threads to count them (kFewestToCount each),
  // among users few, many, and more than the relations, with ends outside
  // 1..n; the threads' own tables are added up by ranges of users that
  // split the users unevenly.
  std::mt19937 random(17);
  for (const std::int32_t n : {1000, 100003, 500000}) {
    for (const std::int32_t k : {0, 1, 3}) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
      std::vector<Relation> relations;
      while (relations.size() < 3 * prieteni::kFewestToCount + 77) {
        const auto pick = [&] {
          const auto r = static_cast<std::uint32_t>(random());
          // One end in 64 outside: 0, -1 or n + 1.
          if (r % 64 == 0) return static_cast<std::int32_t>(r % 3) - 1 + (r % 3 == 2 ? n : 0);
          return static_cast<std::int32_t>(r % static_cast<std::uint32_t>(n)) + 1;
        };
        const Relation r{pick(), pick()};
        if (r[0] != r[1]) relations.push_back(r);
      }
      const Entered entered{n, k, relations};
      const auto reports_on = [&](std::size_t threads) {
        return reports_in_tables(entered, threads, RangeCounting::kBySize);
      };
      const std::string one = reports_on(1);
      EXPECT_TRUE(same_bytes(reports_on(2), one)) << "two threads";
      EXPECT_TRUE(same_bytes(reports_on(3), one)) << "three threads";
      EXPECT_TRUE(same_bytes(reports_on(8), one)) << "eight threads, three of which count";
    }
  }
}

TEST(Reports, GroupedEndsAlikeOnAnyNumberOfThreads) {
  // Enough ends for three threads to group and count (kFewestToCount
  // each), among users far more than the relations, crowded at both ends
  // of 1..n, with ends outside it and users with many friends, whose runs
  // the threads' shares must not split.
  std::mt19937 random(23);
  const std::int32_t n = 4000000;
  for (const std::int32_t k : {0, 2}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    Entered entered{n, k, {}};
    while (entered.relations.size() < 2 * prieteni::kFewestToCount) {
      const auto pick = [&] {
        const auto r = static_cast<std::uint32_t>(random());
        if (r % 64 == 0) return static_cast<std::int32_t>(r % 3) - 1 + (r % 3 == 2 ? n : 0);
        if (r % 8 == 1) return static_cast<std::int32_t>(r / 8 % 50) + 1;
        if (r % 8 == 2) return n - static_cast<std::int32_t>(r / 8 % 50);
        return static_cast<std::int32_t>(r % static_cast<std::uint32_t>(n / 20)) + 1;
      };
      const Relation r{pick(), pick()};
      if (r[0] != r[1]) entered.relations.push_back(r);
    }
    const auto reports_on = [&](std::size_t threads) {
      return reports_stored(entered, Storage::kGroupedEnds, threads, RangeCounting::kBySize);
    };
    const std::string one = reports_counting(entered, Storage::kTables);
    EXPECT_TRUE(same_bytes(reports_on(1), one)) << "one thread";
    EXPECT_TRUE(same_bytes(reports_on(2), one)) << "two threads";
    EXPECT_TRUE(same_bytes(reports_on(3), one)) << "three threads";
    EXPECT_TRUE(same_bytes(reports_on(16), one)) << "sixteen threads, three of which count";
  }
}

TEST(Reports, RangesAlikeOverFullBlocksOfRelations) {
  // Relations that fill the table's blocks to their last one (512, 4096,
  // 32768 and 262144: a block of 2 MiB, a huge page whose end is the end
  // of its mapping): the counts prefetched ahead of a relation are never
  // looked for past the end of its block.
  Entered entered{70000, 1, {}};
  std::mt19937 random(4);
  for (std::size_t h = 0; h < 512 + 4096 + 32768 + 262144; ++h) {
    const auto a = static_cast<std::int32_t>(random() % 70000) + 1;
    entered.relations.push_back({a, a % 70000 + 1});
  }
  const std::string as_they_come = reports_in_tables(entered, 1, RangeCounting::kNever);
  for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
    EXPECT_TRUE(
        same_bytes(reports_in_tables(entered, threads, RangeCounting::kAlways), as_they_come))
        << threads << " threads";
  }
}

TEST(Reports, AlikeCountedByRangesOfUsersOrNot) {
  // Counted by ranges of 65536 users, or as the relations come: users below,
  // at and past the edges of the ranges, ends outside 1..n; then networks
  // on both sides of the size where the choice turns.
  const auto reports_by = [](const Entered& entered, RangeCounting ranges) {
    return reports_in_tables(entered, 1, ranges);
  };
  const std::int32_t turn = static_cast<std::int32_t>(prieteni::kTablesInCache / 4);
  EXPECT_FALSE(prieteni::counts_by_ranges(turn));
  EXPECT_TRUE(prieteni::counts_by_ranges(turn + 1));
  std::mt19937 random(19);
  for (const std::int32_t n : {1, 2, 3, 65535, 65536, 65537, 200000, turn, turn + 1}) {
    for (const std::int32_t k : {0, 1, 2}) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
      Entered entered{n, k, {}};
      const std::int32_t users[] = {1, 2, 65536, 65537, n / 2, n - 1, n, n + 1, 0, -7};
      for (int h = 0; h < 3000; ++h) {
        const auto pick = [&] {
          const auto r = static_cast<std::uint32_t>(random());
          return r % 2 == 0 ? users[r / 2 % 10]
                            : static_cast<std::int32_t>(r / 2 % static_cast<std::uint32_t>(n)) + 1;
        };
        const Relation r{pick(), pick()};
        if (r[0] != r[1]) entered.relations.push_back(r);
      }
      const std::string as_they_come = reports_by(entered, RangeCounting::kNever);
      EXPECT_TRUE(same_bytes(reports_by(entered, RangeCounting::kAlways), as_they_come));
      EXPECT_TRUE(same_bytes(reports_by(entered, RangeCounting::kBySize), as_they_come));
      // By ranges on threads, each with its share of the ends and ranges.
      for (const std::size_t threads : {std::size_t{2}, std::size_t{3}, std::size_t{8}}) {
        EXPECT_TRUE(
            same_bytes(reports_in_tables(entered, threads, RangeCounting::kAlways), as_they_come))
            << threads << " threads";
      }
      if (n <= 65537) {
        const prieteni_test::Expected expected =
            prieteni_test::model(as_input(entered), n, /*batch=*/true);
        EXPECT_TRUE(same_bytes(as_they_come, expected.out));
      }
    }
  }
}

}  // namespace

namespace {

// What a tally says, read back through its two views: each user's count
// (0 for those it skips) and the users report b lists.
struct Read {
  std::vector<std::int64_t> counts;  // counts[u - 1]
  std::vector<std::int32_t> listed;
};

Read read_back(const Tally& tally) {
  Read read;
  read.counts.assign(static_cast<std::size_t>(std::max(tally.n(), 0)), 0);
  std::int32_t last = 0;
  tally.for_each_counted([&](std::int32_t u, std::int64_t count) {
    EXPECT_GT(u, last) << "users out of order";
    last = u;
    read.counts[static_cast<std::size_t>(u) - 1] = count;
  });
  tally.for_each_listed([&](std::int32_t u) { read.listed.push_back(u); });
  return read;
}

// The same from a plain recount, written apart from the program: the
// rules as they are stated, a relation at a time.
Read recount(const Entered& entered) {
  Read read;
  const auto users = static_cast<std::size_t>(std::max(entered.n, 0));
  const auto in_range = [&](std::int32_t u) { return u >= 1 && u <= entered.n; };
  read.counts.assign(users, 0);
  for (const auto& [a, b] : entered.relations) {
    if (in_range(a)) ++read.counts[static_cast<std::size_t>(a) - 1];
    if (in_range(b)) ++read.counts[static_cast<std::size_t>(b) - 1];
  }
  const auto friends = [&](std::int32_t u) {
    return in_range(u) ? read.counts[static_cast<std::size_t>(u) - 1] : 0;
  };
  if (entered.k < 1) return read;  // report b then lists everyone, whatever the tally
  for (std::int32_t u = 1; u <= entered.n; ++u) {
    std::int64_t f = 0;
    for (const auto& [a, b] : entered.relations) {
      if ((a == u || b == u) && friends(a) >= entered.k && friends(b) >= entered.k) ++f;
    }
    if (f >= entered.k) read.listed.push_back(u);
  }
  return read;
}

TEST(Tally, CountsAndListsAsTheRulesSayBothWays) {
  std::mt19937 random(5);
  // Small networks of every shape the reports meet, then random ones, with
  // k around the counts they give.
  std::vector<Entered> networks = {
      network(4, 2, {{1, 2}, {2, 3}, {3, 1}, {3, 4}}),
      network(4, 2, {{1, 2}, {2, 3}, {2, 4}}),
      network(4, 3, {{1, 2}, {2, 1}, {1, 2}}),
      network(3, 1, {{0, 1}, {-5, 2}, {1000, 3}, {1, 2}}),
      network(2, 1, {{-2147483647 - 1, 1}, {2147483647, 2}}),
      network(5, 1, {}),
      network(0, 1, {{1, 2}}),
      network(-4, 2, {{1, 2}}),
  };
  for (int i = 0; i < 40; ++i) {
    const auto n = static_cast<std::int32_t>(random() % 60 + 1);
    Entered entered{n, static_cast<std::int32_t>(random() % 5), {}};
    const auto m = random() % 150;
    while (entered.relations.size() < m) {
      // Users mostly in 1..n, some just outside it.
      const auto a = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n + 2));
      const auto b = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n + 2));
      if (a != b) entered.relations.push_back({a, b});
    }
    networks.push_back(entered);
  }
  for (std::size_t i = 0; i < networks.size(); ++i) {
    const Entered& entered = networks[i];
    const Read expected = recount(entered);
    for (const Storage way : {Storage::kTables, Storage::kGroupedEnds}) {
      SCOPED_TRACE("network " + std::to_string(i) +
                   (way == Storage::kTables ? ", by tables" : ", by ends"));
      const Read read = read_back(prieteni::tally(stored(entered, way)));
      EXPECT_EQ(read.counts, expected.counts);
      if (entered.k >= 1) {
        EXPECT_EQ(read.listed, expected.listed);
      }
    }
  }
}

// A user with friends, as a tally from grouped ends keeps him.
struct Entry {
  std::int32_t u;
  std::uint64_t count;
  bool listed;
};

// The tally of n users whose users with friends are `entries`, in
// increasing order of user.
Tally tally_of(std::int32_t n, std::int32_t k, const std::vector<Entry>& entries) {
  Tally::Entries packed;
  // A GrowingBuffer has no iterator to insert through.
  // cppcheck-suppress useStlAlgorithm
  for (const Entry& e : entries) packed.push_back(prieteni::entry_of(e.u, e.count, e.listed));
  return {n, k, std::move(packed)};
}

// Report a, then report b, as written from `tally`.
std::string written(const Tally& tally) {
  std::ostringstream text;
  prieteni::Output out(text);
  prieteni::write_report_a(tally, out);
  prieteni::write_report_b(tally, out);
  out.flush();
  return text.str();
}

TEST(Tally, AnEntryHoldsEveryUserCountAndMark) {
  // A user of 31 bits, a count of 32, the mark of report b: each read back
  // as packed, the largest numbers too.
  const struct {
    std::int32_t u;
    std::uint64_t count;
  } cases[] = {{1, 1}, {1073741825, 1}, {2147483647, 4294967295U}, {1 << 30, 1U << 31}};
  for (const auto& c : cases) {
    for (const bool listed : {false, true}) {
      SCOPED_TRACE(std::to_string(c.u) + ", " + std::to_string(c.count) + ", " +
                   std::to_string(listed));
      const prieteni::Entry e = prieteni::entry_of(c.u, c.count, listed);
      EXPECT_EQ(prieteni::entry_user(e), c.u);
      EXPECT_EQ(prieteni::entry_count(e), static_cast<std::int64_t>(c.count));
      EXPECT_EQ(prieteni::entry_listed(e), listed);
    }
  }
}

TEST(Writers, TheTableListsUsersWithoutFriendsWhenKIsZero) {
  // A network of grouped ends (1100000 users, one relation): at k = 0
  // report b lists every user, those without friends too, and so does the
  // table, whichever way the network is stored.
  for (const Storage way : {Storage::kGroupedEnds, Storage::kTables}) {
    SCOPED_TRACE(way == Storage::kTables ? "tables" : "grouped ends");
    Network net(1100000, 0, way);
    net.add({1, 2});
    const Tally tallied = prieteni::tally(std::move(net));
    std::ostringstream text;
    prieteni::Output out(text);
    prieteni::write_table(tallied, out);
    out.flush();
    const std::string table = text.str();
    const std::string first_rows =
        "utilizator\tprieteni\traportul_b\n1\t1\t1\n2\t1\t1\n3\t0\t1\n4\t0\t1\n";
    EXPECT_EQ(table.substr(0, first_rows.size()), first_rows);
    EXPECT_EQ(table.substr(table.size() - 12), "1100000\t0\t1\n");
  }
}

TEST(Writers, WriteWhatATallySays) {
  const struct {
    const char* name;
    std::int32_t n;
    std::int32_t k;
    std::vector<Entry> entries;
    const char* expected;
  } cases[] = {
      {"no users", 0, 1, {}, "a) \r\nb) NU"},
      {"users without friends", 3, 1, {}, "a) 0 0 0 \r\nb) NU"},
      {"k = 0 lists everyone", 3, 0, {{2, 1, false}}, "a) 0 1 0 \r\nb) 1 2 3 "},
      {"first and last user", 4, 2, {{1, 2, true}, {4, 7, true}}, "a) 2 0 0 7 \r\nb) 1 4 "},
      {"counted, not listed", 2, 2, {{1, 5, false}, {2, 3, true}}, "a) 5 3 \r\nb) 2 "},
      {"largest count", 1, 1, {{1, 4294967295, true}}, "a) 4294967295 \r\nb) 1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(same_bytes(written(tally_of(c.n, c.k, c.entries)), c.expected));
  }
}

TEST(Writers, AnEntryWhereverTheOutputBufferEnds) {
  // An entry of the longest kind, after runs of zeros of every length up
  // to the short copy and past it, placed at every offset around the end
  // of the output buffer: it must be written whole, and nothing after the
  // buffer's end. Users without friends fill the buffer up to the place:
  // "a) ", then g zeros, then user g + 1 with one friend ("1 "), and for
  // odd places user g + 2 with ten ("10 ").
  constexpr std::int64_t kBuffer = prieteni::Output::kBufferSize;
  for (const std::int32_t zeros : {0, 1, 31, 32, 33}) {
    for (std::int64_t at = kBuffer - 90; at <= kBuffer + 4; ++at) {
      SCOPED_TRACE("zeros " + std::to_string(zeros) + ", entry at byte " + std::to_string(at));
      const bool odd = (at - 3) % 2 != 0;
      const auto gap = static_cast<std::int32_t>((at - 3 - 2 - (odd ? 3 : 0)) / 2);
      std::string expected = "a) ";
      for (std::int32_t z = 0; z < gap; ++z) expected += "0 ";
      std::vector<Entry> entries = {{gap + 1, 1, false}};
      expected += "1 ";
      std::int32_t u = gap + 2;
      if (odd) {
        entries.push_back({u++, 10, false});
        expected += "10 ";
      }
      for (std::int32_t z = 0; z < zeros; ++z) expected += "0 ";
      u += zeros;
      entries.push_back({u, 4294967295, true});
      expected += "4294967295 \r\nb) " + std::to_string(u) + " ";
      EXPECT_TRUE(same_bytes(written(tally_of(u, 1, entries)), expected));
    }
  }
}

TEST(UserNumbers, UpToTheLargest32BitNumberAndNoFurther) {
  // n = 2147483647: the last user is the largest 32-bit number, and the
  // loop must end there rather than wrap to negative numbers.
  std::vector<std::int32_t> seen;
  prieteni::for_each_user_number(2147483645, 2147483647, [&](std::int32_t u) {
    seen.push_back(u);
    if (seen.size() > 3) throw std::runtime_error("went past the last user");
  });
  EXPECT_EQ(seen, (std::vector<std::int32_t>{2147483645, 2147483646, 2147483647}));
  seen.clear();
  prieteni::for_each_user_number(1, 0, [&](std::int32_t u) { seen.push_back(u); });
  prieteni::for_each_user_number(1, -2147483647 - 1, [&](std::int32_t u) { seen.push_back(u); });
  EXPECT_TRUE(seen.empty());
}

}  // namespace
