// Test helper: runs the built prieteni with a given standard input.
#ifndef PRIETENI_PROGRAM_RUNNER_H_
#define PRIETENI_PROGRAM_RUNNER_H_

#include <string>

namespace prieteni_test {

// What one run of the program left behind.
struct Finished {
  int status = -1;       // exit status; -1 when it did not exit normally
  int signal = 0;        // the signal that ended it, if any
  bool timed_out = false;
  std::string out;       // standard output; empty when it went elsewhere
  std::string err;       // standard error
  long max_rss_kib = 0;  // peak resident set
};

// Where the program's standard streams point. By default the input is the
// given text and the output is captured.
struct Streams {
  std::string stdin_path;   // read this file instead of the text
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
