// The standard streams where platforms differ. Everything that depends on
// the platform is in this file.
#include "standard_streams.h"

#include <cerrno>
#include <csignal>
#include <ios>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace prieteni {

namespace {

// One read of the standard input descriptor: the number of bytes read, 0 at
// the end of the input, -1 on an error. On Windows the descriptor keeps its
// default text mode: a carriage return before a line feed is dropped, and
// Ctrl-Z ends the input.
long read_standard_input(char* buf, std::size_t size) {
#ifdef _WIN32
  return _read(0, buf, static_cast<unsigned>(size));
#else
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buf, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
#endif
}

}  // namespace

StandardInput::int_type StandardInput::underflow() {
  char* const first = buf_.data();
  const long got = read_standard_input(first, buf_.size());
  if (got < 0) throw std::ios_base::failure("standard input cannot be read");
  if (got == 0) return traits_type::eof();
  setg(first, first, first + got);
  return traits_type::to_int_type(*first);
}

void fail_oversized_writes() {
#ifdef SIGXFSZ
  // Ignored, the signal leaves the write to fail with EFBIG. Should that not
  // take, the signal still ends the program, as it would have.
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
#endif
}

}  // namespace prieteni
