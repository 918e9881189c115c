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

// Reads the network of `file` in batch or edge-list mode as `options` say,
// cut at `cuts` (offsets just after a line end, in increasing order), each
// part on a thread of its own (run_together()), each telling `meter`, when
// given, what it reads (the first as the drawing reader). Notes what is
// left out as reading the file whole would. Nothing when the file is to be
// read whole, on one thread, instead: when that would refuse it or end
// early, which a reading in parts does not tell apart from the place where
// it happens, or when it cannot be read. Those need a single reading to
// name their place. The parts hold no more relations together than one
// reading does (Destination::most_held_relations()): more are left to the
// reading whole, which names the line of the one too many. Parts that hold
// more than `most_held` relations together give way too, for a reading
// that counts them as it reads.
// REQUIRES: options.mode is kBatch or kEdges; `cuts` in increasing order.
std::optional<Reading> read_in_parts(const RegularFile& file, const Options& options,
                                     const std::vector<std::int64_t>& cuts, ReadMeter* meter,
                                     std::size_t most_held);

}  // namespace prieteni

#endif  // PRIETENI_READING_IN_PARTS_H_
