// The friend counts of a network and the two reports on it.
#include "reports.h"

#include <cstdint>

namespace prieteni {

UserTally count_friends(const Network& net) {
  return {net.n, net.p, [](const Relation&) { return true; }};
}

void report_friend_counts(const Network& net, const UserTally& unp, Output& out) {
  out.text("a) ");
  // Users absent from the tally have no friends: they are written as runs of
  // zeros, so a large n costs output only.
  std::int64_t next = 1;
  unp.for_each([&](std::int32_t u, std::int32_t count) {
    out.zeros(u - next);
    out.list_entry(count);
    next = std::int64_t{u} + 1;
  });
  out.zeros(std::int64_t{net.n} + 1 - next);
}

void report_well_connected(const Network& net, const UserTally& unp, Output& out) {
  out.text("b) ");
  std::int64_t j = 0;
  if (net.k <= 0) {
    // Every user qualifies: f >= 0 >= k, friends or not.
    for (std::int64_t u = 1; u <= net.n && !out.failed(); ++u) out.list_entry(u);
    j = net.n > 0 ? net.n : 0;
  } else {
    // f, for every user: how many of his relations join two users who each
    // have at least k friends.
    const UserTally f(net.n, net.p, [&](const Relation& r) {
      return unp.of(r[0]) >= net.k && unp.of(r[1]) >= net.k;
    });
    f.for_each([&](std::int32_t u, std::int32_t count) {
      if (count >= net.k) {
        out.list_entry(u);
        ++j;
      }
    });
  }
  if (j == 0) out.text("NU");
}

}  // namespace prieteni
