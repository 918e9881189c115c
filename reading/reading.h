// Reading a network: what every reader returns (the network or nothing,
// what it noted, why it refused its input), the rules they share, and the
// readers of the dialogue, batch mode and edge lists.
#ifndef PRIETENI_READING_READING_H_
#define PRIETENI_READING_READING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "network.h"
#include "reading/options.h"
#include "reading/token_reader.h"
#include "storage/buffers.h"
#include "writing/output.h"

namespace prieteni {

// Why batch or edge-list mode refused its input.
struct Refusal {
  enum class Kind {
    kNotANumber,        // the token is not a signed 32-bit decimal
    kSelfPair,          // the second user of a relation is its first
    kMoreInput,         // batch mode: something follows the last answer
    kOutside,           // --strict: a user outside the users
    kOneNumber,         // edge-list mode: a line with one number
    kTooManyRelations,  // edge-list mode: more than 2147483647 pairs
    kNotCoordinates,    // a Matrix Market banner of anything but coordinates
    kSizeLine,          // a Matrix Market size line of anything but three counts
    kEntriesDiffer,     // --strict: a Matrix Market file's pairs are not its entries
  };
  // What the token was read as: in batch mode the answer it was given for,
  // in edge-list mode its column.
  enum class Subject {
    kUsers,         // n
    kRelations,     // m
    kMinimum,       // k
    kFirstUser,     // the first user of relation `ordinal`
    kSecondUser,    // the second user of relation `ordinal`
    kFirstColumn,   // the user in an edge list's first column
    kSecondColumn,  // the user in its second column
    kBanner,        // a word of a Matrix Market banner
    kSize,          // a number of a Matrix Market size line
  };
  Kind kind = Kind::kNotANumber;
  Subject subject = Subject::kUsers;
  std::int64_t ordinal = 0;  // kFirstUser, kSecondUser: the relation's number
  Token token;
  // kMoreInput: the number of relations announced; kEntriesDiffer: the
  // pairs read.
  std::int64_t relations = 0;
};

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
};

// What reading a network gives.
struct Reading {
  // The network, once every answer or line is in; nothing when reading
  // stopped, or the input was refused, before that.
  std::optional<Network> net;
  Findings found;
  std::optional<Refusal> refusal;
  // Why reading stopped, when there is no network and no refusal.
  Stop stop = Stop::kNotStopped;
  // stop == Stop::kInputEnded: the line of the input's last byte.
  std::int64_t last_line = 0;
  // How many parts of a file it was read in, on a thread each.
  std::size_t parts = 1;
};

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

// Notes relation `r`, one of whose users lies outside the users, on line
// line_of() when it is the first; and whether one is a 0 the input gave
// among users numbered from 1 (not `from_zero`: `r` is then as given).
template <typename LineOf>
void note_outside(Findings& found, const Relation& r, bool from_zero, LineOf line_of) {
  note(found.outside, line_of);
  // Among users numbered from 1, a 0 is always outside.
  if (!from_zero && (r[0] == 0 || r[1] == 0)) found.zero_outside = true;
}

// Makes relation `r`, read as the input numbers its users (from 0 when
// `from_zero`), the relation as the program counts it among n users; one
// with a user outside them is noted in `found` (note_outside()). One test
// for both ends, which most relations pass.
template <typename LineOf>
void count_as_read(Relation& r, std::int32_t n, bool from_zero, Findings& found, LineOf line_of) {
  if (from_zero) r = {counted_as(r[0], 0), counted_as(r[1], 0)};
  // Numbered from 1, `r` is as the input gave it.
  if (!in_one_to(n, r[0]) || !in_one_to(n, r[1])) note_outside(found, r, from_zero, line_of);
}

// Reads n, m, k, then the m relations, from `reader` in the dialogue or in
// batch mode, as `options` say: in the dialogue each answer after its
// prompt on `out`, a refused one asked again; in batch mode no prompt, and
// the first answer the dialogue would refuse, or anything after the last,
// is the refusal.
// In batch mode the relations of a network stored as tables go to
// `intake`, when given, as their table fills (RelationTable::send_to()):
// always when it keeps none, a network stored as grouped ends too.
Reading read_answers(TokenReader& reader, Output& out, const Options& options,
                     Intake* intake = nullptr);

// The relations of an edge list as read, as the program counts their
// users.
struct EdgesRead {
  RelationTable p;
  // A Matrix Market banner was read: its size line is found.matrix, once
  // read.
  bool banner = false;
  std::int32_t highest = 0;  // the highest user among them
  Findings found;
  std::optional<Refusal> refusal;
  bool complete = false;  // read to the end of the input with nothing refused
};

// Reads the lines of an edge list as `options` say, from `reader` to the
// end of its input or to a line refused; at the start of the input when
// `at_start`, where a byte-order mark, a Matrix Market banner and size
// line, and a first line of column names may stand. The relations go to
// `intake`, when given, as their table fills (RelationTable::send_to());
// then an edge list may hold any number of them, where a table that keeps
// them holds `most_relations`.
EdgesRead read_edge_lines(TokenReader& reader, const Options& options, bool at_start = true,
                          Intake* intake = nullptr, std::size_t most_relations = kMostRelations);

// Notes the pairs an edge list held: its `relations` and the self pairs
// `found` passed over. With --strict, a Matrix Market file whose pairs are
// not the entries its size line gives is refused: the refusal.
std::optional<Refusal> note_pairs(Findings& found, std::size_t relations, const Options& options);

// The network of the relations `p` of an edge list, read as `options` say
// with what `found` noted, the highest user among them `highest`: of the
// users given, or of a Matrix Market file's size, or up to the highest;
// with --distinct each pair once, the repeats noted in `found`.
Network edge_network(RelationTable p, std::int32_t highest, const Options& options,
                     Findings& found);

// The repeats keep_distinct() passed over: all, and those with an end
// outside the users.
struct Distinct {
  std::int64_t repeats = 0;
  std::int64_t outside = 0;
};

// Keeps in `p` each unordered pair of users once, among n users: what it
// passed over. The pairs are then in increasing order, the smaller user
// first. Takes at most 8 bytes a relation more than `p` held, and a sort.
Distinct keep_distinct(RelationTable& p, std::int32_t n);

// Reads an edge list as `options` say, its relations sent to `intake`,
// when given, as read_edge_lines() does.
Reading read_edge_list(TokenReader& reader, const Options& options, Intake* intake = nullptr);

}  // namespace prieteni

#endif  // PRIETENI_READING_READING_H_
