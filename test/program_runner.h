// Test helper: runs the built prieteni, or a Windows build of it through a
// launcher such as Wine, with a given standard input.
#ifndef PRIETENI_TEST_PROGRAM_RUNNER_H_
#define PRIETENI_TEST_PROGRAM_RUNNER_H_

#include <string>

namespace prieteni_test {

// The program under test: PRIETENI_PROGRAM from the environment, else the
// one built beside the tests; started through the command PRIETENI_LAUNCHER
// (for instance "wine") when that is set.
struct Program {
  std::string path;
  std::string launcher;
  // A Windows program (its name ends in ".exe"): its C runtime writes each
  // "\n" as "\r\n".
  bool windows = false;
};
const Program& program_under_test();

// True when a run's peak memory is the program's own: on the Linux build
// without a sanitizer, whose shadow memory would outweigh it.
bool peak_memory_measured();

// `text` as the program under test hands it to a file or a pipe: unchanged
// on Linux; on Windows with every "\n" written as "\r\n", so the program's
// line break "\r\n" arrives as "\r\r\n".
std::string as_written(const std::string& text);

// What one run of the program left behind.
struct Finished {
  int status = -1;  // exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
  std::string out;       // standard output; empty when it went elsewhere
  std::string err;       // standard error
  long max_rss_kib = 0;  // peak resident set, of the launcher too if any
};

// Where the program's standard streams point. By default the input is the
// given text and the output is captured.
struct Streams {
  std::string stdin_path;  // read this file instead of the text
  bool close_stdin = false;
  std::string stdout_path;  // write here instead of capturing
  bool close_stdout = false;
};

// Runs the program under test with `input` on standard input; kills it
// after `timeout_seconds`.
Finished run_program(const std::string& input, const Streams& streams = {},
                     int timeout_seconds = 20);

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_PROGRAM_RUNNER_H_
