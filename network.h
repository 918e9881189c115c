// The friendship network: its relation table and its friend-count tables.
#ifndef PRIETENI_NETWORK_H_
#define PRIETENI_NETWORK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace prieteni {

// One friendship relation: column 0 its first user, column 1 its second.
// The two ends are never equal: the dialogue refuses such a pair.
using Relation = std::array<std::int32_t, 2>;

// The relations entered, in order. An end outside 1..n is kept as 0: the
// reports treat every such end alike, as a user without friends. So an end
// takes only the bits that n needs: a million relations among 100000 users
// take 4.25 MB instead of 8. The table grows in blocks, never copied.
class RelationTable {
 public:
  explicit RelationTable(std::int32_t n);

  // Appends `r`, with each end outside 1..n replaced by 0.
  void push_back(const Relation& r) {
    const std::uint64_t pair = stored(r[0]) | stored(r[1]) << end_bits_;
    last_ |= pair << last_bits_;
    last_bits_ += pair_bits_;
    if (last_bits_ >= 64) {
      words_.push_back(last_);
      last_bits_ -= 64;
      // The high bits of `pair` that did not fit in the word just filled.
      last_ = last_bits_ == 0 ? 0 : pair >> (pair_bits_ - last_bits_);
    }
    ++size_;
  }

  std::size_t size() const { return size_; }

  // Calls visit(r) for every relation in the order entered.
  template <typename Visit>
  void for_each(Visit visit) const {
    const std::uint64_t end_mask = (std::uint64_t{1} << end_bits_) - 1;
    const std::uint64_t pair_mask = (std::uint64_t{1} << pair_bits_) - 1;
    auto word = words_.begin();
    std::uint64_t unread = 0;  // the low `have` bits are the next to read
    unsigned have = 0;
    for (std::size_t h = 0; h < size_; ++h) {
      std::uint64_t pair = 0;
      if (have >= pair_bits_) {
        pair = unread & pair_mask;
        unread >>= pair_bits_;
        have -= pair_bits_;
      } else {
        // Now 0 <= have < pair_bits_ <= 62: the pair runs into the next word.
        const std::uint64_t next = word != words_.end() ? *word++ : last_;
        pair = (unread | next << have) & pair_mask;
        unread = next >> (pair_bits_ - have);
        have += 64 - pair_bits_;
      }
      visit(Relation{static_cast<std::int32_t>(pair & end_mask),
                     static_cast<std::int32_t>(pair >> end_bits_)});
    }
  }

 private:
  std::uint64_t stored(std::int32_t u) const {
    return u >= 1 && u <= n_ ? static_cast<std::uint64_t>(u) : 0;
  }

  std::int32_t n_;
  unsigned end_bits_;                // enough for 0..n, at most 31
  unsigned pair_bits_;               // 2 * end_bits_, at most 62
  std::deque<std::uint64_t> words_;  // the full words of the bit stream
  std::uint64_t last_ = 0;           // then its last `last_bits_` bits
  unsigned last_bits_ = 0;
  std::size_t size_ = 0;
};

// The network as the dialogue read it. `p` holds only the relations
// actually entered, so its size follows the input, never `m`.
struct Network {
  std::int32_t n = 0;  // number of users, numbered 1 to n
  std::int32_t m = 0;  // number of relations asked for
  std::int32_t k = 0;  // minimum number of friends
  RelationTable p{0};  // made anew once n is known
};

// For each user 1..n, how many of the relations added name that user.
// Users up to a bound that follows the number of relations are counted in
// a dense table; the few above it are kept as a sorted list, so memory
// follows the relations, never n or the size of the user numbers.
class UserTally {
 public:
  // `relations`, the number of add() calls to come, sizes the dense table.
  UserTally(std::int32_t n, std::size_t relations);

  // Adds 1 to each end of `r` that lies in 1..n; other ends are ignored.
  void add(const Relation& r) {
    add_end(r[0]);
    add_end(r[1]);
  }

  // Sorts what lies above the dense table. REQUIRES: the last add() is done
  // and this is called once, before of() or for_each().
  void seal();

  // The tally of user `u`; 0 for any `u` outside 1..n.
  std::int32_t of(std::int32_t u) const {
    // Unsigned, so that users below 1 fall outside the dense table too.
    const auto index = static_cast<std::uint32_t>(u) - 1U;
    if (index < dense_.size()) return dense_[index];
    return sparse_of(u);
  }

  // Calls visit(u, tally) for every user with a nonzero tally, in
  // increasing order of u.
  template <typename Visit>
  void for_each(Visit visit) const {
    for (std::size_t i = 0; i < dense_.size(); ++i) {
      if (dense_[i] != 0) visit(static_cast<std::int32_t>(i + 1), dense_[i]);
    }
    for (std::size_t i = 0; i < sparse_.size();) {
      std::size_t other = i + 1;  // the first entry of another user
      while (other < sparse_.size() && sparse_[other] == sparse_[i]) ++other;
      visit(sparse_[i], static_cast<std::int32_t>(other - i));
      i = other;
    }
  }

 private:
  void add_end(std::int32_t u) {
    const auto index = static_cast<std::uint32_t>(u) - 1U;
    if (index < dense_.size()) {
      ++dense_[index];
    } else {
      add_sparse(u);
    }
  }
  void add_sparse(std::int32_t u);
  std::int32_t sparse_of(std::int32_t u) const;

  std::int32_t n_;
  std::vector<std::int32_t> dense_;   // dense_[u - 1] for u in 1..dense_.size()
  std::vector<std::int32_t> sparse_;  // one entry per end above dense_.size()
};

}  // namespace prieteni

#endif  // PRIETENI_NETWORK_H_
