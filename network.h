// The friendship network, and its relations grouped by user.
#ifndef PRIETENI_NETWORK_H_
#define PRIETENI_NETWORK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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
  // Reads the relations in the order entered.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Relation;
    using difference_type = std::ptrdiff_t;
    using pointer = const Relation*;
    using reference = const Relation&;

    const Relation& operator*() const { return (*block_)[i_]; }
    const_iterator& operator++() {
      if (++i_ == block_->size()) {
        ++block_;
        i_ = 0;
      }
      return *this;
    }
    bool operator==(const const_iterator& other) const {
      return block_ == other.block_ && i_ == other.i_;
    }
    bool operator!=(const const_iterator& other) const { return !(*this == other); }

   private:
    friend class RelationTable;
    const_iterator(const Block* block, std::size_t i) : block_(block), i_(i) {}
    const Block* block_;
    std::size_t i_;
  };

  RelationTable() = default;
  RelationTable(std::initializer_list<Relation> relations)
      : RelationTable(relations.begin(), relations.end()) {}
  template <typename Iterator>
  RelationTable(Iterator first, Iterator last) {
    for (; first != last; ++first) push_back(*first);
  }

  void push_back(const Relation& r) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) add_block();
    blocks_.back().push_back(r);
    ++size_;
  }
  std::size_t size() const { return size_; }

  // Calls visit(first, last) for each block in order: [first, last) are
  // its relations. Loops over a block are plain loops over an array, which
  // compilers unroll; the iterators test for a block's end at each step.
  template <typename Visit>
  void for_each_block(Visit visit) const {
    for (const Block& block : blocks_) visit(block.data(), block.data() + block.size());
  }
  const_iterator begin() const { return {blocks_.data(), 0}; }
  const_iterator end() const { return {blocks_.data() + blocks_.size(), 0}; }

 private:
  // Adds an empty block, larger than the last.
  void add_block();

  std::vector<Block> blocks_;  // none empty
  std::size_t size_ = 0;
};

// The network as the dialogue read it. A relation may name any 32-bit user
// number; an end outside 1..n counts as a user without friends. No relation
// has two equal ends: the dialogue refuses a user paired with himself.
struct Network {
  std::int32_t n = 0;  // number of users, numbered 1 to n
  std::int32_t k = 0;  // minimum number of friends
  RelationTable p;     // the relations, in the order entered
};

// True when `u` is in 1..n; for n <= 0, never. One comparison: u - 1, taken
// unsigned, wraps above n - 1 for every u <= 0.
inline bool in_one_to(std::int32_t n, std::int32_t u) {
  return static_cast<std::uint32_t>(u) - 1U < static_cast<std::uint32_t>(n < 0 ? 0 : n);
}

// True when `u` names a user of `net`: 1 <= u <= n.
inline bool is_user(const Network& net, std::int32_t u) { return in_one_to(net.n, u); }

// One end of a relation that lies in 1..n: the user in the high 32 bits,
// the relation's index in `p` in the low 32 bits. Ordered as numbers, ends
// are ordered by user, then by relation.
using End = std::uint64_t;

inline std::int32_t user_of(End e) { return static_cast<std::int32_t>(e >> 32); }
inline std::size_t relation_of(End e) { return static_cast<std::size_t>(e & 0xffffffffU); }

// Every end of `net.p` that lies in 1..n, sorted: the relations of each user
// stand together, in increasing order of user, each user's in the order
// entered. The ends outside 1..n are left out.
// REQUIRES: net.p.size() <= 2^32.
LargeVector<End> ends_by_user(const Network& net);

// Calls visit(u, first, last) for every user u who has an end in `ends`, in
// the order of `ends`; [first, last) are his ends, so last - first is his
// number of friends.
// REQUIRES: `ends` is sorted, as ends_by_user() makes it.
template <typename Visit>
void for_each_user(const LargeVector<End>& ends, Visit visit) {
  for (auto first = ends.begin(); first != ends.end();) {
    const std::int32_t u = user_of(*first);
    auto last = first + 1;
    while (last != ends.end() && user_of(*last) == u) ++last;
    visit(u, first, last);
    first = last;
  }
}

}  // namespace prieteni

#endif  // PRIETENI_NETWORK_H_
