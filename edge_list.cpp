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
  // Whether user number v of the input, counted as u, lies outside the
  // users; with --strict that ends the run.
  const auto outside = [&](std::int32_t v, std::int32_t u) {
    if (in_one_to(last, u)) return false;
    if (v == 0 && first == 1) found.zero_outside = true;
    return true;
  };
  RelationTable p;
  std::int64_t m = 0;
  std::int32_t highest = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
  while (reader.start_line()) {
    switch (reader.read(a)) {
      case Answer::kNumber:
        break;
      case Answer::kRefused:
        return refuse(Refusal::Kind::kNotANumber, kFirstColumn);
      case Answer::kStopped:
        return std::nullopt;
    }
    const std::int32_t u = counted_as(a, first);
    const bool a_outside = outside(a, u);
    if (a_outside && options.strict) return refuse(Refusal::Kind::kOutside, kFirstColumn);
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
    if (a == b) {
      if (options.strict) return refuse(Refusal::Kind::kSelfPair, kSecondColumn);
      note(found.self_pairs, reader);
      reader.skip_line();
      continue;
    }
    const std::int32_t v = counted_as(b, first);
    const bool b_outside = outside(b, v);
    if (b_outside && options.strict) return refuse(Refusal::Kind::kOutside, kSecondColumn);
    if (m == kMostRelations) return refuse(Refusal::Kind::kTooManyRelations, kSecondColumn);
    if (a_outside || b_outside) note(found.outside, reader);
    if (u > highest) highest = u;
    if (v > highest) highest = v;
    p.push_back({u, v});
    ++m;
    reader.skip_line();
  }
  if (reader.stop() != Stop::kInputEnded) return std::nullopt;
  return Network::from_relations(users_given ? users : highest, options.k, std::move(p));
}

}  // namespace prieteni
