// The two reports on a network read by the dialogue.
#ifndef PRIETENI_REPORTS_H_
#define PRIETENI_REPORTS_H_

#include "network.h"
#include "output.h"

namespace prieteni {

// Report a: "a) " followed by the friend count of each user 1..n, in order,
// each followed by " ". Fills `unp` with those counts on the way.
// REQUIRES: `unp` is new, made for net.n and net.p.size().
void report_friend_counts(const Network& net, UserTally& unp, Output& out);

// Ends report a with "\r\n", then writes report b: "b) " followed by every
// user u in 1..n who takes part in at least k relations whose two ends each
// have at least k friends, each followed by " "; "NU" when there is none.
// An end outside 1..n counts as having no friends.
// REQUIRES: `unp` as filled by report_friend_counts().
void report_well_connected(const Network& net, const UserTally& unp, Output& out);

}  // namespace prieteni

#endif  // PRIETENI_REPORTS_H_
