// The friendship network, and its relations grouped by user.
#ifndef PRIETENI_NETWORK_H_
#define PRIETENI_NETWORK_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <variant>
#include <vector>

#include "platform.h"

namespace prieteni {

// One friendship relation: column 0 its first user, column 1 its second.
using Relation = std::array<std::int32_t, 2>;

// A buffer that grows with the network: its memory comes from
// allocate_large().
template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// The relations in the order entered, in blocks that are never moved: the
// table grows without copying what it holds, where a vector that doubles
// copies it all at each doubling and holds it twice while it copies. The
// gain shows at scale: at a million relations both take the same time and
// peak memory; at 50 million, a vector peaks a quarter higher
// (bench/README.md). The blocks grow eightfold from 512 relations to
// 262144, 2 MiB: a huge page.
class RelationTable {
  using Block = LargeVector<Relation>;

 public:
  void push_back(const Relation& r) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) add_block();
    blocks_.back().push_back(r);
    ++size_;
  }
  std::size_t size() const { return size_; }

  // Moves the relations of `other` after those held, block by block: no
  // relation is copied. `other` is then empty.
  void append(RelationTable&& other) {
    blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    size_ += other.size_;
    other.blocks_.clear();
    other.size_ = 0;
  }

  // Calls visit(first, last) for each block in order, as for_each_block(),
  // and gives each block's memory back once it is visited: the table is
  // then empty.
  template <typename Visit>
  void release_each_block(Visit visit) {
    for (Block& block : blocks_) {
      visit(static_cast<const Relation*>(block.data()), block.data() + block.size());
      Block().swap(block);
    }
    blocks_.clear();
    size_ = 0;
  }

  // Calls visit(first, last) for each block in order: [first, last) are
  // its relations. Loops over a block are plain loops over an array, which
  // compilers unroll, where an iterator over the table tests for a block's
  // end at each step.
  template <typename Visit>
  void for_each_block(Visit visit) const {
    for (const Block& block : blocks_) visit(block.data(), block.data() + block.size());
  }

 private:
  // Adds an empty block, larger than the last.
  void add_block();

  std::vector<Block> blocks_;  // none empty
  std::size_t size_ = 0;
};

