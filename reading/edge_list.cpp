// Edge-list mode: a network read as collections publish it.
#include <cstdint>
#include <optional>
#include <utility>

#include "reading/reading.h"

namespace prieteni {

namespace {

using Subject = Refusal::Subject;

// The larger of a and b, without a branch: std::max() compiles to one
// here, which the processor mispredicts for half the relations of a
// network numbered at random (a tenth of edge-list mode's time on the dense
// million relations).
std::int32_t larger(std::int32_t a, std::int32_t b) {
  const std::uint32_t mask = 0U - static_cast<std::uint32_t>(a < b);
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(a) ^
      ((static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b)) & mask));
}

// Adds to `read` the relation of users a and b of the input, numbered from
// 0 when `from_zero`, the last user `last`; a self pair, or a user outside,
// is noted on the line of `reader`'s last token. False when the relation
// is one too many.
bool take(EdgesRead& read, std::int32_t a, std::int32_t b, bool from_zero, std::int32_t last,
          TokenReader& reader) {
  if (a == b) {
    note(read.found.self_pairs, line_of_last_token(reader));
    return true;
  }
  Relation r{a, b};
  count_as_read(r, last, from_zero, read.found, line_of_last_token(reader));
  if (read.p.size() == kMostRelations) return false;
  read.highest = larger(read.highest, larger(r[0], r[1]));
  read.p.push_back(r);
  return true;
}

// How a line read off the quick path turned out: its two users read
// (Scan::kNumber), the line refused (`kind` and `subject` say why), or no
// more lines (the reader's stop() says why).
struct Line {
  Scan scan = Scan::kNumber;
  Refusal::Kind kind = Refusal::Kind::kNotANumber;
  Subject subject = Subject::kFirstColumn;
};

// Reads the next line with a relation into a and b, among users numbered
// from `first`, the last `last`, a token at a time: any blanks, comments,
// lines that end early or fail. With --strict, refuses a user outside the
// users, or paired with himself, at once, where his place is known.
Line read_line(TokenReader& reader, bool strict, std::int32_t first, std::int32_t last,
               std::int32_t& a, std::int32_t& b) {
  const auto read = [&reader](std::int32_t& value, Subject subject) -> std::optional<Line> {
    const Scan scan = reader.read(value);
    if (scan == Scan::kNumber) return std::nullopt;
    return Line{scan, Refusal::Kind::kNotANumber, subject};
  };
  const auto refused = [](Refusal::Kind kind, Subject subject) {
    return Line{Scan::kRefused, kind, subject};
  };
  if (!reader.start_line()) return {Scan::kStopped};
  if (const auto fault = read(a, Subject::kFirstColumn)) return *fault;
  if (strict && !in_one_to(last, counted_as(a, first))) {
    return refused(Refusal::Kind::kOutside, Subject::kFirstColumn);
  }
  if (!reader.on_this_line()) {
    // The input failed after the number, or it stands alone on its line.
    if (reader.stop() != Stop::kNotStopped && reader.stop() != Stop::kInputEnded) {
      return {Scan::kStopped};
    }
    return refused(Refusal::Kind::kOneNumber, Subject::kFirstColumn);
  }
  if (const auto fault = read(b, Subject::kSecondColumn)) return *fault;
  if (strict && a == b) return refused(Refusal::Kind::kSelfPair, Subject::kSecondColumn);
  if (strict && !in_one_to(last, counted_as(b, first))) {
    return refused(Refusal::Kind::kOutside, Subject::kSecondColumn);
  }
  return {};
}

}  // namespace

EdgesRead read_edge_lines(TokenReader& reader, const Options& options) {
  EdgesRead read;
  const std::int32_t first = options.first_user;
  // Held apart from the relations they could alias; with the users not
  // given, none is above the highest read.
  const std::int32_t last = options.users.value_or(2147483647);
  const auto refuse = [&](Refusal::Kind kind, Subject subject) {
    read.refusal = Refusal{kind, subject, 0, reader.last_token(), 0};
    return std::move(read);
  };
  // Held here, where the loop keeps them in registers.
  const bool from_zero = first == 0;
  const bool strict = options.strict;
  std::int32_t a = 0;
  std::int32_t b = 0;
  for (;;) {
    // Most lines: two numbers, read whole, by the quick path.
    const bool quick = !strict && reader.read_pair(a, b);
    if (!quick) {
      const Line line = read_line(reader, strict, first, last, a, b);
      if (line.scan == Scan::kRefused) return refuse(line.kind, line.subject);
      if (line.scan == Scan::kStopped) {
        read.complete = reader.stop() == Stop::kInputEnded;
        return read;
      }
    }
    if (!take(read, a, b, from_zero, last, reader)) {
      return refuse(Refusal::Kind::kTooManyRelations, Subject::kSecondColumn);
    }
    if (!quick) reader.skip_line();
  }
}

Reading read_edge_list(TokenReader& reader, const Options& options) {
  EdgesRead read = read_edge_lines(reader, options);
  Reading reading;
  reading.found = read.found;
  reading.refusal = std::move(read.refusal);
  reading.stop = reader.stop();
  if (read.complete) {
    reading.net =
        Network::from_relations(options.users.value_or(read.highest), options.k, std::move(read.p));
  }
  return reading;
}

}  // namespace prieteni
