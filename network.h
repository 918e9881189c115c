// The friendship network: its relation table and its friend tallies.
#ifndef PRIETENI_NETWORK_H_
#define PRIETENI_NETWORK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace prieteni {

// One friendship relation: column 0 its first user, column 1 its second.
using Relation = std::array<std::int32_t, 2>;

// The relations entered, in order. An end outside 1..n is kept as 0: the
// reports treat every such end alike, as a user without friends. So a
// stored relation may have two equal ends, {0, 0}, although the dialogue
// refuses a user paired with himself. The table grows in blocks, never
// copied, so its size follows the relations entered.
class RelationTable {
 public:
  explicit RelationTable(std::int32_t n) : n_(n) {}

  // Appends `r`, with each end outside 1..n replaced by 0.
  void push_back(const Relation& r) { rows_.push_back({stored(r[0]), stored(r[1])}); }

  std::size_t size() const { return rows_.size(); }

  // Calls visit(r) for every relation in the order entered.
  template <typename Visit>
  void for_each(Visit visit) const {
    for (const Relation& r : rows_) visit(r);
  }

 private:
  std::int32_t stored(std::int32_t u) const { return u >= 1 && u <= n_ ? u : 0; }

  std::int32_t n_;
  std::deque<Relation> rows_;
};

// The network as the dialogue read it: made once n, m and k are known, as
// {n, m, k, RelationTable(n)}, then filled with the relations. `p` holds only
// the relations actually entered, so its size follows the input, never `m`.
struct Network {
  const std::int32_t n = 0;  // number of users, numbered 1 to n
  const std::int32_t m = 0;  // number of relations asked for
  const std::int32_t k = 0;  // minimum number of friends
  RelationTable p;           // made for this n
};

// For each user 1..n, how many relations of a table name that user; finished
// when made, and read-only after. Users up to a bound that follows the
// number of relations are counted in a dense table; the few above it are
// kept as a sorted list, so memory follows the relations, never n or the
// size of the user numbers.
class UserTally {
 public:
  // Counts the relations of `p` for which keep(r) is true. A relation adds 1
  // to each of its ends that lies in 1..n.
  template <typename Keep>
  UserTally(std::int32_t n, const RelationTable& p, Keep keep) : UserTally(n, p.size()) {
    p.for_each([&](const Relation& r) {
      if (keep(r)) {
        add_end(r[0]);
        add_end(r[1]);
      }
    });
    seal();
  }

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
  // An empty tally whose dense table suits `relations` relations.
  UserTally(std::int32_t n, std::size_t relations);

  void add_end(std::int32_t u) {
    const auto index = static_cast<std::uint32_t>(u) - 1U;
    if (index < dense_.size()) {
      ++dense_[index];
    } else {
      add_sparse(u);
    }
  }
  void add_sparse(std::int32_t u);
  // Sorts what lies above the dense table, once the last end is added.
  void seal();
  std::int32_t sparse_of(std::int32_t u) const;

  std::int32_t n_;
  std::vector<std::int32_t> dense_;   // dense_[u - 1] for u in 1..dense_.size()
  std::vector<std::int32_t> sparse_;  // one entry per end above dense_.size()
};

}  // namespace prieteni

#endif  // PRIETENI_NETWORK_H_
