// The console dialogue of prieteni: reads the network, then writes both reports.
#ifndef PRIETENI_DIALOGUE_H_
#define PRIETENI_DIALOGUE_H_

#include <istream>
#include <ostream>

namespace prieteni {

// Asks for the number of users, the number of relations, the minimum number
// of friends and every relation on `output`, reading the answers from
// `input`, then writes report a and report b on `output`. What ends the run
// early is said on `errors`. Returns the exit status: 0 after a complete
// dialogue whose output was all written; 1 when the input ended or failed
// before the dialogue was complete, or memory ran out (then no report and
// no part of one is written), or when `output` could not be written.
int run(std::istream& input, std::ostream& output, std::ostream& errors);

}  // namespace prieteni

#endif  // PRIETENI_DIALOGUE_H_
