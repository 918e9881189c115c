// Edge-list mode: a network read as collections publish it.
#include <cstdint>
#include <optional>
#include <utility>

#include "reading.h"

namespace prieteni {

namespace {

constexpr const char* kFirstColumn = "utilizatorul din prima coloana";
constexpr const char* kSecondColumn = "utilizatorul din a doua coloana";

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
// is noted in `found`, on the line of `reader`'s last token. False when the
// relation is one too many.
bool take(EdgesRead& read, std::int32_t a, std::int32_t b, bool from_zero, std::int32_t last,
          Findings& found, AnswerReader& reader) {
  if (a == b) {
    note(found.self_pairs, line_of_last_token(reader));
    return true;
  }
  const std::int32_t u = from_zero ? counted_as(a, 0) : a;
  const std::int32_t v = from_zero ? counted_as(b, 0) : b;
  if (!in_one_to(last, u) || !in_one_to(last, v))
    note_outside(found, line_of_last_token(reader), a, b, from_zero);
  if (read.p.size() == kMostRelations) return false;
  read.highest = larger(read.highest, larger(u, v));
  read.p.push_back({u, v});
  return true;
}

// How a line read off the quick path turned out.
struct Line {
  enum class Step {
    kPair,     // its two users are read
    kEnded,    // the input ended before another line with a relation
    kFailed,   // the input could not be read
    kRefused,  // the line is refused: `kind` and `subject` say why
  };
  Step step = Step::kPair;
  Refusal::Kind kind = Refusal::Kind::kNotANumber;
  const char* subject = "";
};

// Reads the next line with a relation into a and b, among users numbered
// from `first`, the last `last`, a token at a time: any blanks, comments,
// lines that end early or fail. With --strict, refuses a user outside the
// users, or paired with himself, at once, where his place is known.
Line read_line(AnswerReader& reader, bool strict, std::int32_t first, std::int32_t last,
               std::int32_t& a, std::int32_t& b) {
  using Step = Line::Step;
  const auto read = [&reader](std::int32_t& value, const char* subject) -> std::optional<Line> {
    switch (reader.read(value)) {
      case Answer::kNumber:
        return std::nullopt;
      case Answer::kRefused:
        return Line{Step::kRefused, Refusal::Kind::kNotANumber, subject};
      case Answer::kStopped:
        break;
    }
    return Line{Step::kFailed};
  };
  if (!reader.start_line()) {
    return {reader.stop() == Stop::kInputEnded ? Step::kEnded : Step::kFailed};
  }
  if (const auto fault = read(a, kFirstColumn)) return *fault;
  if (strict && !in_one_to(last, counted_as(a, first))) {
    return {Step::kRefused, Refusal::Kind::kOutside, kFirstColumn};
  }
  if (!reader.on_this_line()) {
    if (reader.stop() != Stop::kNotStopped && reader.stop() != Stop::kInputEnded) {
      return {Step::kFailed};
    }
    return {Step::kRefused, Refusal::Kind::kOneNumber, kFirstColumn};
  }
  if (const auto fault = read(b, kSecondColumn)) return *fault;
  if (strict && a == b) return {Step::kRefused, Refusal::Kind::kSelfPair, kSecondColumn};
  if (strict && !in_one_to(last, counted_as(b, first))) {
    return {Step::kRefused, Refusal::Kind::kOutside, kSecondColumn};
  }
  return {};
}

}  // namespace

bool read_edges(AnswerReader& reader, const Options& options, EdgesRead& read, Findings& found,
                std::optional<Refusal>& refusal) {
  const std::int32_t first = options.first_user;
  // Held apart from the relations they could alias; with the users not
  // given, none is above the highest read.
  const std::int32_t last = options.users.value_or(2147483647);
  const auto refuse = [&](Refusal::Kind kind, const char* subject) {
    refusal = Refusal{kind, subject, false, reader.last_token()};
    return false;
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
      if (line.step == Line::Step::kEnded) return true;
      if (line.step == Line::Step::kFailed) return false;
      if (line.step == Line::Step::kRefused) return refuse(line.kind, line.subject);
    }
    if (!take(read, a, b, from_zero, last, found, reader)) {
      return refuse(Refusal::Kind::kTooManyRelations, kSecondColumn);
    }
    if (!quick) reader.skip_line();
  }
}

void note_users(const Options& options, Findings& found) {
  found.users.first = options.first_user;
  if (options.users) found.users.last = std::int64_t{*options.users} + options.first_user - 1;
}

std::optional<Network> read_edge_list(AnswerReader& reader, const Options& options, Findings& found,
                                      std::optional<Refusal>& refusal) {
  note_users(options, found);
  EdgesRead read;
  if (!read_edges(reader, options, read, found, refusal)) return std::nullopt;
  return Network::from_relations(options.users.value_or(read.highest), options.k,
                                 std::move(read.p));
}

}  // namespace prieteni
