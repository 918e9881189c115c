// The network as kept: the relation table, the ends grouped by user, and
// the way chosen.
#include "network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using prieteni::End;
using prieteni::GroupedEnds;
using prieteni::Relation;

TEST(RelationTable, KeepsEveryRelationInTheOrderEntered) {
  // Counts around the ends of the first blocks (512, then 4096 and 32768
  // more, then 262144 a block) and past a few of the largest.
  for (const std::size_t count :
       {0U, 1U, 511U, 512U, 513U, 4608U, 4609U, 37375U, 37376U, 37377U, 299520U, 600000U}) {
    SCOPED_TRACE(count);
    prieteni::RelationTable p;
    for (std::size_t h = 0; h < count; ++h) {
      const auto u = static_cast<std::int32_t>(h);
      p.push_back({u, -u});
    }
    EXPECT_EQ(p.size(), count);
    std::size_t h = 0;
    std::size_t wrong = 0;
    p.for_each_block([&](const Relation* first, const Relation* last) {
      for (const Relation* r = first; r != last; ++r, ++h) {
        const auto u = static_cast<std::int32_t>(h);
        if (*r != Relation{u, -u} && wrong++ == 0) {
          ADD_FAILURE() << "relation " << h << " is {" << (*r)[0] << ", " << (*r)[1] << "}";
        }
      }
    });
    EXPECT_EQ(h, count);
    EXPECT_EQ(wrong, 0U);
  }
}

// The ends in 1..n of the given relations.
GroupedEnds kept_as_ends(std::int32_t n, const std::vector<Relation>& relations) {
  GroupedEnds kept;
  for (const Relation& r : relations) prieteni::add(kept, n, r);
  return kept;
}

using UserAndRelation = std::pair<std::int32_t, std::size_t>;

// (user, relation) for each end, as group_by_user() leaves them on
// `threads` threads, with a scratch area of `scratch_ends` if given; the
// ends of each user are put in order of relation, which the grouping
// leaves open.
std::vector<UserAndRelation> grouped(GroupedEnds kept, std::size_t threads = 1,
                                     std::size_t scratch_ends = 0) {
  if (scratch_ends == 0) {
    prieteni::group_by_user(kept.ends.data(), kept.ends.size(), kept.highest, threads);
  } else {
    prieteni::TEST_group_by_user(kept.ends.data(), kept.ends.size(), kept.highest, threads,
                                 scratch_ends);
  }
  std::vector<UserAndRelation> seen;
  for (const End e : kept.ends) {
    // cppcheck-suppress useStlAlgorithm
    seen.emplace_back(prieteni::user_of(e), prieteni::relation_of(e));
  }
  for (auto first = seen.begin(); first != seen.end();) {
    const auto last = std::find_if(
        first, seen.end(), [&](const UserAndRelation& x) { return x.first != first->first; });
    std::sort(first, last);
    first = last;
  }
  return seen;
}

// The same, from a plain sort of the ends in 1..n.
std::vector<UserAndRelation> sorted_plainly(std::int32_t n,
                                            const std::vector<Relation>& relations) {
  std::vector<UserAndRelation> ends;
  for (std::size_t h = 0; h < relations.size(); ++h) {
    for (const std::int32_t u : relations[h]) {
      if (u >= 1 && u <= n) ends.emplace_back(u, h);
    }
  }
  std::sort(ends.begin(), ends.end());
  return ends;
}

TEST(GroupByUser, GroupsByUserInIncreasingOrder) {
  EXPECT_EQ(grouped(kept_as_ends(5, {{3, 1}, {5, 4}, {0, 3}, {-5, 9}, {6, 1}, {1, 3}})),
            (std::vector<UserAndRelation>{
                {1, 0}, {1, 4}, {1, 5}, {3, 0}, {3, 2}, {3, 5}, {4, 1}, {5, 1}}));
}

TEST(GroupByUser, EndsOutsideOneToNAreLeftOut) {
  const std::int32_t lowest = -2147483647 - 1;
  EXPECT_EQ(grouped(kept_as_ends(2147483647, {{lowest, 2147483647}, {0, -1}})),
            (std::vector<UserAndRelation>{{2147483647, 0}}));
  EXPECT_TRUE(grouped(kept_as_ends(0, {{1, 2}})).empty());
  EXPECT_TRUE(grouped(kept_as_ends(-3, {{1, 2}})).empty());
  EXPECT_TRUE(grouped(kept_as_ends(7, {})).empty());
}

