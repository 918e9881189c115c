// Counting a network in two readings: a relation table that sends its
// relations once it may keep no more, the friend counts of the first
// reading, report b's counts of the second, and a user with more friends
// than a count holds.
#include "counting/two_passes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "reading/reading.h"
#include "storage/buffers.h"
#include "writing/output.h"

namespace {

using prieteni::FriendCounts;
using prieteni::QualifyingCounts;
using prieteni::Relation;
using prieteni::RelationTable;

// The friend counts of users 1..n of `relations` as a person counts them.
std::vector<std::int32_t> counted_by_hand(const std::vector<Relation>& relations, std::int32_t n) {
  std::vector<std::int32_t> counts(static_cast<std::size_t>(n), 0);
  for (const Relation& r : relations) {
    for (const std::int32_t u : r) {
      if (u >= 1 && u <= n) ++counts[static_cast<std::size_t>(u) - 1];
    }
  }
  return counts;
}

TEST(TwoPasses, TheTableKeepsWhatFitsThenSendsEveryRelationOnce) {
  // Ends outside 1..n among them: 0, negative, past n.
  std::vector<Relation> relations;
  for (std::int32_t i = 0; i < 700000; ++i) relations.push_back({i % 1000 - 3, (i * 7) % 1013});
  for (const std::size_t most_held :
       {std::size_t{0}, std::size_t{4000}, std::size_t{300000}, std::size_t{1} << 30}) {
    SCOPED_TRACE(most_held);
    bool told = false;
    FriendCounts counts(most_held, [&told] { told = true; });
    RelationTable p;
    p.send_to(&counts);
    p.users_are(1000);
    // cppcheck-suppress useStlAlgorithm
    for (const Relation& r : relations) p.push_back(r);
    p.send_rest();
    EXPECT_EQ(p.size(), relations.size());
    // Kept while they fit; beyond, sent, and the reading told.
    const bool sent = most_held < relations.size();
    EXPECT_EQ(p.sends(), sent);
    EXPECT_EQ(told, sent);
    if (!sent) continue;
    const auto tables = counts.tables(1000);
    ASSERT_EQ(tables.size(), 2001U);
    const std::vector<std::int32_t> want = counted_by_hand(relations, 1000);
    EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 1000), want);
    EXPECT_EQ(std::vector<std::int32_t>(tables.begin() + 1000, tables.end()),
              std::vector<std::int32_t>(1001, 0));
  }
}

TEST(TwoPasses, TheCountsGrowWithTheHighestUserUnlessTheUsersAreGiven) {
  const std::vector<Relation> relations = {{1, 2}, {5, 2}, {2, 9}, {9, 40}};
  FriendCounts counts(0);
  counts.take(relations.data(), relations.data() + relations.size());
  // n read up to the highest; a larger n has users without friends.
  const auto tables = counts.tables(45);
  const std::vector<std::int32_t> want = counted_by_hand(relations, 45);
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 45), want);
  // Users given: an end past them is outside.
  FriendCounts given(0);
  given.users_are(5);
  given.take(relations.data(), relations.data() + relations.size());
  const auto five = given.tables(5);
  EXPECT_EQ(std::vector<std::int32_t>(five.begin(), five.begin() + 5),
            (std::vector<std::int32_t>{1, 3, 0, 0, 1}));
}

TEST(TwoPasses, AUserWithMoreFriendsThanTheMostIsNamed) {
  // The most a count holds is 2147483647; here, through the seam, 3.
  const std::vector<Relation> relations = {{4, 1}, {2, 4}, {4, 3}, {5, 6}, {4, 6}, {1, 2}};
  for (const std::size_t relations_read : {std::size_t{3}, std::size_t{4}, std::size_t{6}}) {
    SCOPED_TRACE(relations_read);
    FriendCounts counts(0, {}, 3);
    // In two blocks: the first alone cannot pass the most.
    const Relation* const first = relations.data();
    counts.take(first, first + 2);
    counts.take(first + 2, first + relations_read);
    if (relations_read < 5) {
      EXPECT_FALSE(counts.too_many());
      const auto tables = counts.tables(6);
      EXPECT_EQ(tables.begin()[3], 3);  // counted right up to the most
    } else {
      ASSERT_TRUE(counts.too_many());
      EXPECT_EQ(*counts.too_many(), 4);
    }
  }
}

TEST(TwoPasses, ASumOfTheRelationsTellsASecondReadingThatDiffers) {
  const auto sum = [](const std::vector<Relation>& relations) {
    prieteni::RelationSum total;
    total.add(relations.data(), relations.data() + relations.size());
    return total.value();
  };
  const std::uint64_t read = sum({{1, 2}, {3, 4}, {-5, 2147483647}});
  EXPECT_EQ(sum({{-5, 2147483647}, {1, 2}, {3, 4}}), read) << "in another order";
  EXPECT_NE(sum({{1, 2}, {3, 5}, {-5, 2147483647}}), read) << "a user changed";
  EXPECT_NE(sum({{2, 1}, {3, 4}, {-5, 2147483647}}), read) << "a relation turned round";
  EXPECT_NE(sum({{1, 2}, {3, 4}}), read) << "a relation fewer";
}