// A buffer of trivially copyable values that grows as they are added, in
// memory from allocate_large(). It doubles as a vector does, but through
// grow_large(): on Linux, a large buffer keeps its pages as it grows, where
// a vector holds its old and new buffers, three times what it holds, while
// it copies.
template <typename T>
class GrowingBuffer {
 public:
  GrowingBuffer() = default;
  GrowingBuffer(GrowingBuffer&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  // `other` takes what this buffer held, and gives it back when it goes.
  GrowingBuffer& operator=(GrowingBuffer&& other) noexcept {
    swap(other);
    return *this;
  }
  ~GrowingBuffer() {
    if (data_ != nullptr) free_large(data_, capacity_ * sizeof(T));
  }

  void push_back(T v) {
    if (size_ == capacity_) grow();
    data_[size_++] = v;
  }
  // Makes room for `capacity` values in all, so that push_back() takes no
  // memory until they are there.
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow_to(capacity);
  }
  T* data() { return data_; }
  const T* begin() const { return data_; }
  // Keeps the first `size` values and drops the rest; the memory stays.
  // REQUIRES: size <= size().
  void truncate(std::size_t size) { size_ = size; }
  const T* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }

 private:
  // The first capacity: 4 KiB of ends.
  static constexpr std::size_t kFirst = 512;

  void swap(GrowingBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  void grow() { grow_to(capacity_ == 0 ? kFirst : 2 * capacity_); }
  void grow_to(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    data_ = static_cast<T*>(data_ == nullptr
                                ? allocate_large(capacity * sizeof(T))
                                : grow_large(data_, capacity_ * sizeof(T), capacity * sizeof(T)));
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// True when `u` is in 1..n; for n <= 0, never. One comparison: u - 1, taken
// unsigned, wraps above n - 1 for every u <= 0.
inline bool in_one_to(std::int32_t n, std::int32_t u) {
  return static_cast<std::uint32_t>(u) - 1U < static_cast<std::uint32_t>(n < 0 ? 0 : n);
}

// One end of a relation that lies in 1..n: the user in the high 32 bits,
// the relation's index, in the order entered, in the low 32 bits. Ordered
// as numbers, ends are ordered by user.
using End = std::uint64_t;

inline End end_of(std::int32_t u, std::size_t relation) {
  return End{static_cast<std::uint32_t>(u)} << 32 | relation;
}
inline std::int32_t user_of(End e) { return static_cast<std::int32_t>(e >> 32); }
inline std::size_t relation_of(End e) { return static_cast<std::size_t>(e & 0xffffffffU); }

// How the network is kept, and so how its reports count friends. Both ways
// write the same bytes.
enum class Counting {
  // The relations as entered, 8 bytes each; the reports count in tables
  // indexed by user number, 8 bytes a user. Each end is counted where it
  // stands.
  kByTables,
  // Only the ends that lie in 1..n, 8 bytes each, grouped by user before
  // the reports, which take a byte a relation more: about 17 bytes a
  // relation, whatever n.
  kByGroupedEnds,
};

// The way that takes less memory for n users and m relations, tables when
// it is close: they are faster.
Counting counting_for(std::int32_t n, std::int64_t m);

// The relations' ends that lie in 1..n, in the order entered, for counting
// by grouped ends.
struct GroupedEnds {
  GrowingBuffer<End> ends;
  std::size_t relations = 0;  // how many were entered
  std::int32_t highest = 0;   // the highest user with an end
};

// Keeps the ends of `r` that lie in 1..n.
// REQUIRES: fewer than 2^32 relations added.
inline void add(GroupedEnds& kept, std::int32_t n, const Relation& r) {
  for (const std::int32_t u : r) {
    if (in_one_to(n, u)) {
      kept.ends.push_back(end_of(u, kept.relations));
      if (u > kept.highest) kept.highest = u;
    }
  }
  ++kept.relations;
}

// Sorts the ends by user, so that the relations of each user stand
// together, in increasing order of user; the ends of one user are left in
// no particular order. Takes at most 2 MiB besides the ends.
void group_by_user(GroupedEnds& grouped);

// The network as read. A relation may name any 32-bit user number; an end
// outside 1..n counts as a user without friends. No relation has two equal
// ends: the dialogue refuses a user paired with himself.
class Network {
 public:
  // kByTables: the relations, in the order entered; kByGroupedEnds: their
  // ends in 1..n.
  using Kept = std::variant<RelationTable, GroupedEnds>;

  // An empty network of n users and minimum k, kept the way that takes less
  // memory for the m relations announced; it grows with those added, so
  // an m that is never entered costs nothing.
  Network(std::int32_t n, std::int32_t k, std::int64_t m) : Network(n, k, counting_for(n, m)) {}
  // The same, kept the given way.
  Network(std::int32_t n, std::int32_t k, Counting way)
      : n_(n),
        k_(k),
        kept_(way == Counting::kByTables ? Kept(RelationTable()) : Kept(GroupedEnds())) {}

  // A network of n users and minimum k with the relations `p`, read before
  // n was known, kept the way that takes less memory for them. Kept as
  // grouped ends, the relations' memory is given back a block at a time as
  // their ends are taken: no more than the ends take at the end.
  // REQUIRES: fewer than 2^32 relations in `p`.
  static Network from_relations(std::int32_t n, std::int32_t k, RelationTable p);

  // Adds a relation, entered after those added before.
  // REQUIRES: fewer than 2^32 relations added.
  void add(const Relation& r) {
    if (auto* const p = std::get_if<RelationTable>(&kept_)) {
      p->push_back(r);
    } else {
      prieteni::add(*std::get_if<GroupedEnds>(&kept_), n_, r);
    }
  }

  std::int32_t n() const { return n_; }  // number of users, numbered 1 to n
  std::int32_t k() const { return k_; }  // minimum number of friends
  Counting counting() const {
    return std::holds_alternative<RelationTable>(kept_) ? Counting::kByTables
                                                        : Counting::kByGroupedEnds;
  }
  // What is kept, for counting.
  Kept& kept() { return kept_; }

 private:
  std::int32_t n_;
  std::int32_t k_;
  Kept kept_;
};

// Deals the `count` values at `items` into buckets, in place: bucket b is
// to hold those whose bucket_of() is b, from start[b] to start[b + 1];
// start.size() is one more than the buckets. Each value is swapped straight
// into its bucket (an American flag sort): no memory besides `start`.
template <typename T, typename BucketOf>
void deal_into_buckets(T* items, std::size_t count, std::vector<std::size_t>& start,
                       BucketOf bucket_of) {
  const std::size_t buckets = start.size() - 1;
  std::fill(start.begin(), start.end(), 0);
  for (std::size_t i = 0; i < count; ++i) ++start[bucket_of(items[i]) + 1];
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  // Bucket b holds those before next[b] in place.
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t b = 0; b < buckets; ++b) {
    // Four values at a time from the first not in place in bucket b, each
    // swapped with the value at the next free place of its own bucket: the
    // four swaps do not wait on each other, where a value at a time, each
    // swap waits for the bucket of the value the last one displaced. A
    // value swapped into b stays to be dealt again, unless it belongs there.
    while (start[b + 1] - next[b] >= 4) {
      T* const first = items + next[b];
      const std::array<std::size_t, 4> d = {bucket_of(first[0]), bucket_of(first[1]),
                                            bucket_of(first[2]), bucket_of(first[3])};
      for (std::size_t j = 0; j < 4; ++j) std::swap(first[j], items[next[d[j]]++]);
    }
    while (next[b] < start[b + 1]) {
      T& v = items[next[b]];
      std::swap(v, items[next[bucket_of(v)]++]);
    }
  }
}

// The end of the run of ends of the user of *first, in [first, to).
// REQUIRES: first != to; the ends are grouped, as group_by_user() leaves
// them.
template <typename Pointer>
Pointer run_end(Pointer first, Pointer to) {
  const std::int32_t u = user_of(*first);
  Pointer last = first + 1;
  while (last != to && user_of(*last) == u) ++last;
  return last;
}

// Calls visit(u, first, last) for every user u who has an end in [from,
// to), in their order; [first, last) are his ends, so last - first is his
// number of friends.
// REQUIRES: the ends are grouped, as group_by_user() leaves them.
template <typename Pointer, typename Visit>
void for_each_user(Pointer from, Pointer to, Visit visit) {
  for (Pointer first = from; first != to;) {
    const Pointer last = run_end(first, to);
    visit(user_of(*first), first, last);
    first = last;
  }
}

// Calls visit(u) for u = first, first + 1, ..., n, in order; nothing when
// first > n. Counts in 64 bits: n may be the largest 32-bit number.
template <typename Visit>
void for_each_user_number(std::int64_t first, std::int32_t n, Visit visit) {
  for (std::int64_t u = first; u <= n; ++u) visit(static_cast<std::int32_t>(u));
}

}  // namespace prieteni

#endif  // PRIETENI_NETWORK_H_
