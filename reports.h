// The friend counts of a network and the two reports on it.
#ifndef PRIETENI_REPORTS_H_
#define PRIETENI_REPORTS_H_

#include "network.h"
#include "output.h"

namespace prieteni {

// The friend count of every user 1..n: the number of relations that name
// him. An end outside 1..n counts as a user without friends.
UserTally count_friends(const Network& net);

// Report a: "a) " followed by the friend count of each user 1..n, in order,
// each followed by " ". `unp` is count_friends(net).
void report_friend_counts(const Network& net, const UserTally& unp, Output& out);

// Report b: "b) " followed by every user u in 1..n who takes part in at least
// k relations whose two ends each have at least k friends, each followed by
// " "; "NU" when there is none. `unp` is count_friends(net).
void report_well_connected(const Network& net, const UserTally& unp, Output& out);

}  // namespace prieteni

#endif  // PRIETENI_REPORTS_H_
