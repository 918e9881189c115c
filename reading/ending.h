// How a run ends: complete, or why not, with what its message names. Made
// where it is decided, carried up by value, and worded in one place
// (run/messages.h).
#ifndef PRIETENI_READING_ENDING_H_
#define PRIETENI_READING_ENDING_H_

#include <cstdint>
#include <optional>
#include <utility>

#include "decompressing/archive.h"
#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"
#include "reading/token_reader.h"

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
    kEmptyField,        // edge-list mode: a user's field empty between separators
    kTooFewColumns,     // edge-list mode: a line ends before a user's column (--columns)
    kNoSuchColumn,      // --columns: a name the header line does not have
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

// How a run ended.
struct Ending {
  enum class Kind {
    kComplete,        // the reports, or the table, written whole
    kInputEnded,      // the input ended before the last answer
    kInputFailed,     // the input could not be read
    kDamaged,         // the compressed input is damaged, or cut short
    kRefused,         // batch or edge-list mode refused an answer
    kOutputFailed,    // the output could not be written
    kOutOfMemory,     // memory ran out; no report written
    kNotDecoded,      // the input is compressed in a format this build does not read
    kNotReadTwice,    // --passes 2 of an input that cannot be read twice
    kChanged,         // read twice, the input did not read the same the second time
    kTooManyFriends,  // a user with more friends than a count holds
    kArchive,         // the input is an archive whose network is not read
  };

  Kind kind = Kind::kComplete;
  // kRefused: what was refused, and where.
  std::optional<Refusal> refusal;
  // kInputEnded: the line of the input's last byte.
  std::int64_t last_line = 0;
  // kDamaged: why, and where.
  Damage damage;
  // kNotDecoded: the format.
  Format format = Format::kPlain;
  // kTooManyFriends: the user, as the input numbers him.
  std::int64_t user = 0;
  // kArchive: why, and what the archive holds.
  ArchiveTrouble archive;

  bool complete() const { return kind == Kind::kComplete; }

  static Ending of(Kind kind) {
    Ending ending;
    ending.kind = kind;
    return ending;
  }
  static Ending refused(Refusal refusal) {
    Ending ending = of(Kind::kRefused);
    ending.refusal = std::move(refusal);
    return ending;
  }
  static Ending damaged(const Damage& damage) {
    Ending ending = of(Kind::kDamaged);
    ending.damage = damage;
    return ending;
  }
  static Ending not_decoded(Format format) {
    Ending ending = of(Kind::kNotDecoded);
    ending.format = format;
    return ending;
  }
  static Ending archive_trouble(ArchiveTrouble trouble) {
    Ending ending = of(Kind::kArchive);
    ending.archive = std::move(trouble);
    return ending;
  }
  static Ending too_many_friends(std::int64_t user) {
    Ending ending = of(Kind::kTooManyFriends);
    ending.user = user;
    return ending;
  }
  // Why `reader` stopped before the last answer: the input ended (on the
  // line of its last byte) or could not be read, or the prompts could not
  // be written.
  // REQUIRES: reader.stop() != Stop::kNotStopped.
  static Ending stopped(TokenReader& reader) {
    switch (reader.stop()) {
      case Stop::kInputEnded: {
        Ending ending = of(Kind::kInputEnded);
        ending.last_line = reader.last_line();
        return ending;
      }
      case Stop::kOutputFailed:
        return of(Kind::kOutputFailed);
      case Stop::kNotStopped:
      case Stop::kInputFailed:
        break;
    }
    return of(Kind::kInputFailed);
  }
};

}  // namespace prieteni

#endif  // PRIETENI_READING_ENDING_H_
