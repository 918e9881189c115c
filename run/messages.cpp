// Every text the program writes on standard error about a run.
#include "run/messages.h"

#include <cassert>
#include <cstdint>
#include <optional>

#include "writing/output.h"

namespace prieteni {

namespace {

using Subject = Refusal::Subject;

constexpr std::string_view kNoReport = "; nu se scrie niciun raport.";

// `count` things, with "de" where Romanian puts it between a number and
// what it counts: 1 relatie, 19 relatii, 20 de relatii, 101 relatii.
std::string with_count(std::int64_t count, std::string_view one, std::string_view many) {
  const std::int64_t last_two = count % 100;
  std::string said = std::to_string(count);
  if (count == 1) return said + " " + std::string(one);
  if (count >= 20 && (last_two == 0 || last_two >= 20)) said += " de";
  return said + " " + std::string(many);
}

// The users, as a message names them: "de la 1 la 4", "de la 0 in sus":
// in batch mode the n read, in edge-list mode --users, if given.
std::string users_named(const Options& options, const Findings& found) {
  const std::int64_t first = options.first_user;
  std::optional<std::int64_t> last;
  if (options.mode == Mode::kBatch) {
    last = found.declared_users + first - 1;
  } else if (options.users) {
    last = std::int64_t{*options.users} + first - 1;
  }
  const std::string from = "de la " + std::to_string(first);
  if (!last) return from + " in sus";
  if (*last < first) return "unei retele fara utilizatori";
  return from + " la " + std::to_string(*last);
}

// What a refused token was read as: in batch mode the answer, "raspunsul
// pentru primul utilizator al relatiei 3"; in edge-list mode the column,
// "utilizatorul din prima coloana".
std::string subject_of(const Refusal& refusal) {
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
      return "utilizatorul din prima coloana";
    case Subject::kSecondColumn:
      return "utilizatorul din a doua coloana";
  }
  return {};
}

// The last answer expected, as a refusal of more input names it:
// "al doilea utilizator al relatiei 4", or "numarul minim de prieteni"
// when no relation was announced.
std::string last_answer(const Refusal& refusal) {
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

std::string file_not_read(std::string_view name) {
  return "Fisierul " + quoted_whole(name) + " nu a putut fi citit" + std::string(kNoReport);
}

std::string refused(const Refusal& refusal, const Options& options, const Findings& found) {
  const Place& place = refusal.token.place;
  std::string said = "Linia " + std::to_string(place.line);
  if (refusal.kind != Refusal::Kind::kTooManyRelations) {
    said += ", coloana " + std::to_string(place.column) + ": " +
            quoted(refusal.token.text, refusal.token.cut);
  }
  switch (refusal.kind) {
    case Refusal::Kind::kNotANumber:
      said +=
          ", " + subject_of(refusal) + ", nu este un numar intreg intre -2147483648 si 2147483647";
      break;
    case Refusal::Kind::kSelfPair:
      said += ", " + subject_of(refusal) +
              ", este chiar primul utilizator al relatiei: un utilizator nu poate fi prieten cu "
              "el insusi";
      break;
    case Refusal::Kind::kMoreInput:
      said += " urmeaza dupa ultimul raspuns asteptat, " + last_answer(refusal) +
              ": numarul de relatii anuntat este " + std::to_string(refusal.relations);
      break;
    case Refusal::Kind::kOutside:
      said += ", " + subject_of(refusal) + ", nu este printre utilizatorii " +
              users_named(options, found);
      break;
    case Refusal::Kind::kOneNumber:
      said += " este singurul numar al liniei: o relatie are doi utilizatori";
      break;
    case Refusal::Kind::kTooManyRelations:
      said += ": relatia 2147483648; o retea are cel mult 2147483647 de relatii";
      break;
  }
  return said + std::string(kNoReport);
}

std::string batch_ended_early(std::int64_t last_line, const Findings& found) {
  assert(found.announced >= 0);
  return "Intrarea s-a incheiat la linia " + std::to_string(last_line) + ", dupa " +
         std::to_string(found.relations_read) + " din " +
         with_count(found.announced, "relatie anuntata", "relatii anuntate") +
         std::string(kNoReport);
}

std::string warnings(const Findings& found, const Options& options) {
  std::string said;
  if (found.outside.count > 0) {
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
    said +=
        "Atentie: " +
        with_count(found.self_pairs.count, "pereche a unui utilizator cu el insusi a fost sarita",
                   "perechi ale unui utilizator cu el insusi au fost sarite") +
        "; " + (one ? "linia " : "prima la linia ") + std::to_string(found.self_pairs.first_line) +
        ".";
    said += kLineBreak;
  }
  return said;
}

}  // namespace prieteni
