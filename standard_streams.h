// The standard streams where platforms differ: the one place that knows.
#ifndef PRIETENI_STANDARD_STREAMS_H_
#define PRIETENI_STANDARD_STREAMS_H_

#include <array>
#include <cstddef>
#include <streambuf>

namespace prieteni {

// Standard input, read through a buffer of the program's own rather than
// the C++ library's std::cin, whose buffering differs between libraries
// (libc++ holds no bytes of its own and reports a read error as the end of
// the input). Each refill is one read of the descriptor, of at most
// kBufferSize bytes: at a terminal one typed line, from a file or a pipe a
// large block. A read error is thrown from underflow(), which an istream
// notes as badbit; a read that gives no bytes is the end of the input.
class StandardInput : public std::streambuf {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  StandardInput() = default;
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

 protected:
  int_type underflow() override;

 private:
  // A member, not a heap block: the program keeps its StandardInput in
  // static storage, where nothing can fail to be allocated.
  std::array<char, kBufferSize> buf_{};
};

// Makes a write refused for the file's size (ulimit -f) fail like any other
// write, where the system would otherwise end the program with a signal.
void fail_oversized_writes();

}  // namespace prieteni

#endif  // PRIETENI_STANDARD_STREAMS_H_
