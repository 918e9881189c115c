// The counts of a network read twice, keeping none of its relations: the
// friend counts on the first reading, the relations that count for report
// b on the second. 4 bytes a user on the first, 8 on the second, whatever
// the number of relations.
#ifndef PRIETENI_TWICE_COUNTS_H_
#define PRIETENI_TWICE_COUNTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "counting/destination.h"
#include "reading/token_reader.h"
#include "storage/buffers.h"

namespace prieteni {

// What tells two readings of the same relations apart: their number, the
// users they were told, and a sum of a 64-bit mix of each relation, which
// does not depend on their order. An edit that keeps the relations' own
// sums changes the sum of their mixes.
class RelationsSeen {
 public:
  void add(const Relation* first, const Relation* last);
  bool operator==(const RelationsSeen& other) const {
    return relations_ == other.relations_ && mixed_ == other.mixed_ && users_ == other.users_;
  }
  bool operator!=(const RelationsSeen& other) const { return !(*this == other); }
  void users_are(std::int32_t n) { users_ = n; }

 private:
  std::uint64_t relations_ = 0;
  std::uint64_t mixed_ = 0;
  std::int32_t users_ = 0;
};

// The first reading: the friend count of each user, counted as the
// relations are read. A user with more friends than a count holds,
// 2147483647, stops the counting.
class FriendCounts final : public Counter {
 public:
  // Tells `meter`, when given, once the relations are first counted: the
  // input is then read twice, and this is its first reading.
  explicit FriendCounts(ReadMeter* meter = nullptr) : meter_(meter) {}

  void users_are(std::int32_t n) override;
  void count(const Relation* first, const Relation* last) override;

  // The first user found with more friends than the most, if any.
  std::optional<std::int32_t> too_many() const { return too_many_; }
  // What the relations counted were.
  const RelationsSeen& seen() const { return seen_; }

  // The tables of n users as count_in_tables() makes them, with the friend
  // counts filled, report b's counts all zero: the counts themselves,
  // grown in place (no copy where the system moves pages: 8 bytes a user at
  // the most).
  // REQUIRES: !too_many().
  GrowingBuffer<std::int32_t> tables(std::int32_t n);

  // For tests: a user with more than `most` friends stops the counting, 0
  // for more than a count holds, so that a few relations reach the limit.
  static void TEST_most_friends(std::int64_t most);

 private:
  ReadMeter* meter_;
  bool told_ = false;
  std::int32_t most_user_ = 2147483647;
  std::uint64_t taken_ = 0;  // the relations counted
  GrowingBuffer<std::int32_t> counts_;
  std::optional<std::int32_t> too_many_;
  RelationsSeen seen_;
};

// The second reading: for each user, his relations whose ends both have at
// least k friends, in the tables the first reading filled.
class QualifyingCounts final : public Counter {
 public:
  // REQUIRES: `tables` as FriendCounts::tables(n) returned them; k >= 1.
  QualifyingCounts(std::int32_t n, std::int32_t k, GrowingBuffer<std::int32_t>& tables);

  void users_are(std::int32_t n) override { seen_.users_are(n); }
  void count(const Relation* first, const Relation* last) override;

  // What the relations counted were: as the first reading's, unless the
  // input changed between them.
  const RelationsSeen& seen() const { return seen_; }

 private:
  RelationsSeen seen_;
  std::int32_t n_;
  std::int32_t k_;
  std::int32_t* unp_;
  std::int32_t* f_;
};

}  // namespace prieteni

#endif  // PRIETENI_TWICE_COUNTS_H_
