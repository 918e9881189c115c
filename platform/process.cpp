// What prieteni sets up in its own process for a run.
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#endif
#ifdef _WIN32
#include <io.h>
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace prieteni {

namespace {

// Far more than an exception object and its header.
constexpr std::size_t kReserve = 4096;

// Makes a write refused for the file's size (ulimit -f) fail like any other
// write, where the system would otherwise end the program with a signal.
void fail_oversized_writes() {
#ifdef SIGXFSZ
  // Ignored, the signal leaves the write to fail with EFBIG. Should that not
  // take, the signal still ends the program, as it would have.
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
#endif
}

// The stack a thread of the program's own needs: its buffers are on the
// heap, its frames a few KiB (the main thread runs with ulimit -s 128).
constexpr std::size_t kThreadStack = std::size_t{256} << 10;

// Sets what each thread costs, before the first is made, where the C
// library lets a program set it (glibc): a stack of kThreadStack rather
// than the 8 MiB of address space that ulimit -s gives every thread, and
// one heap for all threads rather than one of 64 MiB of address space for
// each, whose blocks a reading in parts takes few of. Elsewhere nothing.
void set_thread_costs() {
#ifdef __GLIBC__
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, kThreadStack) == 0) {
      static_cast<void>(pthread_setattr_default_np(&attributes));
    }
    pthread_attr_destroy(&attributes);
  }
  // Set at the start, before the first thread is made.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  static_cast<void>(mallopt(M_ARENA_MAX, 1));
  // Buffers of 128 KiB and more (a part's input buffer) are mapped, and
  // given back whole when freed: glibc would otherwise raise the size it
  // maps from with the first such buffer freed, and take the next from
  // its heap, whose top it keeps, address space a reading on one thread
  // after the parts would then lack.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  static_cast<void>(mallopt(M_MMAP_THRESHOLD, 128 * 1024));
#endif
}

}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
ProcessSetup::ProcessSetup() : held_back_(set_up()) {
  if (held_back_) previous_ = std::set_new_handler(&give_back);
}

bool ProcessSetup::set_up() {
  fail_oversized_writes();
  set_thread_costs();
  reserve_ = std::malloc(kReserve);
  return reserve_ != nullptr;
}

ProcessSetup::~ProcessSetup() {
  if (!held_back_) return;
  std::set_new_handler(previous_);
  std::free(reserve_.exchange(nullptr));
}

void ProcessSetup::give_back() {
  // Whichever thread takes it first frees it; the others free nothing.
  std::free(reserve_.exchange(nullptr));
  throw std::bad_alloc();
}
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

bool close_standard_output() {
  if (std::fflush(stdout) != 0) return false;
#ifdef _WIN32
  return _close(1) == 0;
#else
  return close(STDOUT_FILENO) == 0;
#endif
}

bool errors_to_terminal() {
#ifdef _WIN32
  return _isatty(2) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

std::size_t errors_columns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO console{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console) == 0) return 0;
  return static_cast<std::size_t>(console.srWindow.Right - console.srWindow.Left + 1);
#else
  winsize size{};
  // The system's declaration is variadic: the argument depends on the request.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
#endif
}

}  // namespace prieteni
