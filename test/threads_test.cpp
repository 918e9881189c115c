// Parts of the work on threads, and on the calling thread where no thread
// can be had.
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

TEST(RunTogether, EveryPartRunsOnceAndTheFirstExceptionComesBack) {
  std::vector<std::atomic<int>> runs(40);
  prieteni::run_together(runs.size(), [&](std::size_t i) { ++runs[i]; });
  for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
  const auto throwing = [](std::size_t i) {
    if (i == 3 || i == 7) throw std::runtime_error("part " + std::to_string(i));
  };
  try {
    prieteni::run_together(10, throwing);
    ADD_FAILURE() << "nothing was thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 3");
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define PRIETENI_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRIETENI_TEST_SANITIZED 1
#endif
#endif

TEST(RunTogether, PartsWhoseThreadsCannotStartRunOnTheCallingThread) {
#ifdef PRIETENI_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit";
#else
  // In a child process whose address space leaves no room for another
  // thread's stack (256 KiB and a guard page), but 192 KiB for the heap to
  // grow by (132 KiB at a time with glibc): every part still runs, once.
  // More parts than the stacks the C library keeps of the threads before.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<int> runs(400, 0);
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    if (pages == 0) _exit(2);
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                        (rlim_t{192} << 10);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    try {
      prieteni::run_together(runs.size(), [&](std::size_t i) { ++runs[i]; });
    } catch (...) {
      _exit(3);
    }
    for (const int r : runs) {
      if (r != 1) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