TEST(TwoPasses, TheSecondReadingCountsReportB) {
  // The typical network, k = 2: friends 2 2 3 1; relations 1-2, 2-3 and
  // 3-1 have both ends with 2 friends, 3-4 does not; 5 and 0 are outside.
  const std::vector<Relation> relations = {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {5, 1}, {0, 2}};
  FriendCounts counts(0);
  counts.users_are(4);
  counts.take(relations.data(), relations.data() + relations.size());
  auto tables = counts.tables(4);
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 4),
            (std::vector<std::int32_t>{3, 3, 3, 1}));
  QualifyingCounts qualifying(4, 2, tables);
  RelationTable again;
  again.send_to(&qualifying);
  // cppcheck-suppress useStlAlgorithm
  for (const Relation& r : relations) again.push_back(r);
  again.send_rest();
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin() + 4, tables.begin() + 8),
            (std::vector<std::int32_t>{2, 2, 2, 0}));
}

TEST(TwoPasses, AnEdgeListCountedAsReadHoldsMoreThanATableKeeps) {
  // Kept in a table, an edge list holds kMostRelations, 2147483647: one
  // more is refused. Counted as read, none is kept, and any number is
  // counted. Here, through the seam, a table of 5 and 12 pairs.
  std::string text;
  for (int i = 1; i <= 12; ++i)
    text += std::to_string(i % 4 + 1) + " " + std::to_string(i % 3 + 5) + "\n";
  prieteni::Options options;
  options.mode = prieteni::Mode::kEdges;
  options.k = 1;
  {
    std::istringstream in(text);
    prieteni::Output out;
    prieteni::TokenReader reader(in, out);
    const prieteni::EdgesRead kept = prieteni::read_edge_lines(reader, options, true, nullptr, 5);
    ASSERT_TRUE(kept.refusal);
    EXPECT_EQ(kept.refusal->kind, prieteni::Refusal::Kind::kTooManyRelations);
    EXPECT_EQ(kept.refusal->token.place.line, 6);
  }
  std::istringstream in(text);
  prieteni::Output out;
  prieteni::TokenReader reader(in, out);
  FriendCounts counts(0);
  prieteni::EdgesRead read = prieteni::read_edge_lines(reader, options, true, &counts, 5);
  EXPECT_TRUE(read.complete);
  EXPECT_FALSE(read.refusal);
  EXPECT_EQ(read.p.size(), 12U);
  read.p.send_rest();
  const auto tables = counts.tables(read.highest);
  // Users 1 to 4 three times each, 5 to 7 four times each.
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 7),
            (std::vector<std::int32_t>{3, 3, 3, 3, 4, 4, 4}));
}

// A text handed as one block, and again from its start after rewind(), as a
// file read twice is: the blocks' count of bytes handed goes on.
class TextReadTwice : public prieteni::BlockInput {
 public:
  explicit TextReadTwice(std::string text) : text_(std::move(text)) {}
  void rewind() {
    handed_ = false;
    setg(nullptr, nullptr, nullptr);
  }

 protected:
  int_type underflow() override {
    if (handed_) return traits_type::eof();
    handed_ = true;
    block_.assign(text_.size() + kPadding, '\0');
    std::memcpy(block_.data(), text_.data(), text_.size());
    setg(block_.data(), block_.data(), block_.data() + text_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::vector<char> block_;
  bool handed_ = false;
};

// The bytes a reader says it read.
struct Told final : prieteni::ReadMeter {
  std::int64_t bytes = 0;
  void bytes_read(std::int64_t read, bool /*drawing*/) override { bytes += read; }
};

TEST(TwoPasses, EachReadingTellsTheProgressItsOwnBytes) {
  // The second reading's reader starts where the first's blocks left off:
  // it tells what it reads, not the first reading's bytes again.
  TextReadTwice input("1 2\n2 3\n3 1\n");
  prieteni::Output out;
  for (int reading = 1; reading <= 2; ++reading) {
    SCOPED_TRACE(reading);
    Told told;
    prieteni::TokenReader reader(input, out);
    reader.report_to(told, true);
    std::int32_t value = 0;
    int numbers = 0;
    while (reader.read(value) == prieteni::Scan::kNumber) ++numbers;
    EXPECT_EQ(numbers, 6);
    EXPECT_EQ(told.bytes, 12);
    input.rewind();
  }
}

}  // namespace
