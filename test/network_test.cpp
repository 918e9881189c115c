// The relations grouped by user.
#include "network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using prieteni::End;
using prieteni::Network;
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
    for (const Relation& r : p) {
      const auto u = static_cast<std::int32_t>(h);
      if (r != Relation{u, -u}) {
        ADD_FAILURE() << "relation " << h << " is {" << r[0] << ", " << r[1] << "}";
        break;
      }
      ++h;
    }
    EXPECT_EQ(h, count);
  }
}

// (user, relation) for each end, in the order ends_by_user() gives them.
std::vector<std::pair<std::int32_t, std::size_t>> grouped(const Network& net) {
  std::vector<std::pair<std::int32_t, std::size_t>> seen;
  for (const End e : prieteni::ends_by_user(net)) {
    // cppcheck-suppress useStlAlgorithm
    seen.emplace_back(prieteni::user_of(e), prieteni::relation_of(e));
  }
  return seen;
}

// The same, from a plain stable sort of the ends in 1..n.
std::vector<std::pair<std::int32_t, std::size_t>> sorted_plainly(const Network& net) {
  std::vector<std::pair<std::int32_t, std::size_t>> ends;
  std::size_t h = 0;
  for (const Relation& r : net.p) {
    for (const std::int32_t u : r) {
      if (u >= 1 && u <= net.n) ends.emplace_back(u, h);
    }
    ++h;
  }
  std::stable_sort(ends.begin(), ends.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return ends;
}

TEST(EndsByUser, GroupsByUserKeepingTheOrderEntered) {
  const Network net{5, 1, {{3, 1}, {5, 4}, {0, 3}, {-5, 9}, {6, 1}, {1, 3}}};
  EXPECT_EQ(grouped(net), (std::vector<std::pair<std::int32_t, std::size_t>>{
                              {1, 0}, {1, 4}, {1, 5}, {3, 0}, {3, 2}, {3, 5}, {4, 1}, {5, 1}}));
}

TEST(EndsByUser, EndsOutsideOneToNAreLeftOut) {
  const std::int32_t lowest = -2147483647 - 1;
  EXPECT_EQ(grouped({2147483647, 1, {{lowest, 2147483647}, {0, -1}}}),
            (std::vector<std::pair<std::int32_t, std::size_t>>{{2147483647, 0}}));
  EXPECT_TRUE(grouped({0, 1, {{1, 2}}}).empty());
  EXPECT_TRUE(grouped({-3, 1, {{1, 2}}}).empty());
  EXPECT_TRUE(grouped({7, 1, {}}).empty());
}

TEST(EndsByUser, AsAPlainSortForEveryWidthOfUserNumbers) {
  // One to three passes of the sort, with n at and around the powers of two
  // where the number of passes or the digit width changes.
  std::mt19937 random(7);
  for (const std::int32_t n :
       {1, 2, 3, 100, 2047, 2048, 2049, 4194303, 4194304, 4194305, 2147483647}) {
    Network net{n, 1, {}};
    for (int h = 0; h < 3000; ++h) {
      // Ends crowd at both ends of 1..n and just outside it.
      const auto pick = [&]() -> std::int32_t {
        const auto near = static_cast<std::int64_t>(random() % 5) - 1;
        const auto anywhere =
            static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(n)) + 1;
        const std::int64_t u = random() % 2 == 0 ? near : std::int64_t{n} - near;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(random() % 3 == 0 ? anywhere : u, -2, 2147483647));
      };
      net.p.push_back({pick(), pick()});
    }
    SCOPED_TRACE(n);
    EXPECT_EQ(grouped(net), sorted_plainly(net));
  }
}

TEST(LargeMemory, TakenAndGivenBackAtEveryThreshold) {
  // Plain memory below kLargeBytes, huge pages from there: what is taken
  // one way is given back the same way, at the thresholds and around them.
  const std::size_t large = prieteni::kLargeBytes;
  const std::size_t huge = prieteni::kHugePage;
  for (const std::size_t bytes :
       {std::size_t{2}, large - 1, large, large + 1, huge - 1, huge, huge + 1, 3 * huge}) {
    SCOPED_TRACE(bytes);
    auto* const p = static_cast<unsigned char*>(prieteni::allocate_large(bytes));
    ASSERT_NE(p, nullptr);
    p[0] = 1;
    p[bytes - 1] = 2;
    EXPECT_EQ(p[0] + p[bytes - 1], 3);
    prieteni::free_large(p, bytes);
  }
}

TEST(ForEachUser, VisitsEveryRunWithItsLength) {
  const Network net{1030, 1, {{1025, 1028}, {1030, 1026}, {1026, 1027}, {1030, 1}}};
  std::vector<std::tuple<std::int32_t, long>> runs;
  prieteni::for_each_user(prieteni::ends_by_user(net), [&](std::int32_t u, auto first, auto last) {
    runs.emplace_back(u, static_cast<long>(last - first));
  });
  EXPECT_EQ(runs, (std::vector<std::tuple<std::int32_t, long>>{
                      {1, 1}, {1025, 1}, {1026, 2}, {1027, 1}, {1028, 1}, {1030, 2}}));
}

}  // namespace
