// The summary of a complete run in batch or edge-list mode, --summary: the
// figures of the network and of its reading, a line each.
#ifndef PRIETENI_RUN_SUMMARY_H_
#define PRIETENI_RUN_SUMMARY_H_

#include <string>

#include "reading/options.h"
#include "reading/reading.h"
#include "reports.h"

namespace prieteni {

// A line for each figure, each ended by the line break. The users are
// named as the input numbers them; `seconds` is the time the run took.
std::string summary(const Figures& figures, const Findings& found, const Options& options,
                    double seconds);

}  // namespace prieteni

#endif  // PRIETENI_RUN_SUMMARY_H_
