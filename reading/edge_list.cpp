// Edge-list mode: a network read as collections publish it.
#include "reading/edge_list.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "reading/edge_start.h"
#include "reading/reading.h"

namespace prieteni {

namespace {

using Subject = Refusal::Subject;

// The larger of a and b, without a branch: std::max() compiles to one
// here, which the processor mispredicts for half the relations of a
// network numbered at random (bench/README.md, "edge lists: a line of two
// numbers read whole; the larger user without a branch").
std::int32_t larger(std::int32_t a, std::int32_t b) {
  const std::uint32_t mask = 0U - static_cast<std::uint32_t>(a < b);
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(a) ^
      ((static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b)) & mask));
}

// The users the lines of an edge list name: as the input numbers them,
// from `first` (1 or 0), the last `last`; with `strict`, a line that names
// a user outside them, or pairs a user with himself, is refused.
struct Users {
  std::int32_t first;
  std::int32_t last;
  bool strict;
};

// Adds to `read` and `relations` the relation `r` of the input's `users`;
// a self pair, or a user outside, is noted on the line of `reader`'s last
// token. False when the relation is one too many for a reading that holds
// them.
bool take(EdgesRead& read, Destination& relations, Relation r, Users users, TokenReader& reader) {
  if (r[0] == r[1]) {
    note(read.found.self_pairs, line_of_last_token(reader));
    return true;
  }
  count_as_read(r, users.last, users.first == 0, read.found, line_of_last_token(reader));
  if (relations.full()) return false;
  read.highest = larger(read.highest, larger(r[0], r[1]));
  relations.push_back(r);
  return true;
}

// How a line read off the quick path turned out: its two users read
// (Scan::kNumber), the line refused (`kind` and `subject` say why), or no
// more lines (the reader's stop() says why).
struct Line {
  Scan scan = Scan::kNumber;
  Refusal::Kind kind = Refusal::Kind::kNotANumber;
  Subject subject = Subject::kFirstColumn;
  Relation users{};  // Scan::kNumber: the line's two users
  Place empty_at{};  // Refusal::Kind::kEmptyField: the separator that closes it
};

// The user, 0 or 1, whose column is among the `empty` fields after column
// `column`; nothing where neither is.
std::optional<std::size_t> user_in_empty_field(const Columns& columns, std::int32_t column,
                                               int empty) {
  for (std::size_t user = 0; user < 2; ++user) {
    if (columns[user] > column && columns[user] <= column + empty) return user;
  }
  return std::nullopt;
}

// The line `line` of `reader`, which ends before a user's column: refused,
// or no more lines where the input failed.
Line line_cut_short(const TokenReader& reader, const Columns& columns, Line line) {
  if (reader.stop() != Stop::kNotStopped && reader.stop() != Stop::kInputEnded) {
    return {Scan::kStopped};
  }
  const bool plain = columns[0] == 1 && columns[1] == 2;
  line.scan = Scan::kRefused;
  line.kind = plain ? Refusal::Kind::kOneNumber : Refusal::Kind::kTooFewColumns;
  line.subject = Subject::kFirstColumn;
  return line;
}

// With --strict, why user `user`, 0 or 1, just read into `line` is
// refused: outside the users, or the same as the other, once `both` are
// read; nothing where he is not.
std::optional<Refusal::Kind> strictly_refused(const Line& line, Users users, std::size_t user,
                                              bool both) {
  if (!users.strict) return std::nullopt;
  if (both && line.users[0] == line.users[1]) return Refusal::Kind::kSelfPair;
  if (!in_one_to(users.last, counted_as(line.users[user], users.first))) {
    return Refusal::Kind::kOutside;
  }
  return std::nullopt;
}

