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

// What batch mode writes on standard error when it refuses an answer: the
// place of the token shown as `shown` (quoted, escaped), then `why`.
inline std::string batch_refusal(long long line, long long column, const std::string& shown,
                                 const std::string& why) {
  return "\r\nLinia " + std::to_string(line) + ", coloana " + std::to_string(column) + ": " +
         shown + why + "; nu se scrie niciun raport.\r\n";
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
