// Edge-list mode: a network read as collections publish it, a relation a
// line.
#ifndef PRIETENI_READING_EDGE_LIST_H_
#define PRIETENI_READING_EDGE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "counting/destination.h"
#include "network.h"
#include "reading/options.h"
#include "reading/reading.h"
#include "reading/token_reader.h"
#include "storage/buffers.h"

namespace prieteni {

// What reading the lines of an edge list found, its relations aside.
struct EdgesRead {
  // A Matrix Market banner was read: its size line is found.matrix, once
  // read.
  bool banner = false;
  std::int32_t highest = 0;  // the highest user among the relations
  Findings found;
  std::optional<Refusal> refusal;
  bool complete = false;  // read to the end of the input with nothing refused
};

// Reads the lines of an edge list as `options` say, from `reader` to the
// end of its input or to a line refused, into `relations`, which are told
// the users (--users, a Matrix Market file's size, or any); at the start of
// the input when `at_start`, where a byte-order mark, a Matrix Market banner
// and size line, and a first line of column names may stand. A relation
// past the most a reading holds is refused (Destination::full()).
EdgesRead read_edge_lines(TokenReader& reader, const Options& options, bool at_start,
                          Destination& relations);

// Notes the pairs an edge list held: its `relations` and the self pairs
// `found` passed over. With --strict, a Matrix Market file whose pairs are
// not the entries its size line gives is refused: the refusal.
std::optional<Refusal> note_pairs(Findings& found, std::size_t relations, const Options& options);

// The users of an edge list read as `options` say with what `found` noted,
// its highest user `highest`: --users, else a Matrix Market file's size,
// else the highest.
std::int32_t edge_users(const Options& options, const Findings& found, std::int32_t highest);

// The network of n users of the relations `p` of an edge list, read as
// `options` say: with --distinct each pair once, the repeats noted in
// `found`, and `meter`, if given, told while they are sorted.
Network edge_network(RelationTable p, std::int32_t n, const Options& options, Findings& found,
                     ReadMeter* meter);

// The repeats keep_distinct() passed over: all, those with an end outside
// the users, and those with both.
struct Distinct {
  std::int64_t repeats = 0;
  std::int64_t outside = 0;
  std::int64_t both_outside = 0;
};

// Keeps in `p` each unordered pair of users once, among n users: what it
// passed over. The pairs are then in increasing order, the smaller user
// first. Takes at most 8 bytes a relation more than `p` held, and a sort.
Distinct keep_distinct(RelationTable& p, std::int32_t n);

// Reads an edge list as `options` say into `relations`, as
// read_edge_lines() does; tells `meter`, if given, when its pairs are
// sorted.
Reading read_edge_list(TokenReader& reader, const Options& options, Destination& relations,
                       ReadMeter* meter);

}  // namespace prieteni

#endif  // PRIETENI_READING_EDGE_LIST_H_
