// A network read twice: a destination that holds its relations while they
// fit, then counts every one once; the friend counts of the first reading,
// report b's counts of the second; a user with more friends than a count
// holds; and a file that reads otherwise the second time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "counting/destination.h"
#include "reading/edge_list.h"
#include "reading/reading.h"
#include "reading/source.h"
#include "runner.h"
#include "storage/buffers.h"
#include "twice/counts.h"
#include "twice/read_twice.h"

namespace {

using prieteni::Destination;
using prieteni::FriendCounts;
using prieteni::QualifyingCounts;
using prieteni::Relation;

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

// What a reader tells its meter: the bytes it read, and which of two
// readings it is on.
struct Told final : prieteni::ReadMeter {
  std::int64_t bytes = 0;
  std::vector<int> readings;
  void bytes_read(std::int64_t read, bool /*drawing*/) override { bytes += read; }
  void reading_of_two(int which) override { readings.push_back(which); }
  void sorting_pairs() override {}
};

// Counts `relations` among n users into `counts`, as read.
void count_all(FriendCounts& counts, const std::vector<Relation>& relations, std::int32_t n) {
  counts.users_are(n);
  counts.count(relations.data(), relations.data() + relations.size());
}

TEST(Destination, HoldsWhatFitsThenCountsEveryRelationOnce) {
  // Ends outside 1..n among them: 0, negative, past n.
  std::vector<Relation> relations;
  for (std::int32_t i = 0; i < 700000; ++i) relations.push_back({i % 1000 - 3, (i * 7) % 1013});
  for (const std::size_t most_held :
       {std::size_t{0}, std::size_t{4000}, std::size_t{300000}, std::size_t{1} << 30}) {
    SCOPED_TRACE(most_held);
    Told told;
    FriendCounts counts(&told);
    Destination destination(counts, most_held);
    destination.users_are(1000);
    // cppcheck-suppress useStlAlgorithm
    for (const Relation& r : relations) destination.push_back(r);
    EXPECT_EQ(destination.size(), relations.size());
    // Held while they fit; beyond, counted, and the reading told once.
    const bool counting = most_held < relations.size();
    EXPECT_EQ(destination.counts(), counting);
    EXPECT_EQ(destination.counts_from_the_first(), most_held == 0);
    EXPECT_EQ(told.readings, counting ? std::vector<int>{1} : std::vector<int>{});
    if (!counting) {
      EXPECT_EQ(destination.take_held().size(), relations.size());
      continue;
    }
    destination.finish();
    EXPECT_EQ(destination.size(), relations.size());
    const auto tables = counts.tables(1000);
    ASSERT_EQ(tables.size(), 2001U);
    const std::vector<std::int32_t> want = counted_by_hand(relations, 1000);
    EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 1000), want);
    EXPECT_EQ(std::vector<std::int32_t>(tables.begin() + 1000, tables.end()),
              std::vector<std::int32_t>(1001, 0));
  }
}

TEST(FriendCounts, GrowWithTheHighestUserUnlessTheUsersAreGiven) {
  const std::vector<Relation> relations = {{1, 2}, {5, 2}, {2, 9}, {9, 40}};
  // n read up to the highest; a larger n has users without friends.
  FriendCounts any;
  count_all(any, relations, 2147483647);
  const auto tables = any.tables(45);
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 45),
            counted_by_hand(relations, 45));
  // Users given: an end past them is outside.
  FriendCounts given;
  count_all(given, relations, 5);
  const auto five = given.tables(5);
  EXPECT_EQ(std::vector<std::int32_t>(five.begin(), five.begin() + 5),
            (std::vector<std::int32_t>{1, 3, 0, 0, 1}));
}

TEST(FriendCounts, AUserWithMoreFriendsThanTheMostIsNamed) {
  // The most a count holds is 2147483647; here, through the seam, 3.
  const std::vector<Relation> relations = {{4, 1}, {2, 4}, {4, 3}, {5, 6}, {4, 6}, {1, 2}};
  FriendCounts::TEST_most_friends(3);
  for (const std::size_t relations_read : {std::size_t{3}, std::size_t{4}, std::size_t{6}}) {
    SCOPED_TRACE(relations_read);
    FriendCounts counts;
    // In two blocks: the first alone cannot pass the most.
    const Relation* const first = relations.data();
    counts.count(first, first + 2);
    counts.count(first + 2, first + relations_read);
    if (relations_read < 5) {
      EXPECT_FALSE(counts.too_many());
      const auto tables = counts.tables(6);
      EXPECT_EQ(tables.begin()[3], 3);  // counted right up to the most
    } else {
      ASSERT_TRUE(counts.too_many());
      EXPECT_EQ(*counts.too_many(), 4);
    }
  }
  FriendCounts::TEST_most_friends(0);
}

