// Where a regular file is cut into parts, one a thread.
#include "reading/cuts.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "storage/thread_shares.h"

namespace prieteni {

namespace {

// Where the first line end in [at, until) of `file` is: just after a line
// feed, or after a carriage return and the line feed that follows it, if
// one does. Read through `block`.
struct LineEnd {
  bool readable = true;               // false: the file could not be read
  std::optional<std::int64_t> after;  // nothing: no line end in the range
};

LineEnd first_line_end(const RegularFile& file, std::vector<char>& block, std::int64_t at,
                       std::int64_t until) {
  while (at < until) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(until - at, static_cast<std::int64_t>(block.size())));
    const long got = read_at(file, block.data(), wanted, at);
    if (got <= 0) return {false, std::nullopt};
    const char* const first = block.data();
    const char* const last = first + got;
    const char* const end =
        std::find_if(first, last, [](char c) { return c == '\n' || c == '\r'; });
    if (end == last) {
      at += got;
      continue;
    }
    at += end - first + 1;
    if (*end == '\r') {
      char next = 0;
      if (end + 1 != last) {
        next = end[1];
      } else if (read_at(file, &next, 1, at) < 0) {
        return {false, std::nullopt};
      }
      if (next == '\n') ++at;
    }
    return {true, at};
  }
  return {};
}

}  // namespace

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
    const std::int64_t from = std::max(share(i), cuts.empty() ? file.start : cuts.back());
    const LineEnd end = first_line_end(file, block, from, i + 1 < parts ? share(i + 1) : file.end);
    if (!end.readable) return cuts;
    if (end.after && *end.after < file.end && (cuts.empty() || *end.after > cuts.back())) {
      cuts.push_back(*end.after);
    }
  }
  return cuts;
}

}  // namespace prieteni
