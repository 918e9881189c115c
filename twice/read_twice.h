// A network read twice: its second reading, for report b, and its tally.
#ifndef PRIETENI_TWICE_READ_TWICE_H_
#define PRIETENI_TWICE_READ_TWICE_H_

#include <optional>

#include "reading/ending.h"
#include "reading/options.h"
#include "reading/reading.h"
#include "reading/source.h"
#include "reports.h"
#include "twice/counts.h"

namespace prieteni {

// How a network read twice ended.
struct Twice {
  Ending ending;               // complete, or why not
  std::optional<Tally> tally;  // once complete
  int readings = 1;            // how many times the input was read
};

// Ends a network whose first reading counted its friends into `counts`,
// of the size `first`: reads `source` again from its start, where report b
// needs it (k >= 1), as `options` say, and tallies it. Or why not: a user
// has more friends than a count holds, or the input changed between the
// readings (read otherwise, or not read at all, the second time).
// REQUIRES: source.reopen() can read it again.
Twice read_twice(Source& source, FriendCounts& counts, const CountedAsRead& first,
                 const Options& options);

}  // namespace prieteni

#endif  // PRIETENI_TWICE_READ_TWICE_H_
