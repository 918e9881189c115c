// The console dialogue of prieteni: reads the network, then writes both reports.
#ifndef PRIETENI_DIALOGUE_H_
#define PRIETENI_DIALOGUE_H_

#include <istream>
#include <ostream>

namespace prieteni {

// Asks for the number of users, the number of relations, the minimum number
// of friends and every relation on `out`, reading the answers from `in`, then
// writes report a and report b on `out`. Problems that end the run early go
// to `err`. Returns the exit status: 0 after a complete dialogue whose output
// was all written, 1 when input ended or failed before the dialogue was
// complete (then no report is written) or when `out` could not be written.
int run(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace prieteni

#endif  // PRIETENI_DIALOGUE_H_
