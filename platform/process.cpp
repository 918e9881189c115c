// What prieteni sets up in its own process for a run.
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
ProcessSetup::ProcessSetup() : held_back_(set_up()) {
  if (held_back_) previous_ = std::set_new_handler(&give_back);
}

bool ProcessSetup::set_up() {
  fail_oversized_writes();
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
