// The friendship network as read: its users, its minimum number of
// friends, and its relations, kept the way that takes less memory.
#ifndef PRIETENI_NETWORK_H_
#define PRIETENI_NETWORK_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "storage/buffers.h"
#include "storage/grouping.h"

namespace prieteni {

// True when `u` is in 1..n; for n <= 0, never. One comparison: u - 1, taken
// unsigned, wraps above n - 1 for every u <= 0.
inline bool in_one_to(std::int32_t n, std::int32_t u) {
  return static_cast<std::uint32_t>(u) - 1U < static_cast<std::uint32_t>(n < 0 ? 0 : n);
}

// The index of user u in a table of users.
inline std::size_t index(std::int32_t u) { return static_cast<std::size_t>(u) - 1; }

// True when report b lists every user 1..n, friends or not: when k <= 0,
// f >= 0 >= k for each. Nothing of report b is then counted.
inline bool lists_everyone(std::int32_t k) { return k <= 0; }

// The most relations a network read once holds: as many as batch mode can
// announce. Counted as read, in two readings, an edge list may hold more.
inline constexpr std::size_t kMostRelations = 2147483647;

// What a network read once takes at its peak, the memory model that
// chooses how it is stored and whether it is read twice: stored as tables,
// 8 bytes a relation, then 8 a user for the counts; as grouped ends, 17
// bytes a relation whatever the users (16 for its two ends, one for
// report b's count of its ends). Besides the network, the reading's and
// writing's buffers and the program: kBesidesTheNetwork.
inline constexpr std::size_t kTableBytesPerUser = 8;
inline constexpr std::size_t kTableBytesPerRelation = 8;
inline constexpr std::size_t kGroupedBytesPerRelation = 17;
inline constexpr std::size_t kBesidesTheNetwork = std::size_t{8} << 20;

// How the network is stored, and so how its reports count friends. Both
// ways write the same bytes.
enum class Storage {
  // The relations as entered; the reports count in tables indexed by user
  // number. Each end is counted where it stands.
  kTables,
  // Only the ends that lie in 1..n, grouped by user before the reports.
  kGroupedEnds,
};

// The way that takes less memory for n users and m relations, tables when
// it is close (within kBesidesTheNetwork): they are faster.
Storage storage_for(std::int32_t n, std::int64_t m);

// The relations a network read once may hold in `bytes` of memory at its
// peak, whichever way it is stored; fewer than kMostRelations by a block,
// so that an edge list of more is read twice rather than refused.
std::size_t relations_that_fit(std::size_t bytes);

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
  assert(kept.relations < (std::size_t{1} << 32));
  for (const std::int32_t u : r) {
    if (in_one_to(n, u)) {
      kept.ends.push_back(end_of(u, kept.relations));
      if (u > kept.highest) kept.highest = u;
    }
  }
  ++kept.relations;
}

// The network as read. A relation may name any 32-bit user number; an end
// outside 1..n counts as a user without friends. No relation has two equal
// ends: the dialogue refuses a user paired with himself.
class Network {
 public:
  // Storage::kTables: the relations, in the order entered;
  // Storage::kGroupedEnds: their ends in 1..n.
  using Kept = std::variant<RelationTable, GroupedEnds>;

  // An empty network of n users and minimum k, stored the given way; it
  // grows with the relations added.
  Network(std::int32_t n, std::int32_t k, Storage way)
      : n_(n),
        k_(k),
        kept_(way == Storage::kTables ? Kept(RelationTable()) : Kept(GroupedEnds())) {}
  // A network of n users and minimum k stored as tables: the relations `p`.
  Network(std::int32_t n, std::int32_t k, RelationTable p) : n_(n), k_(k), kept_(std::move(p)) {}

  // A network of n users and minimum k with the relations `p`, read before
  // n was known, stored the way that takes less memory for them. Stored as
  // grouped ends, the relations' memory is given back a block at a time as
  // their ends are taken: no more than the ends take at the end.
  // REQUIRES: fewer than 2^32 relations in `p`.
  static Network from_relations(std::int32_t n, std::int32_t k, RelationTable p);

  // Adds a relation, entered after those added before.
  // REQUIRES: fewer than 2^32 relations added.
  void add(const Relation& r) {
    if (auto* const p = std::get_if<RelationTable>(&kept_)) {
      assert(p->size() < (std::size_t{1} << 32));
      p->push_back(r);
    } else {
      prieteni::add(*std::get_if<GroupedEnds>(&kept_), n_, r);
    }
  }

  std::int32_t n() const { return n_; }  // number of users, numbered 1 to n
  std::int32_t k() const { return k_; }  // minimum number of friends
  Storage storage() const {
    return std::holds_alternative<RelationTable>(kept_) ? Storage::kTables : Storage::kGroupedEnds;
  }
  // The number of relations added.
  std::size_t relations() const {
    if (const auto* const p = std::get_if<RelationTable>(&kept_)) return p->size();
    return std::get<GroupedEnds>(kept_).relations;
  }
  // What is kept, for counting.
  Kept& kept() { return kept_; }

 private:
  std::int32_t n_;
  std::int32_t k_;
  Kept kept_;
};

// Calls visit(u) for u = first, first + 1, ..., n, in order; nothing when
// first > n. Counts in 64 bits: n may be the largest 32-bit number.
template <typename Visit>
void for_each_user_number(std::int64_t first, std::int32_t n, Visit visit) {
  for (std::int64_t u = first; u <= n; ++u) visit(static_cast<std::int32_t>(u));
}

}  // namespace prieteni

#endif  // PRIETENI_NETWORK_H_