TEST(FriendCounts, WhatWasSeenTellsASecondReadingThatDiffers) {
  const auto seen = [](const std::vector<Relation>& relations, std::int32_t users = 9) {
    prieteni::RelationsSeen what;
    what.users_are(users);
    what.add(relations.data(), relations.data() + relations.size());
    return what;
  };
  const prieteni::RelationsSeen read = seen({{1, 2}, {3, 4}, {-5, 2147483647}});
  EXPECT_EQ(seen({{-5, 2147483647}, {1, 2}, {3, 4}}), read) << "in another order";
  EXPECT_NE(seen({{1, 2}, {3, 5}, {-5, 2147483647}}), read) << "a user changed";
  EXPECT_NE(seen({{2, 1}, {3, 4}, {-5, 2147483647}}), read) << "a relation turned round";
  EXPECT_NE(seen({{1, 4}, {3, 2}, {-5, 2147483647}}), read) << "users swapped, their sums kept";
  EXPECT_NE(seen({{1, 2}, {3, 4}}), read) << "a relation fewer";
  EXPECT_NE(seen({{1, 2}, {3, 4}, {-5, 2147483647}}, 8), read) << "other users";
}

TEST(QualifyingCounts, TheSecondReadingCountsReportB) {
  // The typical network, k = 2: friends 2 2 3 1; relations 1-2, 2-3 and
  // 3-1 have both ends with 2 friends, 3-4 does not; 5 and 0 are outside.
  const std::vector<Relation> relations = {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {5, 1}, {0, 2}};
  FriendCounts counts;
  count_all(counts, relations, 4);
  auto tables = counts.tables(4);
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin(), tables.begin() + 4),
            (std::vector<std::int32_t>{3, 3, 3, 1}));
  QualifyingCounts qualifying(4, 2, tables);
  Destination again(qualifying, 0);
  again.users_are(4);
  // cppcheck-suppress useStlAlgorithm
  for (const Relation& r : relations) again.push_back(r);
  again.finish();
  EXPECT_EQ(std::vector<std::int32_t>(tables.begin() + 4, tables.begin() + 8),
            (std::vector<std::int32_t>{2, 2, 2, 0}));
  EXPECT_EQ(qualifying.seen(), counts.seen());
}

