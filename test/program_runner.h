// Test helper: runs the built prieteni, or a Windows build of it through a
// launcher such as Wine, with a given standard input.
#ifndef PRIETENI_TEST_PROGRAM_RUNNER_H_
#define PRIETENI_TEST_PROGRAM_RUNNER_H_

#include <cstddef>
#include <string>
#include <vector>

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

// At most this much of each output stream is kept; a program that writes
// more is ended, as one that runs away.
constexpr std::size_t kMaxCapturedBytes = std::size_t{64} << 20;

// What one run of the program left behind.
struct Finished {
  int status = -1;  // exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
  bool wrote_too_much = false;  // ended for writing over kMaxCapturedBytes
  std::string out;              // standard output; empty when it went elsewhere
  std::string err;              // standard error
  // Peak resident set, of the launcher too if any. Linux counts in it what
  // the test process held when it forked the program: tests that measure
  // it keep their own memory small.
  long max_rss_kib = 0;
  long write_calls = -1;  // write system calls made; -1 where not known
};

// Where the program's standard streams point. By default the input is the
// given text and the output is captured.
struct Streams {
  std::string stdin_path;  // read this file instead of the text
  bool close_stdin = false;
  std::string stdout_path;  // write here instead of capturing
  bool close_stdout = false;
};

// Limits the program runs under, in KiB; 0 for none.
struct Limits {
  long address_space_kib = 0;
  long stack_kib = 0;
  long file_size_kib = 0;
};

// Runs the program under test with `arguments` after its name and `input`
// on standard input; kills it after `timeout_seconds`, or once it has
// written too much.
Finished run_program(const std::vector<std::string>& arguments, const std::string& input,
                     const Streams& streams = {}, int timeout_seconds = 20,
                     const Limits& limits = {});

// Runs `script` by /bin/sh, its $0 `zero`, standard input the file at
// `stdin_path`, standard output and error captured, as run_program() does.
Finished run_shell(const std::string& script, const std::string& zero,
                   const std::string& stdin_path);

// The same without arguments: the dialogue.
Finished run_program(const std::string& input, const Streams& streams = {},
                     int timeout_seconds = 20, const Limits& limits = {});

// The smallest address space, in KiB, in which the program completes the
// typical dialogue: what it needs at start, whether its libraries are linked
// statically or loaded at run time. Found once, by bisection: about fifteen
// runs of the program.
long bisect_start_kib();

// A new empty file in the system's temporary folder, removed with this
// object, whatever the test's outcome.
class TempFile {
 public:
  TempFile();
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A new folder under /tmp, removed with all it holds when it goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A file of `bytes` in `folder`, named `name`: its path.
std::string write_file(const TempDir& folder, const std::string& name, const std::string& bytes);

// Standard error without --summary's line of time and what follows it: the
// time differs from run to run.
std::string without_time(const std::string& err);

// The first `most` bytes of the file at `path`; empty when it cannot be
// read.
std::string read_file(const std::string& path, std::size_t most = std::size_t{1} << 20);

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_PROGRAM_RUNNER_H_
