// What reading a network in batch or edge-list mode notes besides the
// network: why it refused its input, and the relations it left out.
#ifndef PRIETENI_READING_H_
#define PRIETENI_READING_H_

#include <cstdint>
#include <optional>
#include <string>

#include "answer_reader.h"
#include "dialogue.h"
#include "network.h"

namespace prieteni {

// Why batch or edge-list mode refused its input.
struct Refusal {
  enum class Kind {
    kNotANumber,        // the token is not a signed 32-bit decimal
    kSelfPair,          // the second user of a relation is its first
    kMoreInput,         // batch mode: something follows the last relation
    kOutside,           // --strict: a user outside the users
    kOneNumber,         // edge-list mode: a line with one number
    kTooManyRelations,  // edge-list mode: more than 2147483647 pairs
  };
  Kind kind = Kind::kNotANumber;
  // What the token was read as: in batch mode the answer it was given for,
  // "primul utilizator al relatiei 3"; in edge-list mode its column,
  // "utilizatorul din prima coloana".
  std::string subject;
  bool is_answer = true;  // batch mode's subjects are answers
  Token token;
  std::int64_t relations = 0;  // kMoreInput: the number of relations announced
};

// The users' numbers, as the input gives them.
struct UserNumbers {
  std::int64_t first = 1;
  std::optional<std::int64_t> last;  // none when not known before the end
};

// The relations of one kind left out of the counts, in part or whole.
struct LeftOut {
  std::int64_t count = 0;
  std::int64_t first_line = 0;  // the line of the first one
};

// What batch and edge-list mode note while they read.
struct Findings {
  // The users' numbers: what lies outside them.
  UserNumbers users;
  // Relations with an end outside the users, counted for the other end
  // alone.
  LeftOut outside;
  // Edge-list mode: pairs of a user with himself, passed over.
  LeftOut self_pairs;
  // Whether an end outside was a 0 among users numbered from 1.
  bool zero_outside = false;
  // Batch mode: the relations read of those announced, for a message
  // when the input ends early; -1 until the number is read.
  std::int64_t announced = -1;
  std::int64_t relations_read = 0;
};

// The user that user number `u` of the input stands for among users
// numbered from 1, when the input numbers them from `first_user`, 1 or 0.
// Two numbers stand for two users; a number past the largest user stands
// for -2147483648, which lies outside every network.
inline std::int32_t counted_as(std::int32_t u, std::int32_t first_user) {
  const std::int64_t v = std::int64_t{u} - first_user + 1;
  return v > 2147483647 ? -2147483647 - 1 : static_cast<std::int32_t>(v);
}

// The most relations a network holds: as many as batch mode can announce.
inline constexpr std::size_t kMostRelations = 2147483647;

// Notes one more relation of a kind left out, on line line_of() when it is
// the first: the line is found only then.
template <typename LineOf>
void note(LeftOut& left_out, LineOf line_of) {
  if (left_out.count++ == 0) left_out.first_line = line_of();
}

// The line of `reader`'s last token, for note().
inline auto line_of_last_token(AnswerReader& reader) {
  return [&reader]() -> std::int64_t { return reader.last_token().place.line; };
}

// Notes a relation of users a and b, as the input numbers them (from 0 when
// `from_zero`), one of whom lies outside the users, on line line_of().
template <typename LineOf>
void note_outside(Findings& found, LineOf line_of, std::int32_t a, std::int32_t b, bool from_zero) {
  note(found.outside, line_of);
  // Among users numbered from 1, a 0 is always outside.
  if (!from_zero && (a == 0 || b == 0)) found.zero_outside = true;
}

// The relations of an edge list read so far, as the program counts their
// users, and the highest user among them.
struct EdgesRead {
  RelationTable p;
  std::int32_t highest = 0;
};

// Reads the lines of an edge list as `options` say, from `reader` to the
// end of its input, into `read`, noting in `found` what is left out: true
// when the input ended; false when it failed, or a line was refused (then
// `refusal` says why).
bool read_edges(AnswerReader& reader, const Options& options, EdgesRead& read, Findings& found,
                std::optional<Refusal>& refusal);

// Notes in `found` the users' numbers that `options` give.
void note_users(const Options& options, Findings& found);

// Reads an edge list as `options` say: the network, or nothing when the
// input failed or was refused (then `refusal` says why) before its end.
std::optional<Network> read_edge_list(AnswerReader& reader, const Options& options, Findings& found,
                                      std::optional<Refusal>& refusal);

}  // namespace prieteni

#endif  // PRIETENI_READING_H_
