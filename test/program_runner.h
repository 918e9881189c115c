// Test helper: runs the built prieteni with a given standard input, and the
// pieces of text it writes.
#ifndef PRIETENI_PROGRAM_RUNNER_H_
#define PRIETENI_PROGRAM_RUNNER_H_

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

// The prompts for the first and the second user of relation `ordinal`.
inline std::string first(int ordinal) {
  return std::to_string(ordinal) + " Cuplu de prieteni, primul=";
}
inline std::string second(int ordinal) {
  return std::to_string(ordinal) + " Cuplu de prieteni, al doilea=";
}
// Both prompts of relation `ordinal`, answered without a refusal.
inline std::string pair(int ordinal) { return first(ordinal) + second(ordinal); }

// What one run of the program left behind.
struct Finished {
  int status = -1;  // exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
  std::string out;       // standard output; empty when it went elsewhere
  std::string err;       // standard error
  long max_rss_kib = 0;  // peak resident set
};

// Where the program's standard streams point. By default the input is the
// given text and the output is captured.
struct Streams {
  std::string stdin_path;  // read this file instead of the text
  bool close_stdin = false;
  std::string stdout_path;  // write here instead of capturing
  bool close_stdout = false;
};

// Runs PRIETENI_PATH with `input` on standard input; kills it after
// `timeout_seconds`.
Finished run_program(const std::string& input, const Streams& streams = {},
                     int timeout_seconds = 20);

}  // namespace prieteni_test

#endif  // PRIETENI_PROGRAM_RUNNER_H_
