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

// The network as the dialogue read it. `p` holds only the relations
// actually entered, so its size follows the input, never `m`; it grows in
// blocks, without copying what it holds.
struct Network {
  std::int32_t n = 0;  // number of users, numbered 1 to n
  std::int32_t m = 0;  // number of relations asked for
  std::int32_t k = 0;  // minimum number of friends
  std::deque<Relation> p;
};

// For each user 1..n, how many of the relations added name that user.
// Users up to a bound that follows the number of relations are counted in
// a dense table; the few above it are kept as a sorted list, so memory
// follows the relations, never n or the size of the user numbers.
class UserTally {
 public:
  // REQUIRES: `relations` is the number of add() calls to come, or more.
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
      std::size_t run = i + 1;
      while (run < sparse_.size() && sparse_[run] == sparse_[i]) ++run;
      visit(sparse_[i], static_cast<std::int32_t>(run - i));
      i = run;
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