// Reads the next line with a relation among `users`, a token at a time,
// its users in `columns`: any blanks, comments, lines that end early or
// fail. Commas and semicolons separate fields as CSV does
// (empty_fields_before()); an empty field where a user stands refuses the
// line, at the separator that closes it. With --strict, refuses a user
// outside the users, or paired with himself, at once, where his place is
// known.
Line read_line(TokenReader& reader, Users users, const Columns& columns) {
  Line line;
  const auto refused = [&line](Refusal::Kind kind, Subject subject) {
    return Line{Scan::kRefused, kind, subject, line.users, line.empty_at};
  };
  if (!reader.start_line()) return {Scan::kStopped};
  const std::int32_t last = std::max(columns[0], columns[1]);
  // The column of the last token read.
  std::int32_t column = 0;
  int read_users = 0;
  for (bool first = true; read_users < 2; first = false) {
    if (!first && !reader.on_this_line()) return line_cut_short(reader, columns, line);
    const int empty = empty_fields_before(reader, first);
    if (const std::optional<std::size_t> user = user_in_empty_field(columns, column, empty)) {
      const std::int32_t at = columns[*user];
      line.empty_at = reader.comma_place(first ? at - 1 : at - column);
      return refused(Refusal::Kind::kEmptyField, subject_of_column(*user));
    }
    column += empty + 1;
    if (column != columns[0] && column != columns[1]) {
      // A further column: any token.
      std::int32_t passed_over = 0;
      if (reader.read(passed_over) == Scan::kStopped) return {Scan::kStopped};
      if (column > last) break;
      continue;
    }
    const std::size_t user = column == columns[0] ? 0 : 1;
    line.scan = reader.read(line.users[user]);
    line.subject = subject_of_column(user);
    if (line.scan != Scan::kNumber) return line;
    if (const auto kind = strictly_refused(line, users, user, ++read_users == 2)) {
      return refused(*kind, line.subject);
    }
  }
  return line;
}

// The users' columns read_edge_lines() reads: where --columns names them,
// and the input is read from its start, as its header line gives them.
// Nothing where the header line refused the input, or the input ended
// first (then read.complete).
std::optional<Columns> columns_to_read(TokenReader& reader, const Options& options, bool at_start,
                                       EdgesRead& read) {
  if (!at_start || !named_columns(options)) return options.columns;
  std::optional<Columns> named = read_named_columns(reader, options, read);
  if (!named) read.complete = !read.refusal && reader.stop() == Stop::kInputEnded;
  return named;
}

// Reads the rest of a first line whose first column, `first`, is not a
// number, after `refused`: the names of the columns when the second is not
// a number either, or there is none; nothing when it is a number.
std::optional<std::string> column_names(TokenReader& reader, const Line& refused,
                                        const Token& first) {
  if (refused.kind != Refusal::Kind::kNotANumber || refused.subject != Subject::kFirstColumn) {
    return std::nullopt;
  }
  std::string names = quoted(first.text, first.cut);
  if (!reader.on_this_line()) return names;
  std::int32_t unused = 0;
  if (reader.read(unused) != Scan::kRefused) return std::nullopt;
  const Token second = reader.last_token();
  return names + ", " + quoted(second.text, second.cut);
}

// Takes the line refused at `refused` as the names of its columns, where
// they may stand (at the start of the input, where no Matrix Market size
// line is: `may_stand`), before any pair or names, and it is one
// (column_names()), noted in `read`; otherwise refuses it, with
// read.refusal, and returns false: an empty field at the separator that
// closes it.
bool take_column_names(TokenReader& reader, const Line& refused, bool may_stand,
                       const Destination& relations, EdgesRead& read) {
  if (refused.kind == Refusal::Kind::kEmptyField) {
    read.refusal = Refusal{refused.kind, refused.subject, 0, Token{refused.empty_at, "", false}, 0};
    return false;
  }
  const Token first = reader.last_token();
  if (may_stand && read.found.header_line == 0 && relations.size() == 0 &&
      read.found.self_pairs.count == 0) {
    if (std::optional<std::string> names = column_names(reader, refused, first)) {
      read.found.header_line = first.place.line;
      read.found.header_names = std::move(*names);
      reader.skip_line();
      return true;
    }
  }
  read.refusal = Refusal{refused.kind, refused.subject, 0, first, 0};
  return false;
}

}  // namespace

