// A run of prieteni: the network read as the options say, then both
// reports or the table written, and what standard error says.
#ifndef PRIETENI_RUN_RUN_H_
#define PRIETENI_RUN_RUN_H_

#include <ostream>

#include "reading/options.h"
#include "reading/source.h"

namespace prieteni {

// Reads the network from `input` as `options` say, then writes report a,
// the line break and report b on `output` (or the table); in the dialogue,
// asks for each answer on `output` first. What ends the run early is said
// on `errors`, and so, after a complete run in batch or edge-list mode,
// are the relations left out of the counts. Returns the exit status: 0
// after a complete run whose output was all written; 1 when the input
// ended or failed before the last answer, an answer was refused in batch
// or edge-list mode, or memory ran out (then no report and no part of one
// is written), or when `output` could not be written.
int run(const Input& input, std::ostream& output, std::ostream& errors, const Options& options);

}  // namespace prieteni

#endif  // PRIETENI_RUN_RUN_H_
