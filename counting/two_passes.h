// Counting a network as its input is read, twice, keeping none of its
// relations: the friend counts on the first reading, the relations that
// count for report b on the second. 4 bytes a user on the first, 8 on the
// second, whatever the number of relations.
#ifndef PRIETENI_COUNTING_TWO_PASSES_H_
#define PRIETENI_COUNTING_TWO_PASSES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "storage/buffers.h"

namespace prieteni {

// A sum of relations that does not depend on their order: two readings of
// the same relations add up to the same.
class RelationSum {
 public:
  void add(const Relation* first, const Relation* last);
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0;
};

// The relations a reading in one pass may keep in `bytes` of memory: it
// takes some 17 bytes a relation at its peak (kept as relations, then
// counted in tables or as grouped ends), and 8 MiB besides. Fewer than
// kMostRelations by a block, so that an edge list of more is counted in two
// passes rather than refused.
std::size_t relations_that_fit(std::size_t bytes);

// The first reading: the friend count of each user, counted as the
// relations are read.
class FriendCounts final : public Intake {
 public:
  // Lets the table keep up to `most_held` relations, for a reading in one
  // pass; beyond, counts them all, and calls `counting`, if given. A user
  // with more than `most_friends` friends stops the counting.
  explicit FriendCounts(std::size_t most_held, std::function<void()> counting = {},
                        std::int64_t most_friends = 2147483647);

  bool keeps(std::size_t held) override;
  void take(const Relation* first, const Relation* last) override;
  void users_are(std::int32_t n) override { most_user_ = n; }

  // The relations the table may keep.
  std::size_t most_held() const { return most_held_; }

  // The first user found with more friends than the most, if any.
  std::optional<std::int32_t> too_many() const { return too_many_; }
  // The relations counted, summed.
  std::uint64_t sum() const { return sum_.value(); }

  // The tables of n users and minimum k as count_in_tables() makes them,
  // with the friend counts filled, report b's counts all zero: the counts
  // themselves, grown in place (no copy where the system moves pages:
  // 8 bytes a user at the most).
  // REQUIRES: !too_many().
  GrowingBuffer<std::int32_t> tables(std::int32_t n);

 private:
  std::size_t most_held_;
  std::function<void()> counting_;
  std::int64_t most_friends_;
  std::int32_t most_user_ = 2147483647;
  std::uint64_t taken_ = 0;  // the relations counted
  GrowingBuffer<std::int32_t> counts_;
  std::optional<std::int32_t> too_many_;
  RelationSum sum_;
};

// The second reading: for each user, his relations whose ends both have at
// least k friends, in the tables the first reading filled.
class QualifyingCounts final : public Intake {
 public:
  // REQUIRES: `tables` as FriendCounts::tables(n) returned them; k >= 1.
  QualifyingCounts(std::int32_t n, std::int32_t k, GrowingBuffer<std::int32_t>& tables);

  bool keeps(std::size_t /*held*/) override { return false; }
  void take(const Relation* first, const Relation* last) override;
  void users_are(std::int32_t /*n*/) override {}

  // The relations read, summed: as the first reading's, unless the input
  // changed between them.
  std::uint64_t sum() const { return sum_.value(); }

 private:
  RelationSum sum_;
  std::int32_t n_;
  std::int32_t k_;
  std::int32_t* unp_;
  std::int32_t* f_;
};

}  // namespace prieteni

#endif  // PRIETENI_COUNTING_TWO_PASSES_H_
