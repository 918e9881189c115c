// Test helper: runs the built prieteni with a given standard input.
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "transcripts.h"

namespace prieteni_test {

namespace {

std::string from_environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// The read end of a pipe whose bytes are kept, up to kMaxCapturedBytes.
struct Capture {
  int fd = -1;
  std::string* text = nullptr;
  bool over = false;
  bool at_end = false;

  // Reads what is there; false at the end of the pipe.
  bool read_some() {
    char chunk[1 << 16];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) {
      at_end = true;
      return false;
    }
    const std::size_t keep =
        std::min(static_cast<std::size_t>(got), kMaxCapturedBytes - text->size());
    text->append(chunk, keep);
    if (keep < static_cast<std::size_t>(got)) over = true;
    return true;
  }
};

void set_limit(int resource, long kib) {
  if (kib <= 0) return;
  const rlimit limit{static_cast<rlim_t>(kib) * 1024, static_cast<rlim_t>(kib) * 1024};
  if (setrlimit(resource, &limit) != 0) _exit(127);
}

// The write system calls of a process that has ended and is not yet
// reaped, from Linux's /proc; -1 where that cannot be read.
long write_calls_of(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long value = 0;
  while (io >> field >> value) {
    if (field == "syscw:") return value;
  }
  return -1;
}

}  // namespace

