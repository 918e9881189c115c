// The counts of a network read twice.
#include "twice/counts.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

#include "network.h"

namespace prieteni {

namespace {

// 0: 2147483647, as many as a count holds. Set by tests alone.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<std::int64_t> most_friends{0};

// A 64-bit mix of `v` (splitmix64's finalizer): each bit of `v` changes
// about half the bits of the mix, and no sum of values carries over into
// the sum of their mixes.
std::uint64_t mix(std::uint64_t v) {
  v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9U;
  v = (v ^ (v >> 27)) * 0x94d049bb133111ebU;
  return v ^ (v >> 31);
}

}  // namespace

void RelationsSeen::add(const Relation* first, const Relation* last) {
  for (const Relation* r = first; r != last; ++r) {
    const std::uint64_t pair = std::uint64_t{static_cast<std::uint32_t>((*r)[0])} << 32 |
                               static_cast<std::uint32_t>((*r)[1]);
    mixed_ += mix(pair);
  }
  relations_ += static_cast<std::uint64_t>(last - first);
}

void FriendCounts::TEST_most_friends(std::int64_t most) {
  most_friends.store(most, std::memory_order_relaxed);
}

void FriendCounts::users_are(std::int32_t n) {
  most_user_ = n;
  seen_.users_are(n);
}

void FriendCounts::count(const Relation* first, const Relation* last) {
  if (!told_ && meter_ != nullptr) meter_->reading_of_two(1);
  told_ = true;
  if (too_many_) return;
  seen_.add(first, last);
  const std::int64_t most_set = most_friends.load(std::memory_order_relaxed);
  const std::int64_t most = most_set == 0 ? 2147483647 : most_set;
  const auto count = static_cast<std::uint64_t>(last - first);
  // A user has a friend a relation at most: none can pass the most until
  // that many relations are counted.
  const bool may_pass = taken_ + count > static_cast<std::uint64_t>(most);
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
      if (may_pass && friends >= most) {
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
  assert(!lists_everyone(k));
}

void QualifyingCounts::count(const Relation* first, const Relation* last) {
  seen_.add(first, last);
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
