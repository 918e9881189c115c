// The two reports on a network read by the dialogue.
#include "reports.h"

#include <cstdint>

namespace prieteni {

void report_friend_counts(const Network& net, UserTally& unp, Output& out) {
  net.p.for_each([&](const Relation& r) { unp.add(r); });
  unp.seal();
  out.text("a) ");
  // Users absent from the tally have no friends: they are written as runs of
  // zeros, so a large n costs output only.
  std::int64_t next = 1;
  unp.for_each([&](std::int32_t u, std::int32_t count) {
    out.zeros(u - next);
    out.listed(count);
    next = std::int64_t{u} + 1;
  });
  out.zeros(std::int64_t{net.n} + 1 - next);
}

void report_well_connected(const Network& net, const UserTally& unp, Output& out) {
  out.text("\r\n");
  out.text("b) ");
  std::int64_t j = 0;
  if (net.k <= 0) {
    // Every user qualifies: f >= 0 >= k, friends or not.
    for (std::int64_t u = 1; u <= net.n && !out.failed(); ++u) out.listed(u);
    j = net.n > 0 ? net.n : 0;
  } else {
    // f, for every user: how many of his relations join two users who each
    // have at least k friends.
    UserTally f(net.n, net.p.size());
    net.p.for_each([&](const Relation& r) {
      if (unp.of(r[0]) >= net.k && unp.of(r[1]) >= net.k) f.add(r);
    });
    f.seal();
    f.for_each([&](std::int32_t u, std::int32_t count) {
      if (count >= net.k) {
        out.listed(u);
        ++j;
      }
    });
  }
  if (j == 0) out.text("NU");
}

}  // namespace prieteni
