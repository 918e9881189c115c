// Reading a network from a regular file on several threads, a part each.
#ifndef PRIETENI_READING_IN_PARTS_H_
#define PRIETENI_READING_IN_PARTS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input.h"
#include "reading/options.h"
#include "reading/reading.h"
#include "reading/token_reader.h"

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
// part on a thread of its own (run_together()), each telling `meter`, when
// given, what it reads (the first as the drawing reader). Notes what is
// left out as reading the file whole would. No network when the file is
// to be read whole, on one thread, instead: when that would refuse it or
// end early, which a reading in parts does not tell apart from the place
// where it happens, or when it cannot be read. Those need a single
// reading to name their place. An edge list's parts hold at most
// `most_relations` together, as one reading does: more are left to the
// reading whole, which names the line of the one too many. Parts that
// hold more than `most_held` relations together give way too, for a
// reading that counts them as it reads.
// REQUIRES: options.mode is kBatch or kEdges; `cuts` in increasing order.
Reading read_in_parts(const RegularFile& file, const Options& options,
                      const std::vector<std::int64_t>& cuts, ReadMeter* meter,
                      std::size_t most_held = SIZE_MAX,
                      std::size_t most_relations = kMostRelations);

}  // namespace prieteni

#endif  // PRIETENI_READING_IN_PARTS_H_
