// Where a regular file is cut into parts, one a thread.
#include "reading/cuts.h"

#include <algorithm>
#include <cstring>

#include "storage/thread_shares.h"

namespace prieteni {

std::vector<std::int64_t> cuts_for(const RegularFile& file, std::size_t parts) {
  const std::int64_t size = file.end - file.start;
  parts = threads_to_read(size, parts);
  const auto share = [&](std::size_t i) {
    return file.start + size / static_cast<std::int64_t>(parts) * static_cast<std::int64_t>(i);
  };
  std::vector<std::int64_t> cuts;
  std::vector<char> block(FileRange::kBufferSize);
  for (std::size_t i = 1; i < parts; ++i) {
    // The first line end at or after an equal share, searched for up to
    // the next share, where the next search begins: the file is read once
    // whatever its lines. A line longer than a part goes whole to the part
    // it starts in. A cut falls after a line feed, or after a carriage
    // return that no line feed follows: never between the two of a CR LF.
    std::int64_t at = std::max(share(i), cuts.empty() ? file.start : cuts.back());
    const std::int64_t until = i + 1 < parts ? share(i + 1) : file.end;
    bool found = false;
    while (at < until && !found) {
      const auto wanted = static_cast<std::size_t>(
          std::min<std::int64_t>(until - at, static_cast<std::int64_t>(block.size())));
      const long got = read_at(file, block.data(), wanted, at);
      if (got <= 0) return cuts;
      const char* const first = block.data();
      const char* const last = first + got;
      const char* const end =
          std::find_if(first, last, [](char c) { return c == '\n' || c == '\r'; });
      found = end != last;
      at += end - first + (found ? 1 : 0);
      if (found && *end == '\r') {
        char next = 0;
        if (end + 1 != last) {
          next = end[1];
        } else if (read_at(file, &next, 1, at) < 0) {
          return cuts;
        }
        if (next == '\n') ++at;
      }
    }
    if (found && at < file.end && (cuts.empty() || at > cuts.back())) cuts.push_back(at);
  }
  return cuts;
}

}  // namespace prieteni
