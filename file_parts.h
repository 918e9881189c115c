// Reading a network from a regular file on several threads, a part each.
#ifndef PRIETENI_FILE_PARTS_H_
#define PRIETENI_FILE_PARTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "dialogue.h"
#include "network.h"
#include "platform.h"
#include "progress.h"
#include "reading.h"

namespace prieteni {

// The smallest part worth a thread of its own.
inline constexpr std::int64_t kSmallestPart = std::int64_t{256} << 10;

// Where to cut `file` into `parts` parts of about equal size: offsets just
// after a line feed, in increasing order, between its start and its end;
// fewer when the file is too small for each part to hold kSmallestPart
// bytes, or its lines too long.
std::vector<std::int64_t> cuts_for(const RegularFile& file, std::size_t parts);

// Reads the network of `file` in batch or edge-list mode as `options` say,
// cut at `cuts` (offsets just after a line feed, in increasing order), each
// part on a thread of its own, the first on the calling thread, which also
// draws `progress`, when given. Notes in `found` what is left out, as
// reading the file whole would. Nothing when the file is to be read whole,
// on one thread, instead: when that would refuse it or end early, which a
// reading in parts does not tell apart from the place where it happens,
// when it cannot be read, or in batch mode when the network is not kept as
// tables. Those need a single reading to name their place; a network kept
// as grouped ends takes no more memory that way.
std::optional<Network> read_in_parts(const RegularFile& file, const Options& options,
                                     const std::vector<std::int64_t>& cuts, Findings& found,
                                     Progress* progress);

}  // namespace prieteni

#endif  // PRIETENI_FILE_PARTS_H_