TEST(GroupByUser, AsAPlainSortForEverySizeAndWidth) {
  // Up to 2^17 ends are sorted through a scratch area, in one to four
  // passes; more are first dealt into buckets in place, and a bucket still
  // too large is dealt again. Sizes around 2^17 ends, with n at and around
  // the powers of two where the number of passes or the digit width
  // changes, and users crowded into a few buckets.
  std::mt19937 random(7);
  const struct {
    std::int32_t n;
    std::int32_t relations;
    std::uint32_t spread;  // the users drawn from 1..spread, or from all of 1..n when 0
  } cases[] = {
      {1, 3000, 0},
      {2, 3000, 0},
      {100, 3000, 0},
      {2047, 3000, 0},
      {2048, 3000, 0},
      {2049, 3000, 0},
      {4194304, 3000, 0},
      {2147483647, 3000, 0},
      {5000000, 65536, 0},
      {5000000, 65537, 0},
      {5000000, 70003, 0},
      {2147483647, 200001, 0},
      {4194305, 140000, 0},
      {2147483647, 140000, 3},
      {2147483647, 140000, 5000},
      {300000, 300000, 2049},
      {2147483647, 2200000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " users, " + std::to_string(c.relations) + " relations");
    const auto n = static_cast<std::uint32_t>(c.n);
    const auto pick = [&]() -> std::int32_t {
      if (c.spread != 0) return static_cast<std::int32_t>(random() % c.spread + 1);
      // Ends crowd at both ends of 1..n and just outside it.
      const auto near = static_cast<std::int64_t>(random() % 5) - 1;
      const auto anywhere = static_cast<std::int64_t>(random() % n) + 1;
      const std::int64_t u = random() % 2 == 0 ? near : std::int64_t{c.n} - near;
      return static_cast<std::int32_t>(
          std::clamp<std::int64_t>(random() % 3 == 0 ? anywhere : u, -2, 2147483647));
    };
    std::vector<Relation> relations;
    for (std::int32_t h = 0; h < c.relations; ++h) relations.push_back({pick(), pick()});
    const std::vector<UserAndRelation> plainly = sorted_plainly(c.n, relations);
    EXPECT_EQ(grouped(kept_as_ends(c.n, relations)), plainly);
    EXPECT_EQ(grouped(kept_as_ends(c.n, relations), 3), plainly) << "three threads";
    // With a scratch area of 1024 ends, a thread for every 32768 ends: as
    // many as asked for, each sorting buckets through the scratch or
    // dealing them again.
    if (c.relations > 300000) continue;
    for (const std::size_t threads : {std::size_t{3}, std::size_t{16}}) {
      EXPECT_EQ(grouped(kept_as_ends(c.n, relations), threads, 1024), plainly)
          << threads << " threads, a small scratch area";
    }
  }
}

TEST(Storage, TablesWhileTheyTakeAtMost8MiBAboveTheGroupedEnds) {
  // Tables: 8 bytes a user and a relation; grouped ends: 17 a relation.
  const std::int32_t mib8_users = 1 << 20;
  const struct {
    std::int32_t n;
    std::int32_t m;
    prieteni::Storage way;
  } cases[] = {
      {100, 100, prieteni::Storage::kTables},
      {mib8_users, 0, prieteni::Storage::kTables},
      {mib8_users + 1, 0, prieteni::Storage::kGroupedEnds},
      {mib8_users + 9, 8, prieteni::Storage::kTables},
      {mib8_users + 10, 8, prieteni::Storage::kGroupedEnds},
      {mib8_users + 1125000, 1000000, prieteni::Storage::kTables},
      {mib8_users + 1125001, 1000000, prieteni::Storage::kGroupedEnds},
      {4000000, 1000000, prieteni::Storage::kGroupedEnds},
      {8388608, 134217728, prieteni::Storage::kTables},
      {2147483647, 2147483647, prieteni::Storage::kTables},
      {2147483647, 1907942285, prieteni::Storage::kGroupedEnds},
      {2147483647, 1907942286, prieteni::Storage::kTables},
      {0, 5, prieteni::Storage::kTables},
      {-7, 0, prieteni::Storage::kTables},
      {mib8_users + 1, -5, prieteni::Storage::kGroupedEnds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n) + ", m = " + std::to_string(c.m));
    EXPECT_EQ(prieteni::storage_for(c.n, c.m), c.way);
  }
}
TEST(GrowingBuffer, KeepsEveryValueAsItGrows) {
  // Doubling from 512 values: in plain memory, then on huge pages from
  // 65536 values of 8 bytes.
  for (const std::size_t count : {0U, 1U, 512U, 513U, 65536U, 65537U, 1000000U}) {
    SCOPED_TRACE(count);
    prieteni::GrowingBuffer<std::uint64_t> buffer;
    for (std::size_t i = 0; i < count; ++i) buffer.push_back(i * 0x9e3779b97f4a7c15U);
    EXPECT_EQ(buffer.size(), count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i) {
      wrong += buffer.begin()[i] == i * 0x9e3779b97f4a7c15U ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0U);
    const prieteni::GrowingBuffer<std::uint64_t> moved(std::move(buffer));
    EXPECT_EQ(moved.size(), count);
  }
}

TEST(ForEachUser, VisitsEveryRunWithItsLength) {
  GroupedEnds kept = kept_as_ends(1030, {{1025, 1028}, {1030, 1026}, {1026, 1027}, {1030, 1}});
  prieteni::group_by_user(kept.ends.data(), kept.ends.size(), kept.highest);
  std::vector<std::tuple<std::int32_t, long>> runs;
  prieteni::for_each_user(kept.ends.begin(), kept.ends.end(),
                          [&](std::int32_t u, const End* first, const End* last) {
                            runs.emplace_back(u, static_cast<long>(last - first));
                          });
  EXPECT_EQ(runs, (std::vector<std::tuple<std::int32_t, long>>{
                      {1, 1}, {1025, 1}, {1026, 2}, {1027, 1}, {1028, 1}, {1030, 2}}));
}

}  // namespace