TEST(Destination, AnEdgeListCountedAsReadHoldsMoreThanOneHeld) {
  // Held, an edge list holds kMostRelations, 2147483647: one more is
  // refused. Counted as read, none is held, and any number is counted.
  // Here, through the seam, 5 held at most and 12 pairs.
  std::string text;
  for (int i = 1; i <= 12; ++i)
    text += std::to_string(i % 4 + 1) + " " + std::to_string(i % 3 + 5) + "\n";
  const prieteni::Options options = prieteni_test::edges(1);
  Destination::TEST_hold_at_most(5);
  {
    std::istringstream in(text);
    prieteni::TokenReader reader(in);
    Destination held;
    const prieteni::EdgesRead kept = prieteni::read_edge_lines(reader, options, true, held);
    ASSERT_TRUE(kept.refusal);
    EXPECT_EQ(kept.refusal->kind, prieteni::Refusal::Kind::kTooManyRelations);
    EXPECT_EQ(kept.refusal->token.place.line, 6);
  }
  std::istringstream in(text);
  prieteni::TokenReader reader(in);
  FriendCounts counts;
  Destination counting(counts, 0);
  const prieteni::EdgesRead read = prieteni::read_edge_lines(reader, options, true, counting);
  Destination::TEST_hold_at_most(0);
  EXPECT_TRUE(read.complete);
  EXPECT_FALSE(read.refusal);
  EXPECT_EQ(counting.size(), 12U);
  counting.finish();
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

TEST(ReadTwice, EachReadingTellsTheProgressItsOwnBytes) {
  // The second reading's reader starts where the first's blocks left off:
  // it tells what it reads, not the first reading's bytes again.
  TextReadTwice input("1 2\n2 3\n3 1\n");
  for (int reading = 1; reading <= 2; ++reading) {
    SCOPED_TRACE(reading);
    Told told;
    prieteni::TokenReader reader(input);
    reader.report_to(told, true);
    std::int32_t value = 0;
    int numbers = 0;
    while (reader.read(value) == prieteni::Scan::kNumber) ++numbers;
    EXPECT_EQ(numbers, 6);
    EXPECT_EQ(told.bytes, 12);
    input.rewind();
  }
}

// A file read twice by read_twice(), from where the program opens it;
// between the readings, `between` is written over its start, in place.
struct ReadTwiceOf {
  prieteni::Options options;
  std::string text;
  std::string between;
};

prieteni::Twice read_twice_of(const ReadTwiceOf& file) {
  const prieteni_test::TemporaryFile temporary(file.text);
  prieteni::DescriptorInput buffer;
  EXPECT_EQ(buffer.open(temporary.path().c_str()), "");
  std::istream stream(&buffer);
  EXPECT_TRUE(buffer.regular_file());
  const prieteni::Input input{stream, &buffer, temporary.path()};
  Told told;
  prieteni::Source source(input, prieteni::Format::kPlain, nullptr, &told);
  FriendCounts counts(&told);
  Destination relations(counts, 0);
  const prieteni::Reading first = source.read(file.options, relations);
  EXPECT_TRUE(first.complete());
  EXPECT_TRUE(first.counted);
  if (!first.counted) return {};
  {
    std::fstream rewritten(temporary.path(), std::ios::in | std::ios::out | std::ios::binary);
    rewritten.write(file.between.data(), static_cast<std::streamsize>(file.between.size()));
  }
  prieteni::Twice twice = prieteni::read_twice(source, counts, *first.counted, file.options);
  if (twice.ending.complete()) {
    EXPECT_EQ(told.readings.size(), static_cast<std::size_t>(twice.readings));
  }
  return twice;
}

TEST(ReadTwice, AFileThatReadsOtherwiseTheSecondTimeIsNamedAsChanged) {
  using Kind = prieteni::Ending::Kind;
  const prieteni::Options batch = prieteni_test::in_mode(prieteni::Mode::kBatch);
  const prieteni::Options edges = prieteni_test::edges(1);
  const struct {
    const char* name;
    ReadTwiceOf file;
    Kind kind;
  } cases[] = {
      {"the same", {batch, "5 2 1\n1 5\n3 5\n", "5 2 1\n"}, Kind::kComplete},
      // The users' sums kept: 1 + 3 and 5 + 5 either way.
      {"pairs rewritten, their sums kept",
       {batch, "5 2 1\n1 5\n3 5\n", "5 2 1\n2 5\n2 5\n"},
       Kind::kChanged},
      {"another n, the same pairs", {batch, "5 2 1\n1 5\n3 5\n", "6"}, Kind::kChanged},
      {"a pair refused the second time",
       {batch, "5 2 1\n1 5\n3 5\n", "5 2 1\n5 5\n"},
       Kind::kChanged},
      {"an edge list rewritten", {edges, "1 5\n3 5\n", "2 5\n2 5\n"}, Kind::kChanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const prieteni::Twice twice = read_twice_of(c.file);
    EXPECT_EQ(twice.ending.kind, c.kind);
    EXPECT_EQ(twice.tally.has_value(), c.kind == Kind::kComplete);
  }
}

TEST(ReadTwice, AUserWithTooManyFriendsIsNamedAsTheInputNumbersHim) {
  // Through the seam, 2 friends at most: user 2 has 3, named 1 from 0.
  FriendCounts::TEST_most_friends(2);
  const prieteni::Twice twice =
      read_twice_of({prieteni_test::from_zero(prieteni_test::in_mode(prieteni::Mode::kBatch)),
                     "4 4 1\n0 1\n1 2\n3 1\n2 3\n", "4"});
  FriendCounts::TEST_most_friends(0);
  EXPECT_EQ(twice.ending.kind, prieteni::Ending::Kind::kTooManyFriends);
  EXPECT_EQ(twice.ending.user, 1);
}

}  // namespace
