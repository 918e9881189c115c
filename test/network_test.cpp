// The relation table and the friend tallies.
#include "network.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using prieteni::Relation;
using prieteni::RelationTable;
using prieteni::UserTally;

RelationTable table(std::int32_t n, std::initializer_list<Relation> relations) {
  RelationTable p(n);
  // cppcheck-suppress useStlAlgorithm
  for (const Relation& r : relations) p.push_back(r);
  return p;
}

std::vector<Relation> rows(const RelationTable& p) {
  std::vector<Relation> seen;
  p.for_each([&](const Relation& r) { seen.push_back(r); });
  return seen;
}

// Every relation counts.
UserTally count_all(std::int32_t n, const RelationTable& p) {
  return UserTally(n, p, [](const Relation&) { return true; });
}

// The users the tally lists, with their tallies, in the order listed.
std::vector<std::pair<int, int>> tally_entries(const UserTally& tally) {
  std::vector<std::pair<int, int>> seen;
  tally.for_each([&](std::int32_t u, std::int32_t count) { seen.emplace_back(u, count); });
  return seen;
}

TEST(RelationTable, KeepsRelationsInOrderWithEndsOutsideOneToNAsZero) {
  const RelationTable p = table(5, {{1, 2}, {5, 4}, {0, 3}, {-5, 9}, {6, 1}, {2, 1}});
  EXPECT_EQ(p.size(), 6U);
  EXPECT_EQ(rows(p), (std::vector<Relation>{{1, 2}, {5, 4}, {0, 3}, {0, 0}, {0, 1}, {2, 1}}));
  EXPECT_EQ(rows(table(2147483647, {{-2147483647 - 1, 2147483647}})),
            (std::vector<Relation>{{0, 2147483647}}));
  EXPECT_EQ(rows(table(0, {{1, 2}})), (std::vector<Relation>{{0, 0}}));
}

TEST(UserTally, UsersEitherSideOfTheDenseTableCountAlike) {
  // Two relations and n = 2000: users up to 1024 are counted densely, the
  // others in the sorted list.
  const UserTally t = count_all(2000, table(2000, {{1024, 1025}, {2000, 1025}}));
  EXPECT_EQ(t.of(1024), 1);
  EXPECT_EQ(t.of(1025), 2);
  EXPECT_EQ(t.of(2000), 1);
  EXPECT_EQ(t.of(1023), 0);
  EXPECT_EQ(t.of(1026), 0);
  EXPECT_EQ(tally_entries(t), (std::vector<std::pair<int, int>>{{1024, 1}, {1025, 2}, {2000, 1}}));
}

TEST(UserTally, EndsOutsideOneToNAreIgnored) {
  const UserTally t = count_all(
      2000000000, table(2000000000, {{0, 1}, {-2147483647 - 1, 2147483647}, {2000000000, 7}}));
  for (const std::int32_t outside : {0, -1, -2147483647 - 1, 2000000001, 2147483647}) {
    EXPECT_EQ(t.of(outside), 0) << outside;
  }
  EXPECT_EQ(tally_entries(t), (std::vector<std::pair<int, int>>{{1, 1}, {7, 1}, {2000000000, 1}}));

  const UserTally none = count_all(0, table(0, {{1, 2}}));
  EXPECT_EQ(none.of(1), 0);
  EXPECT_TRUE(tally_entries(none).empty());
}

TEST(UserTally, CountsOnlyTheRelationsKept) {
  const RelationTable p = table(3000, {{1, 2}, {2, 3}, {2999, 3000}, {3000, 1}});
  const UserTally t = UserTally(3000, p, [](const Relation& r) { return r[0] != 2 && r[1] != 2; });
  EXPECT_EQ(tally_entries(t), (std::vector<std::pair<int, int>>{{1, 1}, {2999, 1}, {3000, 2}}));
}

}  // namespace