TempFile::TempFile() {
  char name[] = "/tmp/prieteni-test-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  path_ = name;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

TempDir::TempDir() {
  char name[] = "/tmp/prieteni-test-XXXXXX";
  if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path, std::size_t most) {
  std::ifstream file(path, std::ios::binary);
  std::string text(most, '\0');
  file.read(text.data(), static_cast<std::streamsize>(most));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

const Program& program_under_test() {
  static const Program program = [] {
    Program p;
    p.path = from_environment("PRIETENI_PROGRAM", PRIETENI_PATH);
    p.launcher = from_environment("PRIETENI_LAUNCHER", "");
    const std::string exe = ".exe";
    p.windows = p.path.size() >= exe.size() &&
                p.path.compare(p.path.size() - exe.size(), exe.size(), exe) == 0;
    return p;
  }();
  return program;
}

bool peak_memory_measured() {
#ifdef PRIETENI_SANITIZED
  return false;
#else
  return !program_under_test().windows;
#endif
}

std::string as_written(const std::string& text) {
  if (!program_under_test().windows) return text;
  std::string written;
  for (const char c : text) {
    if (c == '\n') written += '\r';
    written += c;
  }
  return written;
}

Finished run_program(const std::string& input, const Streams& streams, int timeout_seconds,
                     const Limits& limits) {
  return run_program({}, input, streams, timeout_seconds, limits);
}

namespace {

// Runs the command `words` with `input` on standard input, as run_program()
// says.
Finished run_words(std::vector<std::string> words, const std::string& input, const Streams& streams,
                   int timeout_seconds, const Limits& limits) {
  const TempFile in_file;
  {
    std::ofstream file(in_file.path(), std::ios::binary);
    file << input;
  }
  const std::string& stdin_path = streams.stdin_path.empty() ? in_file.path() : streams.stdin_path;
  const bool capture_out = streams.stdout_path.empty() && !streams.close_stdout;
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if ((capture_out && pipe(out_pipe) != 0) || pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }

  std::vector<char*> argv;
  // cppcheck-suppress useStlAlgorithm
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // One at a time, in order: a descriptor this process runs without is
    // handed out by open() again, so `fd` may already be `target`.
    const auto place = [](int fd, int target) {
      if (fd < 0) _exit(127);
      if (fd != target) {
        if (dup2(fd, target) < 0) _exit(127);
        close(fd);
      }
    };
    if (streams.close_stdin) {
      close(0);
    } else {
      place(open(stdin_path.c_str(), O_RDONLY), 0);
    }
    if (streams.close_stdout) {
      close(1);
    } else if (capture_out) {
      close(out_pipe[0]);
      place(out_pipe[1], 1);
    } else {
      place(open(streams.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    }
    close(err_pipe[0]);
    place(err_pipe[1], 2);
    set_limit(RLIMIT_AS, limits.address_space_kib);
    set_limit(RLIMIT_STACK, limits.stack_kib);
    set_limit(RLIMIT_FSIZE, limits.file_size_kib);
    execvp(argv[0], argv.data());
    _exit(127);
  }

  Finished done;
  std::vector<Capture> captures;
  if (capture_out) {
    close(out_pipe[1]);
    captures.push_back({out_pipe[0], &done.out});
  }
  close(err_pipe[1]);
  captures.push_back({err_pipe[0], &done.err});

  // Reads both streams until the program has ended and nothing more is
  // there; ends the program at the deadline or once it writes too much.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int wait_status = 0;
  rusage usage{};
  bool ended = false;
  for (;;) {
    std::vector<pollfd> ready;
    // cppcheck-suppress useStlAlgorithm
    for (const Capture& c : captures) ready.push_back({c.at_end ? -1 : c.fd, POLLIN, 0});
    const int events = poll(ready.data(), ready.size(), ended ? 0 : 5);
    bool read_any = false;
    for (std::size_t i = 0; i < ready.size(); ++i) {
      if (ready[i].revents != 0 && captures[i].read_some()) read_any = true;
    }
    for (const Capture& c : captures) done.wrote_too_much = done.wrote_too_much || c.over;
    if (ended && (events <= 0 || !read_any)) break;
    if (!ended) {
      // Ended, but left unreaped until its counts are read.
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid) {
        done.write_calls = write_calls_of(pid);
        wait4(pid, &wait_status, 0, &usage);
        ended = true;
      }
    }
    if (!ended && (done.wrote_too_much || std::chrono::steady_clock::now() > deadline)) {
      done.timed_out = !done.wrote_too_much;
      kill(pid, SIGKILL);
      wait4(pid, &wait_status, 0, &usage);
      ended = true;
    }
  }
  for (const Capture& c : captures) close(c.fd);
  if (WIFEXITED(wait_status)) done.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) done.signal = WTERMSIG(wait_status);
  done.max_rss_kib = usage.ru_maxrss;
  return done;
}

}  // namespace

Finished run_program(const std::vector<std::string>& arguments, const std::string& input,
                     const Streams& streams, int timeout_seconds, const Limits& limits) {
  const Program& program = program_under_test();
  // The command: the launcher if any, the program, its arguments.
  std::vector<std::string> words;
  if (!program.launcher.empty()) words.push_back(program.launcher);
  words.push_back(program.path);
  words.insert(words.end(), arguments.begin(), arguments.end());
  Finished done = run_words(words, input, streams, timeout_seconds, limits);
  // Wine, very rarely, loses a program's standard error: once in some
  // 5000 runs of a refused batch file, on a new prefix with both
  // processors busy, exit status 1 and nothing on standard error, the same
  // outside this runner. The program never ends so: each exit status 1
  // comes with its message, as the same tests check on the native build.
  // Under a launcher such a run is run again, twice at most.
  for (int again = 0;
       again < 2 && !program.launcher.empty() && done.status == 1 && done.err.empty(); ++again) {
    done = run_words(words, input, streams, timeout_seconds, limits);
  }
  return done;
}

Finished run_shell(const std::string& script, const std::string& zero,
                   const std::string& stdin_path) {
  Streams streams;
  streams.stdin_path = stdin_path;
  return run_words({"/bin/sh", "-c", script, zero}, "", streams, 20, {});
}

// The smallest address space, in KiB, in which the program completes the
// typical dialogue: what it needs at start, whether its libraries are linked
// statically or loaded at run time. Found once, by bisection: about fifteen
// runs of the program.
long bisect_start_kib() {
  static const long kib = [] {
    long low = 0;             // too small
    long high = 256L * 1024;  // enough
    while (high - low > 16) {
      const long mid = (low + high) / 2;
      const Finished run = run_program(kTypicalInput, {}, 20, Limits{mid, 0, 0});
      (run.status == 0 ? high : low) = mid;
    }
    return high;
  }();
  return kib;
}

std::string write_file(const TempDir& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.path() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string without_time(const std::string& err) {
  const std::size_t at = err.find("  timp: ");
  return at == std::string::npos ? err : err.substr(0, at);
}

}  // namespace prieteni_test
