// The friend tallies and both reports on small networks.
#include "reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "network.h"
#include "output.h"

namespace {

using prieteni::Network;
using prieteni::Output;
using prieteni::Relation;
using prieteni::RelationTable;
using prieteni::UserTally;

TEST(RelationTable, GivesBackEveryRelationAtEveryWidth) {
  // n from 1 bit to 31 bits an end; 300 relations cross many word borders.
  for (const std::int32_t n : {1, 2, 3, 100, 65535, 65536, 100000, 1 << 30, 2147483647}) {
    SCOPED_TRACE(n);
    RelationTable p(n);
    std::vector<Relation> expected;
    std::uint32_t seed = 12345;
    for (int h = 0; h < 300; ++h) {
      seed = seed * 1103515245U + 12345U;
      Relation r{static_cast<std::int32_t>(seed % static_cast<std::uint32_t>(n)) + 1,
                 static_cast<std::int32_t>(seed >> 7) % 7 == 0 ? n : 1};
      if (h % 10 == 3) r[1] = -5;  // outside 1..n: kept as 0
      if (h % 10 == 7) r[0] = n < 2147483647 ? n + 1 : 0;
      p.push_back(r);
      std::replace_if(
          r.begin(), r.end(), [n](std::int32_t end) { return end < 1 || end > n; }, 0);
      expected.push_back(r);
    }
    std::vector<Relation> seen;
    p.for_each([&](const Relation& r) { seen.push_back(r); });
    EXPECT_EQ(p.size(), expected.size());
    EXPECT_EQ(seen, expected);
  }
}

std::vector<std::pair<int, int>> listed(const UserTally& tally) {
  std::vector<std::pair<int, int>> seen;
  tally.for_each([&](std::int32_t u, std::int32_t count) { seen.emplace_back(u, count); });
  return seen;
}

TEST(UserTally, UsersEitherSideOfTheDenseTableCountAlike) {
  // Two relations and n = 2000: users up to 1024 are counted densely, the
  // others in the sorted list.
  UserTally t(2000, 2);
  t.add({1024, 1025});
  t.add({2000, 1025});
  t.seal();
  EXPECT_EQ(t.of(1024), 1);
  EXPECT_EQ(t.of(1025), 2);
  EXPECT_EQ(t.of(2000), 1);
  EXPECT_EQ(t.of(1023), 0);
  EXPECT_EQ(t.of(1026), 0);
  EXPECT_EQ(listed(t), (std::vector<std::pair<int, int>>{{1024, 1}, {1025, 2}, {2000, 1}}));
}

TEST(UserTally, EndsOutsideOneToNAreIgnored) {
  UserTally t(2000000000, 3);
  t.add({0, 1});
  t.add({-2147483647 - 1, 2147483647});
  t.add({2000000000, 2000000001});
  t.seal();
  for (const std::int32_t outside : {0, -1, -2147483647 - 1, 2000000001, 2147483647}) {
    EXPECT_EQ(t.of(outside), 0) << outside;
  }
  EXPECT_EQ(listed(t), (std::vector<std::pair<int, int>>{{1, 1}, {2000000000, 1}}));

  UserTally none(0, 1);
  none.add({1, 2});
  none.seal();
  EXPECT_EQ(none.of(1), 0);
  EXPECT_TRUE(listed(none).empty());
}

Network network(std::int32_t n, std::int32_t m, std::int32_t k,
                std::initializer_list<prieteni::Relation> relations) {
  Network net;
  net.n = n;
  net.m = m;
  net.k = k;
  net.p = prieteni::RelationTable(n);
  for (const auto& r : relations) net.p.push_back(r);
  return net;
}

std::string reports(const Network& net) {
  std::ostringstream text;
  Output out(text);
  UserTally unp(net.n, net.p.size());
  prieteni::report_friend_counts(net, unp, out);
  prieteni::report_well_connected(net, unp, out);
  out.flush();
  return text.str();
}

TEST(Reports, SmallNetworks) {
  const struct {
    const char* name;
    Network net;
    const char* expected;
  } cases[] = {
      {"typical", network(4, 4, 2, {{1, 2}, {2, 3}, {3, 1}, {3, 4}}), "a) 2 2 3 1 \r\nb) 1 2 3 "},
      {"every friend one short of k", network(4, 3, 2, {{1, 2}, {2, 3}, {2, 4}}),
       "a) 1 3 1 1 \r\nb) NU"},
      {"all four users at exactly k",
       network(4, 6, 3, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}),
       "a) 3 3 3 3 \r\nb) 1 2 3 4 "},
      {"friends enough, qualifying relations too few",
       network(4, 5, 3, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}), "a) 3 3 2 2 \r\nb) NU"},
      {"user without relations listed only when k <= 0", network(3, 1, 0, {{1, 2}}),
       "a) 1 1 0 \r\nb) 1 2 3 "},
      {"k = 1 without relations", network(2, 0, 1, {}), "a) 0 0 \r\nb) NU"},
      {"no users", network(0, 1, 0, {{1, 2}}), "a) \r\nb) NU"},
      {"duplicated pair qualifies twice", network(3, 3, 3, {{1, 2}, {2, 1}, {1, 2}}),
       "a) 3 3 0 \r\nb) 1 2 "},
      {"end above n has no friends", network(4, 2, 1, {{2, 7}, {1, 3}}), "a) 1 1 1 0 \r\nb) 1 3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reports(c.net), c.expected);
  }
}

TEST(Reports, UsersBeyondTheDenseTable) {
  const Network net = network(5000, 3, 2, {{4000, 4999}, {4999, 4000}, {4999, 1}});
  std::string zeros_2_to_3999;
  for (int u = 2; u <= 3999; ++u) zeros_2_to_3999 += "0 ";
  std::string zeros_4001_to_4998;
  for (int u = 4001; u <= 4998; ++u) zeros_4001_to_4998 += "0 ";
  EXPECT_EQ(reports(net),
            "a) 1 " + zeros_2_to_3999 + "2 " + zeros_4001_to_4998 + "3 0 " + "\r\nb) 4000 4999 ");
}

}  // namespace
