// Reading a network: what every reader returns (the network, held or
// counted, what it noted, why it ended early) and the rules they share.
#ifndef PRIETENI_READING_READING_H_
#define PRIETENI_READING_READING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "counting/destination.h"
#include "network.h"
#include "reading/ending.h"
#include "reading/options.h"
#include "reading/token_reader.h"
#include "storage/buffers.h"

namespace prieteni {

// What an answer must be, as the dialogue asks again for one and as a
// message names one refused.
inline constexpr std::string_view kWholeNumber = "un numar intreg intre -2147483648 si 2147483647";

// What the size line of a Matrix Market coordinate file says.
struct MatrixSize {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t entries = 0;
  Token entries_token;  // where the entries are given
};

// The users a Matrix Market size line gives: the larger of rows and
// columns.
inline std::int32_t users_of(const MatrixSize& size) {
  return size.rows > size.columns ? size.rows : size.columns;
}

// The relations of one kind left out of the counts, in part or whole.
struct LeftOut {
  std::int64_t count = 0;
  std::int64_t first_line = 0;  // the line of the first one
};

// What batch and edge-list mode note while they read.
struct Findings {
  // Relations with an end outside the users, counted for the other end
  // alone.
  LeftOut outside;
  // Edge-list mode: pairs of a user with himself, passed over.
  LeftOut self_pairs;
  // Whether an end outside was a 0 among users numbered from 1.
  bool zero_outside = false;
  // Of those, the relations whose ends both lie outside: counted for no
  // one.
  std::int64_t both_outside = 0;
  // Batch mode: n and m as read, -1 until they are; the relations read of
  // those announced, for a message when the input ends early.
  std::int64_t declared_users = -1;
  std::int64_t announced = -1;
  std::int64_t relations_read = 0;
  // Edge-list mode: the line of column names, 0 when there is none, and
  // what its first two columns say.
  std::int64_t header_line = 0;
  std::string header_names;
  // Edge-list mode: a Matrix Market file's size line.
  std::optional<MatrixSize> matrix;
  // Edge-list mode: the pairs read, self pairs too; with --distinct, those
  // passed over as repeats.
  std::int64_t pairs = 0;
  std::int64_t repeats = 0;
  // The member read, where the input is an archive; empty where it is not.
  std::string member;
};

// A network whose relations were counted as they were read, none of them
// held: its size.
struct CountedAsRead {
  std::int32_t n = 0;
  std::int32_t k = 0;
  std::size_t relations = 0;
};

// What reading a network gives.
struct Reading {
  // Once every answer or line is in, the network, its relations held; or,
  // where they were counted as they were read, its size alone.
  std::optional<Network> net;
  std::optional<CountedAsRead> counted;
  Findings found;
  // Complete when every answer or line is in; otherwise why not.
  Ending ending;

  // Reading ended with the network held or counted.
  bool complete() const { return ending.complete(); }
};

// The end of a reading that read every answer or line, what it noted
// `found`: the network of n users and minimum k, its relations counted as
// they were read into `relations`, or held there and stored the way that
// takes less memory (Network::from_relations()).
inline Reading whole_network(std::int32_t n, std::int32_t k, Destination& relations,
                             Findings found) {
  Reading reading;
  reading.found = std::move(found);
  if (relations.counts()) {
    relations.finish();
    reading.counted = CountedAsRead{n, k, relations.size()};
  } else {
    reading.net = Network::from_relations(n, k, relations.take_held());
  }
  return reading;
}

// The user that user number `u` of the input stands for among users
// numbered from 1, when the input numbers them from `first_user`, 1 or 0.
// Two numbers stand for two users; a number past the largest user stands
// for -2147483648, which lies outside every network.
inline std::int32_t counted_as(std::int32_t u, std::int32_t first_user) {
  const std::int64_t v = std::int64_t{u} - first_user + 1;
  return v > 2147483647 ? -2147483647 - 1 : static_cast<std::int32_t>(v);
}

// Notes one more relation of a kind left out, on line line_of() when it is
// the first: the line is found only then.
template <typename LineOf>
void note(LeftOut& left_out, LineOf line_of) {
  if (left_out.count++ == 0) left_out.first_line = line_of();
}

// The line of `reader`'s last token, for note().
inline auto line_of_last_token(TokenReader& reader) {
  return [&reader]() -> std::int64_t { return reader.last_token().place.line; };
}

// Notes relation `r`, one of whose users lies outside the n users, on
// line line_of() when it is the first; whether both do; and whether one is
// a 0 the input gave among users numbered from 1 (not `from_zero`: `r` is
// then as given).
template <typename LineOf>
void note_outside(Findings& found, const Relation& r, std::int32_t n, bool from_zero,
                  LineOf line_of) {
  note(found.outside, line_of);
  if (!in_one_to(n, r[0]) && !in_one_to(n, r[1])) ++found.both_outside;
  // Among users numbered from 1, a 0 is always outside.
  if (!from_zero && (r[0] == 0 || r[1] == 0)) found.zero_outside = true;
}

// Makes relation `r`, read as the input numbers its users (from 0 when
// `from_zero`), the relation as the program counts it among n users; one
// with a user outside them is noted in `found` (note_outside()). One test
// for both ends, which most relations pass: inlined into the readers'
// loops, whatever the compiler would choose, as a call costs more than the
// test.
template <typename LineOf>
[[gnu::always_inline]] inline void count_as_read(Relation& r, std::int32_t n, bool from_zero,
                                                 Findings& found, LineOf line_of) {
  if (from_zero) r = {counted_as(r[0], 0), counted_as(r[1], 0)};
  // Numbered from 1, `r` is as the input gave it.
  if (!in_one_to(n, r[0]) || !in_one_to(n, r[1])) note_outside(found, r, n, from_zero, line_of);
}

}  // namespace prieteni

#endif  // PRIETENI_READING_READING_H_
