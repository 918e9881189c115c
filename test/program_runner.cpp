// Test helper: runs the built prieteni with a given standard input.
#include "program_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace prieteni_test {

namespace {

// A new empty file of this run's own.
std::string temp_path() {
  char name[] = "/tmp/prieteni-test-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return name;
}

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string from_environment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

}  // namespace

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

Finished run_program(const std::string& input, const Streams& streams, int timeout_seconds) {
  const std::string in_path = temp_path();
  const std::string out_path = temp_path();
  const std::string err_path = temp_path();
  {
    std::ofstream file(in_path, std::ios::binary);
    file << input;
  }
  const std::string& stdin_path = streams.stdin_path.empty() ? in_path : streams.stdin_path;
  const std::string& stdout_path = streams.stdout_path.empty() ? out_path : streams.stdout_path;

  const Program& program = program_under_test();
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
    } else {
      place(open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    }
    place(open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (program.launcher.empty()) {
      execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
    } else {
      execlp(program.launcher.c_str(), program.launcher.c_str(), program.path.c_str(),
             static_cast<char*>(nullptr));
    }
    _exit(127);
  }

  Finished done;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int wait_status = 0;
  rusage usage{};
  for (;;) {
    const pid_t waited = wait4(pid, &wait_status, WNOHANG, &usage);
    if (waited == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &wait_status, 0, &usage);
      done.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wait_status)) done.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) done.signal = WTERMSIG(wait_status);
  done.max_rss_kib = usage.ru_maxrss;
  if (streams.stdout_path.empty() && !streams.close_stdout) done.out = slurp(out_path);
  done.err = slurp(err_path);
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return done;
}

}  // namespace prieteni_test
