// The two reports on a network: friend counts and well-connected users,
// tallied whole, then written.
#ifndef PRIETENI_REPORTS_H_
#define PRIETENI_REPORTS_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "counting/grouped_ends.h"
#include "network.h"
#include "storage/buffers.h"
#include "writing/output.h"

namespace prieteni {

// What the two reports say about a network:
//
// Report a: the friend count of each user 1..n, in order: the number of
// relations that name him.
//
// Report b: every user u in 1..n who takes part in at least k relations
// whose two ends each have at least k friends; every user when
// lists_everyone(k).
//
// Made whole by tally(); the writers only read it.
class Tally {
 public:
  // From tables: unp[u - 1] is the friend count of user u, f[u - 1] his
  // number of relations whose ends both have at least k friends; unp and f
  // stand one after the other, n entries each, and one spare
  // (count_in_tables()).
  using Tables = GrowingBuffer<std::int32_t>;
  // From grouped ends: an entry for each user with friends, in increasing
  // order of user (count_grouped_ends()).
  using Entries = GrowingBuffer<Entry>;

  Tally(std::int32_t n, std::int32_t k, Tables tables) : n_(n), k_(k), kept_(std::move(tables)) {}
  // REQUIRES: the users of `entries` increase, within 1..n.
  Tally(std::int32_t n, std::int32_t k, Entries entries) : n_(n), k_(k), kept_(std::move(entries)) {
    assert(increase_within_users(std::get<Entries>(kept_)));
  }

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
      for (const Entry e : std::get<Entries>(kept_)) visit(entry_user(e), entry_count(e));
    }
  }

  // Calls visit(u, count, listed) for users u in increasing order, with
  // his friend count and whether report b lists him: every user with
  // friends among them, and every user when lists_everyone(k). Those it
  // skips have no friends and are not listed.
  template <typename Visit>
  void for_each_row(Visit visit) const {
    const bool everyone = lists_everyone(k_);
    if (const auto* tables = std::get_if<Tables>(&kept_)) {
      const std::int32_t* const unp = tables->data();
      const std::int32_t* const f = tables->data() + users();
      for_each_user_number(
          1, n_, [&](std::int32_t u) { visit(u, unp[index(u)], everyone || f[index(u)] >= k_); });
    } else {
      for (const Entry e : std::get<Entries>(kept_)) {
        visit(entry_user(e), entry_count(e), everyone || entry_listed(e));
      }
    }
  }

  // Calls visit(u) for the users report b lists, in increasing order,
  // unless lists_everyone(k), where it lists every user 1..n.
  template <typename Visit>
  void for_each_listed(Visit visit) const {
    if (const auto* tables = std::get_if<Tables>(&kept_)) {
      const std::int32_t* const f = tables->data() + users();
      for_each_user_number(1, n_, [&](std::int32_t u) {
        if (f[index(u)] >= k_) visit(u);
      });
    } else {
      for (const Entry e : std::get<Entries>(kept_)) {
        if (entry_listed(e)) visit(entry_user(e));
      }
    }
  }

 private:
  // True when the users of `entries` increase, within 1..n.
  bool increase_within_users(const Entries& entries) const {
    std::int64_t last = 0;
    for (const Entry e : entries) {
      if (entry_user(e) <= last || entry_user(e) > n_) return false;
      last = entry_user(e);
    }
    return true;
  }
  std::size_t users() const { return static_cast<std::size_t>(n_ < 0 ? 0 : n_); }

  std::int32_t n_;
  std::int32_t k_;
  std::variant<Tables, Entries> kept_;
};

// Counts the friends of every user of `net` and whom report b lists, as
// net.storage() says; takes the network's memory for the tally. All the
// memory both reports need is taken here, before either is written: when
// it runs out, std::bad_alloc is thrown. A network stored as tables is
// counted by ranges of users where its tables outgrow the cache
// (counts_by_ranges()), with no more memory; or on up to `threads` threads,
// each beyond the first with a table of 4 bytes a user of its own. One
// stored as grouped ends is grouped and counted on up to `threads`
// threads, with 2 MiB each. Every way gives the same tally.
Tally tally(Network net, std::size_t threads = 1);

// For tests: tally(), a network stored as tables counted by ranges of
// users or not, as `by_ranges` says, whatever its size.
Tally TEST_tally(Network net, std::size_t threads, bool by_ranges);

// What a person reads first about a tallied network.
struct Figures {
  std::int32_t users = 0;
  std::int64_t relations = 0;  // the relations counted
  std::int64_t listed = 0;     // the users report b lists
  std::int64_t friends = 0;    // the friend counts added up
  std::int64_t most = 0;       // the largest friend count
  std::int32_t most_user = 0;  // the first user who has it; 0 when n <= 0
  int readings = 1;            // how many times the input was read
};

// The figures of `tally`, of a network of `relations` relations.
Figures figures_of(const Tally& tally, std::int64_t relations);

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

}  // namespace prieteni

#endif  // PRIETENI_REPORTS_H_
