// Edge-list mode: a network read as collections publish it.
#include <cstdint>
#include <optional>
#include <utility>

#include "reading.h"

namespace prieteni {

namespace {

// The most relations a network holds: as many as batch mode can announce.
constexpr std::int64_t kMostRelations = 2147483647;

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

// Notes one more relation of a kind left out, on the line of `reader`'s
// last token.
void note(LeftOut& left_out, AnswerReader& reader) {
  if (left_out.count++ == 0) left_out.first_line = reader.last_token().place.line;
}

}  // namespace

std::optional<Network> read_edge_list(AnswerReader& reader, const Options& options, Findings& found,
                                      std::optional<Refusal>& refusal) {
  const std::int32_t first = options.first_user;
  // Held apart from the relations they could alias.
  const bool users_given = options.users.has_value();
  const std::int32_t users = options.users.value_or(0);
  // With the users not given, none is above the highest read.
  const std::int32_t last = users_given ? users : 2147483647;
  found.users.first = first;
  if (users_given) found.users.last = std::int64_t{users} + first - 1;
  const auto refuse = [&](Refusal::Kind kind, const char* subject) {
    refusal = Refusal{kind, subject, false, reader.last_token()};
    return std::nullopt;
  };
  RelationTable p;
  std::int64_t m = 0;
  std::int32_t highest = 0;
  // Held here, where the loop keeps them in registers.
  const bool from_zero = first == 0;
  const bool strict = options.strict;
  // Adds the relation of users a and b of the input, read whole; false when
  // it is one too many.
  const auto take = [&](std::int32_t a, std::int32_t b) {
    if (a == b) {
      note(found.self_pairs, reader);
      return true;
    }
    const std::int32_t u = from_zero ? counted_as(a, 0) : a;
    const std::int32_t v = from_zero ? counted_as(b, 0) : b;
    if (!in_one_to(last, u) || !in_one_to(last, v)) {
      note(found.outside, reader);
      if (!from_zero && ((a == 0 && !in_one_to(last, u)) || (b == 0 && !in_one_to(last, v)))) {
        found.zero_outside = true;
      }
    }
    if (m == kMostRelations) return false;
    highest = larger(highest, larger(u, v));
    p.push_back({u, v});
    ++m;
    return true;
  };
  std::int32_t a = 0;
  std::int32_t b = 0;
  for (;;) {
    // Most lines: two numbers, read whole, by the quick path.
    if (!strict && reader.read_pair(a, b)) {
      if (!take(a, b)) return refuse(Refusal::Kind::kTooManyRelations, kSecondColumn);
      continue;
    }
    if (!reader.start_line()) break;
    switch (reader.read(a)) {
      case Answer::kNumber:
        break;
      case Answer::kRefused:
        return refuse(Refusal::Kind::kNotANumber, kFirstColumn);
      case Answer::kStopped:
        return std::nullopt;
    }
    if (strict && !in_one_to(last, counted_as(a, first))) {
      return refuse(Refusal::Kind::kOutside, kFirstColumn);
    }
    if (!reader.on_this_line()) {
      if (reader.stop() != Stop::kNotStopped && reader.stop() != Stop::kInputEnded) {
        return std::nullopt;
      }
      return refuse(Refusal::Kind::kOneNumber, kFirstColumn);
    }
    switch (reader.read(b)) {
      case Answer::kNumber:
        break;
      case Answer::kRefused:
        return refuse(Refusal::Kind::kNotANumber, kSecondColumn);
      case Answer::kStopped:
        return std::nullopt;
    }
    if (strict && a == b) return refuse(Refusal::Kind::kSelfPair, kSecondColumn);
    if (strict && !in_one_to(last, counted_as(b, first))) {
      return refuse(Refusal::Kind::kOutside, kSecondColumn);
    }
    if (!take(a, b)) return refuse(Refusal::Kind::kTooManyRelations, kSecondColumn);
    reader.skip_line();
  }
  if (reader.stop() != Stop::kInputEnded) return std::nullopt;
  return Network::from_relations(users_given ? users : highest, options.k, std::move(p));
}

}  // namespace prieteni
