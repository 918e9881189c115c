// Test helper: the texts prieteni writes, spelled out once for the tests and
// the fuzz target.
#ifndef PRIETENI_TEST_TEXTS_H_
#define PRIETENI_TEST_TEXTS_H_

#include <string>

namespace prieteni_test {

inline const std::string kUsers = "Numar de utilizatori=";
inline const std::string kRelations = "Numar de relatii de prietenie=";
inline const std::string kMinimum = "Numar minim de prieteni=";
inline const std::string kHead = kUsers + kRelations + kMinimum;
inline const std::string kSelfPair =
    "\r\nUn utilizator nu poate fi prieten cu el insusi, dati drum din nou !\r\n";
inline const std::string kRefused =
    "\r\nRaspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati din "
    "nou !\r\n";
inline const std::string kInputEnded =
    "\r\nIntrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.\r\n";
inline const std::string kInputFailed =
    "\r\nIntrarea standard nu a putut fi citita; nu se scrie niciun raport.\r\n";
inline const std::string kOutputFailed = "\r\nIesirea standard nu a putut fi scrisa.\r\n";
inline const std::string kOutOfMemory =
    "\r\nMemoria nu ajunge pentru aceasta retea; nu se scrie niciun raport.\r\n";

// A message that ends a run without a report, `what` and its ending, as
// standard error has it: between two line breaks.
inline std::string without_report(const std::string& what) {
  return "\r\n" + what + "; nu se scrie niciun raport.\r\n";
}

// What batch mode writes on standard error when it refuses an answer: the
// place of the token shown as `shown` (quoted, escaped), then `why`.
inline std::string batch_refusal(long long line, long long column, const std::string& shown,
                                 const std::string& why) {
  return without_report("Linia " + std::to_string(line) + ", coloana " + std::to_string(column) +
                        ": " + shown + why);
}
// ... a token that is not a number, given for `answer` ("numarul de
// utilizatori", "primul utilizator al relatiei 3", ...).
inline std::string batch_not_a_number(long long line, long long column, const std::string& shown,
                                      const std::string& answer) {
  return batch_refusal(
      line, column, shown,
      ", raspunsul pentru " + answer + ", nu este un numar intreg intre -2147483648 si 2147483647");
}
// ... the second user of a relation, `shown`, who is its first.
inline std::string batch_self_pair(long long line, long long column, const std::string& shown,
                                   const std::string& answer) {
  return batch_refusal(line, column, shown,
                       ", raspunsul pentru " + answer +
                           ", este chiar primul utilizator al relatiei: un utilizator nu poate "
                           "fi prieten cu el insusi");
}
// ... `shown` after `last`, the last answer expected, when `relations`
// relations were announced.
inline std::string batch_more_input(long long line, long long column, const std::string& shown,
                                    const std::string& last, long long relations) {
  return batch_refusal(line, column, shown,
                       " urmeaza dupa ultimul raspuns asteptat, " + last +
                           ": numarul de relatii anuntat este " + std::to_string(relations));
}

// ... a user outside the users of the network, `users` ("de la 1 la 4",
// "de la 0 in sus"), given for `answer` in batch mode.
inline std::string batch_outside(long long line, long long column, const std::string& shown,
                                 const std::string& answer, const std::string& users) {
  return batch_refusal(line, column, shown,
                       ", raspunsul pentru " + answer + ", nu este printre utilizatorii " + users);
}

// What batch mode writes when its input ends on `line`, after `read` of
// the `announced` relations.
inline std::string batch_ended(long long line, long long read, const std::string& announced) {
  return without_report("Intrarea s-a incheiat la linia " + std::to_string(line) + ", dupa " +
                        std::to_string(read) + " din " + announced);
}

// What edge-list mode writes on standard error when it refuses a line: the
// place of the token, then `why`.
inline std::string edges_refusal(long long line, long long column, const std::string& shown,
                                 const std::string& why) {
  return batch_refusal(line, column, shown, why);
}
// ... a token of the first or second column (`column_name`: "prima",
// "a doua") that is not a number.
inline std::string edges_not_a_number(long long line, long long column, const std::string& shown,
                                      const std::string& column_name) {
  return edges_refusal(line, column, shown,
                       ", utilizatorul din " + column_name +
                           " coloana, nu este un numar intreg intre -2147483648 si 2147483647");
}
// ... a line whose only number is `shown`.
inline std::string edges_one_number(long long line, long long column, const std::string& shown) {
  return edges_refusal(line, column, shown,
                       " este singurul numar al liniei: o relatie are doi utilizatori");
}
// ... an empty field where the user of the first or second column stands.
inline std::string edges_empty_field(long long line, long long column,
                                     const std::string& column_name) {
  return edges_refusal(line, column, "\"\"",
                       ", utilizatorul din " + column_name +
                           " coloana, este un camp gol: o virgula sau un punct si virgula la "
                           "inceputul liniei, sau doua fara nimic intre ele; coloanele "
                           "utilizatorilor se aleg cu --columns A,B");
}
// ... with --strict, a user outside `users`, in the first or second column.
inline std::string edges_outside(long long line, long long column, const std::string& shown,
                                 const std::string& column_name, const std::string& users) {
  return edges_refusal(
      line, column, shown,
      ", utilizatorul din " + column_name + " coloana, nu este printre utilizatorii " + users);
}
// ... with --strict, a user paired with himself.
inline std::string edges_self_pair(long long line, long long column, const std::string& shown) {
  return edges_refusal(line, column, shown,
                       ", utilizatorul din a doua coloana, este chiar primul utilizator al "
                       "relatiei: un utilizator nu poate fi prieten cu el insusi");
}

// ... a word of a Matrix Market banner that is not a coordinate matrix's.
inline std::string edges_not_coordinates(long long line, long long column,
                                         const std::string& shown) {
  return edges_refusal(
      line, column, shown,
      ", un cuvant al antetului Matrix Market, nu descrie o lista de relatii: se citesc fisierele "
      "\"matrix coordinate\", pattern, integer, real sau complex, general, symmetric, "
      "skew-symmetric sau hermitian");
}
// ... a Matrix Market size line that is not three counts, at `shown`.
inline std::string edges_size_line(long long line, long long column, const std::string& shown) {
  return edges_refusal(line, column, shown,
                       ": linia de dimensiuni Matrix Market are trei numere intregi de la 0 in "
                       "sus: randuri, coloane si perechi");
}
// ... with --strict, a Matrix Market file of `pairs` pairs, not the entries
// `shown` on its size line.
inline std::string edges_entries_differ(long long line, long long column, const std::string& shown,
                                        long long pairs) {
  return edges_refusal(line, column, shown,
                       ", numarul de perechi din linia de dimensiuni Matrix Market, nu este cel "
                       "al perechilor din fisier, " +
                           std::to_string(pairs));
}

// `count` with the words for one or many, as Romanian counts: 1 relatie,
// 19 relatii, 20 de relatii, 101 relatii, 120 de relatii.
inline std::string counted(long long count, const std::string& one, const std::string& many) {
  if (count == 1) return "1 " + one;
  const long long last_two = count % 100;
  const bool de = count >= 20 && (last_two == 0 || last_two >= 20);
  return std::to_string(count) + (de ? " de " : " ") + many;
}

// The warnings after the reports, as they start standard error.
inline const std::string kWarningsStart = "\r\n";
// `count` relations with an end outside `users`, the first on `line`;
// `zero` when one of them was a 0 among users numbered from 1.
inline std::string warning_outside(long long count, const std::string& users, long long line,
                                   bool zero) {
  return "Atentie: " + counted(count, "relatie are", "relatii au") +
         " un utilizator care nu este printre utilizatorii " + users + "; " +
         (count == 1 ? "ea se numara" : "ele se numara") + " doar pentru celalalt utilizator; " +
         (count == 1 ? "linia " : "prima la linia ") + std::to_string(line) + "." +
         (zero ? " Utilizatorii numerotati de la 0 se numara cu --first-user 0." : "") + "\r\n";
}
// `count` pairs of a user with himself passed over, the first on `line`.
inline std::string warning_self_pairs(long long count, long long line) {
  return "Atentie: " +
         counted(count, "pereche a unui utilizator cu el insusi a fost sarita",
                 "perechi ale unui utilizator cu el insusi au fost sarite") +
         "; " + (count == 1 ? "linia " : "prima la linia ") + std::to_string(line) + ".\r\n";
}

// The first line, `line`, of column names `names` (each quoted, ", "
// between them).
inline std::string warning_header(long long line, const std::string& names) {
  return "Linia " + std::to_string(line) + " (" + names +
         ") a fost luata drept capul de tabel, cu numele coloanelor.\r\n";
}
// ... an edge list without a single pair of users.
inline const std::string kWarningNoPairs =
    "Atentie: nicio linie nu are o pereche de utilizatori: rapoartele sunt ale unei retele fara "
    "relatii.\r\n";
// A Matrix Market file whose size line, `line`, gives `entries` pairs, of
// `pairs`.
inline std::string warning_entries(long long entries, long long line, long long pairs) {
  return "Atentie: fisierul Matrix Market anunta " + counted(entries, "pereche", "perechi") +
         " la linia " + std::to_string(line) + ", dar are " + std::to_string(pairs) + ".\r\n";
}
// --distinct: `count` repeats passed over.
inline std::string warning_repeats(long long count) {
  return counted(count, "pereche repetata a fost sarita", "perechi repetate au fost sarite") +
         " (--distinct): fiecare pereche de utilizatori se numara o data.\r\n";
}

// The prompt for the first user of relation `ordinal`.
inline std::string first_user_prompt(long long ordinal) {
  return std::to_string(ordinal) + " Cuplu de prieteni, primul=";
}
// The prompt for the second user of relation `ordinal`.
inline std::string second_user_prompt(long long ordinal) {
  return std::to_string(ordinal) + " Cuplu de prieteni, al doilea=";
}
// Both prompts of relation `ordinal`, answered without a refusal.
inline std::string relation_prompts(long long ordinal) {
  return first_user_prompt(ordinal) + second_user_prompt(ordinal);
}

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_TEXTS_H_
