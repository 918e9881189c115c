// Counting a network in two readings of its input.
#include "counting/two_passes.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "counting/spans.h"
#include "network.h"

namespace prieteni {

void RelationSum::add(const Relation* first, const Relation* last) {
  for (const Relation* r = first; r != last; ++r) {
    const std::uint64_t pair = std::uint64_t{static_cast<std::uint32_t>((*r)[0])} << 32 |
                               static_cast<std::uint32_t>((*r)[1]);
    // Mixed, so that two changes rarely cancel out.
    value_ += pair * 0x9E3779B97F4A7C15U;
  }
}

std::size_t relations_that_fit(std::size_t bytes) {
  constexpr std::size_t kBesides = std::size_t{8} << 20;
  constexpr std::size_t kPerRelation = 17;
  constexpr std::size_t kBlock = kHugePage / sizeof(Relation);
  const std::size_t fit = bytes > kBesides ? (bytes - kBesides) / kPerRelation : 0;
  return std::min(fit, kMostRelations - kBlock);
}

FriendCounts::FriendCounts(std::size_t most_held, std::function<void()> counting,
                           std::int64_t most_friends)
    : most_held_(most_held), counting_(std::move(counting)), most_friends_(most_friends) {}

bool FriendCounts::keeps(std::size_t held) {
  if (held < most_held_) return true;
  if (counting_) std::exchange(counting_, nullptr)();
  return false;
}

void FriendCounts::take(const Relation* first, const Relation* last) {
  if (too_many_) return;
  sum_.add(first, last);
  const auto count = static_cast<std::uint64_t>(last - first);
  // A user has a friend a relation at most: none can pass the most until
  // that many relations are counted.
  const bool may_pass = taken_ + count > static_cast<std::uint64_t>(most_friends_);
  taken_ += count;
  const std::int32_t most_user = most_user_;
  for (const Relation* r = first; r != last; ++r) {
    for (const std::int32_t u : *r) {
      if (!in_one_to(most_user, u)) continue;
      const std::size_t i = index(u);
      if (i >= counts_.size()) {
        // Doubled as it grows, its pages taken as they are written.
        if (i >= counts_.capacity()) counts_.reserve(std::max(i + 1, 2 * counts_.capacity()));
        counts_.grow_zeroed(i + 1);
      }
      std::int32_t& friends = counts_.data()[i];
      if (may_pass && friends >= most_friends_) {
        too_many_ = u;
        return;
      }
      ++friends;
    }
  }
}

GrowingBuffer<std::int32_t> FriendCounts::tables(std::int32_t n) {
  assert(!too_many_);
  const auto users = static_cast<std::size_t>(std::max(n, 0));
  // Counted up to the highest user read, which is n at most.
  if (counts_.size() > users) counts_.truncate(users);
  counts_.grow_zeroed(2 * users + 1);
  return std::move(counts_);
}

QualifyingCounts::QualifyingCounts(std::int32_t n, std::int32_t k,
                                   GrowingBuffer<std::int32_t>& tables)
    : n_(n), k_(k), unp_(tables.data()), f_(tables.data() + std::max(n, 0)) {
  assert(k >= 1);
}

void QualifyingCounts::take(const Relation* first, const Relation* last) {
  sum_.add(first, last);
  const std::int32_t n = n_;
  const std::int32_t k = k_;
  for (const Relation* r = first; r != last; ++r) {
    const std::int32_t a = (*r)[0];
    const std::int32_t b = (*r)[1];
    // An end outside has no friends: fewer than k >= 1.
    if (!in_one_to(n, a) || !in_one_to(n, b)) continue;
    const std::size_t i = index(a);
    const std::size_t j = index(b);
    if (unp_[i] >= k && unp_[j] >= k) {
      ++f_[i];
      ++f_[j];
    }
  }
}

}  // namespace prieteni
