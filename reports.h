// The two reports on a network: friend counts and well-connected users,
// computed whole, then written.
#ifndef PRIETENI_REPORTS_H_
#define PRIETENI_REPORTS_H_

#include <cstdint>
#include <variant>
#include <vector>

#include "network.h"
#include "output.h"

namespace prieteni {

// Whether a network kept as tables is counted by ranges of users.
enum class RangeCounting {
  kBySize,  // where its tables outgrow the cache: counts_by_ranges()
  kAlways,
  kNever,
};

// The size of the friend counts above which they are counted by ranges of
// users: 4 bytes a user, and the cache of this size or less holds them no
// longer. Measured (bench/README.md).
inline constexpr std::size_t kTablesInCache = std::size_t{32} << 20;

// True when the tables of n users are counted by ranges of users.
bool counts_by_ranges(std::int32_t n);

// What the two reports say about a network:
//
// Report a: the friend count of each user 1..n, in order: the number of
// relations that name him.
//
// Report b: every user u in 1..n who takes part in at least k relations
// whose two ends each have at least k friends; when k <= 0, every user.
//
// Made whole by tally(); the writers only read it.
class Tally {
 public:
  // A user with friends, as a Tally made from grouped ends keeps him.
  struct Entry {
    std::int32_t u;      // his number, in 1..n
    std::int64_t count;  // his friends, 1 to 2^32 - 1
    bool listed;         // whether report b lists him
  };

  // A tally of n users from the entries of the users with friends, in
  // increasing order of user; the users between them have none, and are
  // not listed.
  // REQUIRES: 1 <= entries[i].u < entries[i + 1].u <= n.
  Tally(std::int32_t n, std::int32_t k, const std::vector<Entry>& entries);

  std::int32_t n() const { return n_; }
  std::int32_t k() const { return k_; }

  // Calls visit(u, count) for users u in increasing order, with his friend
  // count: every user with friends among them. Those it skips have none.
  template <typename Visit>
  void for_each_counted(Visit visit) const {
    if (const auto* tables = std::get_if<Tables>(&kept_)) {
      const std::int32_t* const unp = tables->data();
      for_each_user_number(1, n_, [&](std::int32_t u) { visit(u, unp[index(u)]); });
    } else {
      for (const std::uint64_t e : std::get<Entries>(kept_)) visit(entry_user(e), entry_count(e));
    }
  }

  // Calls visit(u, count, listed) for users u in increasing order, with
  // his friend count and whether report b lists him: every user with
  // friends among them, and every user when k <= 0. Those it skips have no
  // friends and are not listed.
  template <typename Visit>
  void for_each_row(Visit visit) const {
    if (const auto* tables = std::get_if<Tables>(&kept_)) {
      const std::int32_t* const unp = tables->data();
      const std::int32_t* const f = tables->data() + users();
      for_each_user_number(
          1, n_, [&](std::int32_t u) { visit(u, unp[index(u)], k_ <= 0 || f[index(u)] >= k_); });
    } else {
      for (const std::uint64_t e : std::get<Entries>(kept_)) {
        visit(entry_user(e), entry_count(e), k_ <= 0 || entry_listed(e));
      }
    }
  }

  // Calls visit(u) for the users report b lists, in increasing order, when
  // k >= 1. (For k <= 0 it lists every user 1..n.)
  template <typename Visit>
  void for_each_listed(Visit visit) const {
    if (const auto* tables = std::get_if<Tables>(&kept_)) {
      const std::int32_t* const f = tables->data() + users();
      for_each_user_number(1, n_, [&](std::int32_t u) {
        if (f[index(u)] >= k_) visit(u);
      });
    } else {
      for (const std::uint64_t e : std::get<Entries>(kept_)) {
        if (entry_listed(e)) visit(entry_user(e));
      }
    }
  }

 private:
  // From tables: unp[u - 1] is the friend count of user u, f[u - 1] his
  // number of relations whose ends both have at least k friends; unp and f
  // stand one after the other, n entries each, and one spare.
  using Tables = LargeVector<std::int32_t>;
  // From grouped ends: an entry for each user with friends, in increasing
  // order of user, packed into the 8 bytes an end took: the count in the
  // low 32 bits, the user in bits 32 to 62, and bit 63 set when report b
  // lists him.
  using Entries = GrowingBuffer<std::uint64_t>;

  static constexpr std::uint64_t kListedBit = std::uint64_t{1} << 63;
  static std::uint64_t entry(std::int32_t u, std::uint64_t count, bool listed) {
    return std::uint64_t{static_cast<std::uint32_t>(u)} << 32 | count | (listed ? kListedBit : 0U);
  }
  static std::int32_t entry_user(std::uint64_t e) {
    return static_cast<std::int32_t>((e & ~kListedBit) >> 32);
  }
  static std::int64_t entry_count(std::uint64_t e) {
    return static_cast<std::int64_t>(e & 0xffffffffU);
  }
  static bool entry_listed(std::uint64_t e) { return (e & kListedBit) != 0; }
  static std::size_t index(std::int32_t u) { return static_cast<std::size_t>(u) - 1; }
  std::size_t users() const { return static_cast<std::size_t>(n_ < 0 ? 0 : n_); }

  Tally(std::int32_t n, std::int32_t k, Tables tables) : n_(n), k_(k), kept_(std::move(tables)) {}
  Tally(std::int32_t n, std::int32_t k, Entries entries)
      : n_(n), k_(k), kept_(std::move(entries)) {}

  friend Tally tally(Network net, std::size_t threads, RangeCounting ranges);

  std::int32_t n_;
  std::int32_t k_;
  std::variant<Tables, Entries> kept_;
};

// Counts the friends of every user of `net` and whom report b lists, as
// net.counting() says; takes the network's memory for the tally. All the
// memory both reports need is taken here, before either is written: when
// it runs out, std::bad_alloc is thrown. A network kept as tables is
// counted by ranges of users as `ranges` says, with no more memory; or on
// up to `threads` threads, each beyond the first with a table of 4 bytes a
// user of its own. Every way gives the same tally.
Tally tally(Network net, std::size_t threads = 1, RangeCounting ranges = RangeCounting::kBySize);

// Writes report a: "a) " followed by each friend count, each followed by
// " ".
void write_report_a(const Tally& tally, Output& out);

// Writes the line break that ends report a, then report b: "b) " followed
// by each user it lists, each followed by " "; "NU" when there is none.
// User u is named u - 1 + first_user: the number the input gave him.
void write_report_b(const Tally& tally, Output& out, std::int32_t first_user = 1);

// Writes, in place of both reports, a table of tab-separated columns: a
// line naming them, then a line for each user, in order: the number the
// input gave him (u - 1 + first_user), his friend count, and 1 when report
// b lists him, 0 otherwise. Every line ends with a line feed, which the
// platform's text mode writes as it writes every text file.
void write_table(const Tally& tally, Output& out, std::int32_t first_user = 1);

// Tallies `net`, then writes report a and report b.
void write_reports(Network net, Output& out);

}  // namespace prieteni

#endif  // PRIETENI_REPORTS_H_
