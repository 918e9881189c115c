// Every text the program writes on standard error about a run.
#include "run/messages.h"

#include <cassert>
#include <cstdint>
#include <optional>

#include "run/input_messages.h"
#include "run/wording.h"
#include "writing/output.h"

namespace prieteni {

namespace {

using Subject = Refusal::Subject;

// The users, as a message names them: "de la 1 la 4", "de la 1 in sus":
// in batch mode the n read, in edge-list mode --users, if given; else all
// a user number may name, to 2147483646 when they are numbered from 0.
std::string users_named(const Options& options, const Findings& found) {
  // Held in 64 bits, so that adding a user count to it below cannot overflow 32-bit arithmetic
  // near 2147483647.
  const std::int64_t first = options.first_user;
  std::optional<std::int64_t> last;
  if (options.mode == Mode::kBatch) {
    // The last number is count + first - 1: 4 users numbered from 1 end at 4, numbered from 0 at
    // 3.
    last = found.declared_users + first - 1;
  } else if (options.users) {
    last = std::int64_t{*options.users} + first - 1;
  } else if (found.matrix) {
    last = std::int64_t{users_of(*found.matrix)} + first - 1;
  }
  const std::string from = "de la " + std::to_string(first);
  // Fills in a bound only where no source above gave one. Counted from 0, 2147483646 is the last
  // of 2147483647 users; counted from 1, the range is left open.
  if (!last && first == 0) last = 2147483646;
  if (!last) return from + " in sus";
  // No users: with a count of 0 and first = 1, last is 0. The words still fit after
  // "utilizatorii", which both callers put before them.
  if (*last < first) return "unei retele fara utilizatori";
  return from + " la " + std::to_string(*last);
}

// User `user`'s column, 0 or 1, as --columns gives it: 3, or "target".
std::string column_given(const Options& options, std::size_t user) {
  if (!options.column_names[user].empty()) return quoted(options.column_names[user]);
  return std::to_string(options.columns[user]);
}

// The users' columns as --columns gives them: "coloanele 2 si 3".
std::string columns_named(const Options& options) {
  return "coloanele " + column_given(options, 0) + " si " + column_given(options, 1);
}

// What a refused token was read as: in batch mode the answer, "raspunsul
// pentru primul utilizator al relatiei 3"; in edge-list mode the column,
// "utilizatorul din prima coloana", or, where --columns chose them,
// "utilizatorul din coloana 3".
std::string subject_of(const Refusal& refusal, const Options& options) {
  // Goes by the values, not by whether the option was given, so --columns 1,2 is worded as "prima
  // coloana" and "a doua coloana" too.
  const bool plain = options.columns[0] == 1 && options.columns[1] == 2;
  const auto column = [&](std::size_t user, std::string_view which) {
    if (plain) return "utilizatorul din " + std::string(which) + " coloana";
    return "utilizatorul din coloana " + column_given(options, user);
  };
  const auto relation = [&](std::string_view which) {
    return "raspunsul pentru " + std::string(which) + " utilizator al relatiei " +
           std::to_string(refusal.ordinal);
  };
  switch (refusal.subject) {
    case Subject::kUsers:
      return "raspunsul pentru numarul de utilizatori";
    case Subject::kRelations:
      return "raspunsul pentru numarul de relatii de prietenie";
    case Subject::kMinimum:
      return "raspunsul pentru numarul minim de prieteni";
    case Subject::kFirstUser:
      return relation("primul");
    case Subject::kSecondUser:
      return relation("al doilea");
    case Subject::kFirstColumn:
      return column(0, "prima");
    case Subject::kSecondColumn:
      return column(1, "a doua");
    case Subject::kBanner:
      return "un cuvant al antetului Matrix Market";
    case Subject::kSize:
      return "un numar al liniei de dimensiuni Matrix Market";
  }
  return {};
}

// The last answer expected, as a refusal of more input names it:
// "al doilea utilizator al relatiei 4", or "numarul minim de prieteni"
// when no relation was announced.
std::string last_answer(const Refusal& refusal) {
  // For a refusal of more input, `subject` and `ordinal` tell the last answer that was expected,
  // not what the refused token was read as.
  if (refusal.subject == Subject::kMinimum) return "numarul minim de prieteni";
  return "al doilea utilizator al relatiei " + std::to_string(refusal.ordinal);
}

}  // namespace

int end_early(std::ostream& errors, std::string_view message) {
  errors << kLineBreak << message << kLineBreak;
  return 1;
}

std::string file_not_opened(std::string_view name, std::string_view reason) {
  return "Fisierul " + quoted_whole(name) + " nu poate fi deschis: " + std::string(reason) +
         std::string(kNoReport);
}

namespace {

std::string too_many_friends(std::int64_t user) {
  return "Utilizatorul " + std::to_string(user) +
         " are mai mult de 2147483647 de prieteni, cat poate numara programul" +
         std::string(kNoReport);
}

std::string refused(const Refusal& refusal, const Options& options, const Findings& found) {
  const Place& place = refusal.token.place;
  // The message is built as one sentence: the line, the column and token where they help, what the
  // token was read as, and the reason. An unknown word in the second column gives: Linia 3,
  // coloana 5: "x", utilizatorul din a doua coloana, nu este ...
  std::string said = "Linia " + std::to_string(place.line);
  // Too many relations is a fault of the total, not of a token, and kNoSuchColumn quotes its token
  // in its own words below. Both texts therefore follow the line number directly and start with a
  // colon.
  if (refusal.kind != Refusal::Kind::kTooManyRelations &&
      refusal.kind != Refusal::Kind::kNoSuchColumn) {
    said += ", coloana " + std::to_string(place.column) + ": " +
            quoted(refusal.token.text, refusal.token.cut);
  }
  switch (refusal.kind) {
    case Refusal::Kind::kNotANumber:
      said += ", " + subject_of(refusal, options) + ", nu este " + std::string(kWholeNumber);
      break;
    // The wording holds only for the second user of a pair, whose token repeats the first; the
    // refusal's subject has to be that one.
    case Refusal::Kind::kSelfPair:
      said += ", " + subject_of(refusal, options) +
              ", este chiar primul utilizator al relatiei: un utilizator nu poate fi prieten cu "
              "el insusi";
      break;
    // `relations` is the announced count here. With 4 announced, a further token is said to follow
    // "al doilea utilizator al relatiei 4".
    case Refusal::Kind::kMoreInput:
      said += " urmeaza dupa ultimul raspuns asteptat, " + last_answer(refusal) +
              ": numarul de relatii anuntat este " + std::to_string(refusal.relations);
      break;
    case Refusal::Kind::kOutside:
      said += ", " + subject_of(refusal, options) + ", nu este printre utilizatorii " +
              users_named(options, found);
      break;
    case Refusal::Kind::kOneNumber:
      said += " este singurul numar al liniei: o relatie are doi utilizatori";
      break;
    case Refusal::Kind::kTooManyRelations:
      said += ": relatia 2147483648; o retea are cel mult 2147483647 de relatii";
      break;
    case Refusal::Kind::kNotCoordinates:
      said += ", " + subject_of(refusal, options) +
              ", nu descrie o lista de relatii: se citesc fisierele \"matrix coordinate\", "
              "pattern, integer, real sau complex, general, symmetric, skew-symmetric sau "
              "hermitian";
      break;
    case Refusal::Kind::kSizeLine:
      said +=
          ": linia de dimensiuni Matrix Market are trei numere intregi de la 0 in sus: "
          "randuri, coloane si perechi";
      break;
    case Refusal::Kind::kEmptyField:
      said += ", " + subject_of(refusal, options) +
              ", este un camp gol: o virgula sau un punct si virgula la inceputul liniei, sau "
              "doua fara nimic intre ele; coloanele utilizatorilor se aleg cu --columns A,B";
      break;
    case Refusal::Kind::kTooFewColumns:
      said += " este ultima coloana a liniei: utilizatorii sunt in " + columns_named(options) +
              " (--columns)";
      break;
    // The token holds the column name that was asked for and that the header lacks, not a piece of
    // the line.
    case Refusal::Kind::kNoSuchColumn:
      said +=
          ": capul de tabel nu are o coloana numita " + quoted(refusal.token.text) + " (--columns)";
      break;
    // The quoted token is the count in the size line, and `relations` now carries the number of
    // pairs found in the file, unlike in kMoreInput.
    case Refusal::Kind::kEntriesDiffer:
      said +=
          ", numarul de perechi din linia de dimensiuni Matrix Market, nu este cel al "
          "perechilor din fisier, " +
          std::to_string(refusal.relations);
      break;
  }
  return said + std::string(kNoReport);
}

std::string batch_ended_early(std::int64_t last_line, const Findings& found) {
  // A negative count would leave no total to name; message() tests for it before it calls. With 5
  // announced and 2 read, the text says 2 out of 5.
  assert(found.announced >= 0);
  return "Intrarea s-a incheiat la linia " + std::to_string(last_line) + ", dupa " +
         std::to_string(found.relations_read) + " din " +
         with_count(found.announced, "relatie anuntata", "relatii anuntate") +
         std::string(kNoReport);
}

}  // namespace

std::string message(const Ending& ending, const Findings& found, const Options& options,
                    std::string_view name) {
  using Kind = Ending::Kind;
  // Kinds with details to give return their own text; the others break out to the short one. Only
  // the fields that belong to the kind are used, so the ending must have them filled in.
  switch (ending.kind) {
    case Kind::kNotDecoded:
      return not_decoded(name, ending.format);
    case Kind::kNotReadTwice:
      return not_read_twice(name);
    case Kind::kChanged:
      return changed_between_readings(name);
    case Kind::kTooManyFriends:
      return too_many_friends(ending.user);
    case Kind::kDamaged:
      return damaged(name, ending.damage);
    case Kind::kArchive:
      return archive_not_read(name, ending.archive, options.member);
    case Kind::kRefused:
      // Dereferenced without a test: an ending of this kind must carry its refusal.
      return refused(*ending.refusal, options, found);
    case Kind::kInputEnded:
      if (options.mode == Mode::kBatch && found.announced >= 0) {
        return batch_ended_early(ending.last_line, found);
      }
      break;
    case Kind::kInputFailed:
      // The short text speaks of standard input, which is right only when the name is empty, so a
      // named file gets its own.
      if (!name.empty()) return file_not_read(name);
      break;
    case Kind::kComplete:
    case Kind::kOutputFailed:
    case Kind::kOutOfMemory:
      break;
  }
  return std::string(short_message(ending.kind));
}

// The results are views of constants with static storage, so they stay valid and nothing is
// allocated, even after memory has run out.
std::string_view short_message(Ending::Kind kind) {
  using Kind = Ending::Kind;
  switch (kind) {
    case Kind::kInputEnded:
      return kInputEndedMessage;
    case Kind::kInputFailed:
    case Kind::kDamaged:
    case Kind::kChanged:
      return kInputFailedMessage;
    case Kind::kOutputFailed:
      return kOutputFailedMessage;
    case Kind::kOutOfMemory:
      return kOutOfMemoryMessage;
    case Kind::kRefused:
    case Kind::kNotDecoded:
    case Kind::kNotReadTwice:
    case Kind::kTooManyFriends:
    case Kind::kArchive:
      return kRefusedMessage;
    case Kind::kComplete:
      break;
  }
  assert(false && "a complete run has no message");
  return {};
}

std::string warnings(const Findings& found, const Options& options) {
  // Each block below adds a line of its own, ended by kLineBreak, and several may apply to one
  // run; the result stays empty when none does.
  std::string said;
  if (!found.member.empty()) {
    said += "Reteaua a fost citita din fisierul " + quoted_whole(found.member) + " al arhivei." +
            std::string(kLineBreak);
  }
  if (found.header_line > 0) {
    said += "Linia " + std::to_string(found.header_line) + " (" + found.header_names +
            ") a fost luata drept capul de tabel, cu numele coloanelor." + std::string(kLineBreak);
  }
  if (options.mode == Mode::kEdges && found.pairs == 0) {
    said +=
        "Atentie: nicio linie nu are o pereche de utilizatori: rapoartele sunt ale unei "
        "retele fara relatii." +
        std::string(kLineBreak);
  }
  // Can come together with the line above: a file in edge-list mode that announces 5 entries and
  // has no pair gets both.
  if (found.matrix && found.matrix->entries != found.pairs) {
    said += "Atentie: fisierul Matrix Market anunta " +
            with_count(found.matrix->entries, "pereche", "perechi") + " la linia " +
            std::to_string(found.matrix->entries_token.place.line) + ", dar are " +
            std::to_string(found.pairs) + "." + std::string(kLineBreak);
  }
  if (found.outside.count > 0) {
    // Picks singular or plural, and whether a first line is spoken of: 1 relation gives "linia 7",
    // 3 give "prima la linia 7", since only the first line number is kept.
    const bool one = found.outside.count == 1;
    said += "Atentie: " + with_count(found.outside.count, "relatie are", "relatii au") +
            " un utilizator care nu este printre utilizatorii " + users_named(options, found) +
            "; " + (one ? "ea se numara" : "ele se numara") + " doar pentru celalalt utilizator; " +
            (one ? "linia " : "prima la linia ") + std::to_string(found.outside.first_line) + ".";
    if (found.zero_outside) {
      said += " Utilizatorii numerotati de la 0 se numara cu --first-user 0.";
    }
    said += kLineBreak;
  }
  if (found.self_pairs.count > 0) {
    const bool one = found.self_pairs.count == 1;
    // Whole phrases go to with_count(), because the verb and the participle change with the
    // number, not just the noun.
    said +=
        "Atentie: " +
        with_count(found.self_pairs.count, "pereche a unui utilizator cu el insusi a fost sarita",
                   "perechi ale unui utilizator cu el insusi au fost sarite") +
        "; " + (one ? "linia " : "prima la linia ") + std::to_string(found.self_pairs.first_line) +
        ".";
    said += kLineBreak;
  }
  // Depends on the option, not on the count: with --distinct the line is written even when
  // `repeats` is 0, unlike the warnings above.
  if (options.distinct) {
    said += with_count(found.repeats, "pereche repetata a fost sarita",
                       "perechi repetate au fost sarite") +
            " (--distinct): fiecare pereche de utilizatori se numara o data." +
            std::string(kLineBreak);
  }
  return said;
}

}  // namespace prieteni
