// Friend tallies of the network's users.
#include "network.h"

#include <algorithm>

namespace prieteni {

namespace {

// Users 1..this many are always counted densely when n allows; a network
// within the classic limit of 100 users never touches the sorted list.
constexpr std::size_t kMinDenseUsers = 1024;

}  // namespace

UserTally::UserTally(std::int32_t n, std::size_t relations) : n_(n) {
  // Two ends a relation: a dense table this size costs no more than the
  // relation table itself, and covers every user when numbers are dense.
  std::size_t dense = std::max(kMinDenseUsers, 2 * relations);
  if (n <= 0) {
    dense = 0;
  } else {
    dense = std::min(dense, static_cast<std::size_t>(n));
  }
  dense_.assign(dense, 0);
}

void UserTally::add_sparse(std::int32_t u) {
  if (u >= 1 && u <= n_) sparse_.push_back(u);
}

void UserTally::seal() { std::sort(sparse_.begin(), sparse_.end()); }

std::int32_t UserTally::sparse_of(std::int32_t u) const {
  if (u < 1 || u > n_) return 0;
  const auto range = std::equal_range(sparse_.begin(), sparse_.end(), u);
  return static_cast<std::int32_t>(range.second - range.first);
}

}  // namespace prieteni