EdgesRead read_edge_lines(TokenReader& reader, const Options& options, bool at_start,
                          Destination& relations) {
  EdgesRead read;
  reader.separate_by_commas();
  if (at_start && !read_start(reader, read)) return read;
  const std::optional<Columns> found_columns = columns_to_read(reader, options, at_start, read);
  if (!found_columns) return read;
  const Columns columns = *found_columns;
  assert(columns[0] > 0 && columns[1] > 0);
  // Held apart from the relations they could alias; with the users not
  // given, none is above the highest read, or a Matrix Market file's size.
  const Users users{
      options.first_user,
      options.users.value_or(read.found.matrix ? users_of(*read.found.matrix) : 2147483647),
      options.strict};
  relations.users_are(users.last);
  // A first line of column names: where no Matrix Market size line is.
  const bool names_may_stand = at_start && !read.found.matrix;
  // The quick path reads the first two columns, and refuses nothing.
  const bool plain = !users.strict && columns[0] == 1 && columns[1] == 2;
  Relation r{};
  for (;;) {
    // Most lines: two numbers, read whole, by the quick path.
    const bool quick = plain && reader.read_pair(r[0], r[1]);
    if (!quick) {
      const Line line = read_line(reader, users, columns);
      if (line.scan == Scan::kRefused) {
        if (!take_column_names(reader, line, names_may_stand, relations, read)) return read;
        continue;
      }
      if (line.scan == Scan::kStopped) {
        read.complete = reader.stop() == Stop::kInputEnded;
        return read;
      }
      r = line.users;
    }
    if (!take(read, relations, r, users, reader)) {
      read.refusal = Refusal{Refusal::Kind::kTooManyRelations, Subject::kSecondColumn, 0,
                             reader.last_token(), 0};
      return read;
    }
    if (!quick) reader.skip_line();
  }
}

Distinct keep_distinct(RelationTable& p, std::int32_t n) {
  // Each pair as one 64-bit key, the smaller user in the high half.
  GrowingBuffer<std::uint64_t> keys;
  keys.reserve(p.size());
  p.release_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      const auto low = static_cast<std::uint32_t>(std::min((*r)[0], (*r)[1]));
      const auto high = static_cast<std::uint32_t>(std::max((*r)[0], (*r)[1]));
      keys.push_back(std::uint64_t{low} << 32 | high);
    }
  });
  std::sort(keys.data(), keys.data() + keys.size());
  Distinct passed_over;
  const std::uint64_t* previous = nullptr;
  for (const std::uint64_t* key = keys.begin(); key != keys.end(); previous = key++) {
    const Relation r{static_cast<std::int32_t>(static_cast<std::uint32_t>(*key >> 32)),
                     static_cast<std::int32_t>(static_cast<std::uint32_t>(*key))};
    if (previous == nullptr || *key != *previous) {
      p.push_back(r);
      continue;
    }
    ++passed_over.repeats;
    if (!in_one_to(n, r[0]) || !in_one_to(n, r[1])) ++passed_over.outside;
    if (!in_one_to(n, r[0]) && !in_one_to(n, r[1])) ++passed_over.both_outside;
  }
  return passed_over;
}

std::optional<Refusal> note_pairs(Findings& found, std::size_t relations, const Options& options) {
  found.pairs = static_cast<std::int64_t>(relations) + found.self_pairs.count;
  if (!options.strict || !found.matrix || found.matrix->entries == found.pairs) {
    return std::nullopt;
  }
  return Refusal{Refusal::Kind::kEntriesDiffer, Subject::kSize, 0, found.matrix->entries_token,
                 found.pairs};
}

std::int32_t edge_users(const Options& options, const Findings& found, std::int32_t highest) {
  return options.users.value_or(found.matrix ? users_of(*found.matrix) : highest);
}

Network edge_network(RelationTable p, std::int32_t n, const Options& options, Findings& found,
                     ReadMeter* meter) {
  if (options.distinct) {
    if (meter != nullptr) meter->sorting_pairs();
    // The relations with an end outside were noted as read: less the
    // repeats, as in the file with its repeats taken out. The first of them
    // is never a repeat.
    const Distinct passed_over = keep_distinct(p, n);
    found.repeats = passed_over.repeats;
    found.outside.count -= passed_over.outside;
    found.both_outside -= passed_over.both_outside;
  }
  return Network::from_relations(n, options.k, std::move(p));
}

Reading read_edge_list(TokenReader& reader, const Options& options, Destination& relations,
                       ReadMeter* meter) {
  EdgesRead read = read_edge_lines(reader, options, true, relations);
  Reading reading;
  reading.found = read.found;
  if (read.refusal) {
    reading.ending = Ending::refused(std::move(*read.refusal));
    return reading;
  }
  if (!read.complete) {
    reading.ending = Ending::stopped(reader);
    return reading;
  }
  if (std::optional<Refusal> differ = note_pairs(reading.found, relations.size(), options)) {
    reading.ending = Ending::refused(std::move(*differ));
    return reading;
  }
  const std::int32_t n = edge_users(options, reading.found, read.highest);
  if (relations.counts()) return whole_network(n, options.k, relations, std::move(reading.found));
  reading.net = edge_network(relations.take_held(), n, options, reading.found, meter);
  return reading;
}

}  // namespace prieteni
