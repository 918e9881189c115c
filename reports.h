// The two reports on a network: friend counts and well-connected users.
#ifndef PRIETENI_REPORTS_H_
#define PRIETENI_REPORTS_H_

#include "network.h"
#include "output.h"

namespace prieteni {

// Writes report a, the line break, then report b.
//
// Report a: "a) " followed by the friend count of each user 1..n, in order,
// each followed by " ": the number of relations that name him.
//
// Report b: "b) " followed by every user u in 1..n who takes part in at least
// k relations whose two ends each have at least k friends, each followed by
// " "; "NU" when there is none.
//
// Counts as net.counting says; grouping the ends, when they are kept, takes
// place in `net`. All the memory both reports need is taken before their
// first byte is written: when it runs out, std::bad_alloc is thrown before
// any of it.
void write_reports(Network& net, Output& out);

}  // namespace prieteni

#endif  // PRIETENI_REPORTS_H_
