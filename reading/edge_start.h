// What may stand at the start of an edge list, before its relations: a
// byte-order mark, a Matrix Market banner and size line, and the header
// line whose names --columns gives; and how a line's columns are counted.
#ifndef PRIETENI_READING_EDGE_START_H_
#define PRIETENI_READING_EDGE_START_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "reading/edge_list.h"
#include "reading/ending.h"
#include "reading/options.h"
#include "reading/token_reader.h"

namespace prieteni {

// The columns the users of a line stand in, counted from 1.
using Columns = std::array<std::int32_t, 2>;

// What a user of a line, 0 or 1, is read as.
inline Refusal::Subject subject_of_column(std::size_t user) {
  return user == 0 ? Refusal::Subject::kFirstColumn : Refusal::Subject::kSecondColumn;
}

// The fields the separators before the token `reader` found close empty,
// as CSV counts them: each comma or semicolon at the start of a line
// (`first`), each after the first between two tokens.
inline int empty_fields_before(const TokenReader& reader, bool first) {
  return first ? reader.commas_passed() : std::max(reader.commas_passed() - 1, 0);
}

// Reads what may stand at the start of an edge list: a byte-order mark,
// then a Matrix Market banner on line 1, which makes the next line that is
// not a comment its size line (read.found.matrix). False, with
// read.refusal set, for a banner of anything but a coordinate matrix, or a
// size line of anything but three whole numbers from 0 up.
bool read_start(TokenReader& reader, EdgesRead& read);

// Reads the header line, the first that is not a comment, where
// `options.column_names` names columns of it: the columns of `options`,
// each name put as the column it stands in, with or without CSV's double
// quotes; the line noted in read.found. Nothing when a name is not on the
// line, with read.refusal set, or when the input has no line.
std::optional<Columns> read_named_columns(TokenReader& reader, const Options& options,
                                          EdgesRead& read);

// Where --columns names a column (named_columns(options)): the columns of
// the header line at the start of `reader`'s input, as read_edge_lines()
// finds them; nothing where a name is not on it, or the input has no line.
std::optional<Columns> columns_named(TokenReader& reader, const Options& options);

}  // namespace prieteni

#endif  // PRIETENI_READING_EDGE_START_H_
