// Where a regular file is cut into parts, one a thread.
#ifndef PRIETENI_READING_CUTS_H_
#define PRIETENI_READING_CUTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/input.h"

namespace prieteni {

// Where to cut `file` into `parts` parts of about equal size: offsets just
// after a line end (cuts never split a CR LF), in increasing order,
// between its start and its end;
// fewer when the file is too small for each part to hold kSmallestPart
// bytes (threads_to_read()), or its lines too long.
std::vector<std::int64_t> cuts_for(const RegularFile& file, std::size_t parts);

}  // namespace prieteni

#endif  // PRIETENI_READING_CUTS_H_
