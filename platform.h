// What differs by platform, in one place: reading standard input and
// files, writes refused for the file's size, the memory of large buffers,
// terminals, and threads.
#ifndef PRIETENI_PLATFORM_H_
#define PRIETENI_PLATFORM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <streambuf>
#include <string>

namespace prieteni {

// Standard input, or a file named on the command line, read through a
// buffer of the program's own rather than the C++ library's std::cin,
// whose buffering differs between libraries (libc++ holds no bytes of its
// own and reports a read error as the end of the input). Each refill is one
// read of the descriptor, of at most kBufferSize bytes: at a terminal one
// typed line, from a file or a pipe a large block. A read error is thrown
// from underflow(), which an istream notes as badbit; a read that gives no
// bytes is the end of the input. On Windows a file, like standard input,
// is read in text mode.
// A regular file, read from `start` to `end`: what standard input or a
// file operand is when several threads can read it at once, each its own
// part.
struct RegularFile {
  int descriptor = -1;
  std::int64_t start = 0;  // the offset reading starts at
  std::int64_t end = 0;    // the file's size
};

class StandardInput : public std::streambuf {
 public:
  // As much as a pipe holds on Linux: one read empties a full pipe.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  StandardInput() = default;
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;
  ~StandardInput() override;

  // Reads the file at `path` from now on, in place of standard input. An
  // empty text when it is opened; otherwise the system's reason why not,
  // as strerror() words it.
  std::string open(const char* path);

  // The file read, where it is a regular file that threads can read in
  // parts, and nothing has been read yet; otherwise nothing. Never on
  // Windows, whose text mode changes the bytes read.
  std::optional<RegularFile> regular_file();
  // True when the input is a terminal, or a console on Windows.
  bool is_terminal() const;

  // Reads again from where reading started; false when the input cannot.
  // REQUIRES: regular_file() returned a file.
  bool rewind();

 protected:
  int_type underflow() override;

 private:
  int descriptor_ = 0;
  std::int64_t start_ = 0;  // where rewind() reads from
  // A member, not a heap block: the program keeps its StandardInput in
  // static storage, where nothing can fail to be allocated.
  std::array<char, kBufferSize> buf_{};
};

// Reads bytes [from, to) of a regular file, as StandardInput reads its
// input: blocks of at most kBufferSize bytes, a read error thrown from
// underflow(). Says how many bytes are left to read (showmanyc()), so that
// a reader never waits on it. Holds its buffer on the heap: one for each
// thread that reads a part.
class FileRange : public std::streambuf {
 public:
  static constexpr std::size_t kBufferSize = StandardInput::kBufferSize;

  FileRange(const RegularFile& file, std::int64_t from, std::int64_t to)
      : file_(file), next_(from), to_(to) {}

 protected:
  int_type underflow() override;
  std::streamsize showmanyc() override;

 private:
  RegularFile file_;
  std::int64_t next_;  // the offset of the next byte to read
  std::int64_t to_;
  std::unique_ptr<char[]> buf_ = std::make_unique<char[]>(kBufferSize);
};

// Reads up to `size` bytes of a regular file at `offset`: how many were
// read, 0 at its end, -1 on an error.
long read_at(const RegularFile& file, char* buf, std::size_t size, std::int64_t offset);

// The number of processors the process may run on: its affinity where the
// system tells it, else the machine's; at least 1.
std::size_t processors();

// True when standard error is a terminal, or a console on Windows.
bool errors_to_terminal();

// Calls work(0), work(1), ..., work(parts - 1), each on a thread of its
// own, work(0) on the calling thread, and returns when all are done. Where
// the toolchain has no threads, or the system gives no more, they run one
// after the other on the calling thread: the same results. An exception
// thrown by a call is thrown again here, once all are done; the first in
// order of parts, when several are.
void run_together(std::size_t parts, const std::function<void(std::size_t)>& work);

// Makes a write refused for the file's size (ulimit -f) fail like any other
// write, where the system would otherwise end the program with a signal.
void fail_oversized_writes();

// Hands what C's stdout still holds to the system and closes standard
// output, as cat does: some file systems (NFS, FUSE, a quota) report a
// write that failed only then. False when that fails; standard output is
// no longer to be written.
bool close_standard_output();

// Memory for a buffer that grows with the network. As operator new does, it
// calls the new-handler (ProcessSetup's, process.h) while memory is short,
// until the handler makes room or throws. Where the system offers huge
// pages (Linux), a buffer of at least kLargeBytes is placed on them: a
// 2 MiB page takes one page fault where 4 KiB pages take 512, and a million
// relations take a fifth of the page faults, or a twentieth when the users
// are numbered up to 4000000. What a fault costs differs by machine, and so
// does the time this saves (bench/README.md). Elsewhere, and wherever the
// system refuses, plain memory: the same bytes out, the faults paid in
// full. Throws std::bad_alloc when there is no memory at all.
void* allocate_large(std::size_t bytes);
// Gives back what allocate_large(bytes) returned.
void free_large(void* p, std::size_t bytes) noexcept;

// Grows what allocate_large(bytes) returned to at least `new_bytes`,
// keeping its first `bytes` bytes; returns where they now are, to be given
// back by free_large(new_bytes). On Linux, a buffer of at least kLargeBytes
// keeps its pages: the kernel moves them to a larger mapping, so that
// growing takes no more memory than the larger buffer; where address space
// is short, no more address space either.
// Elsewhere, and for a small buffer, a new buffer and a copy. On failure,
// as allocate_large(); `p` is then left as it was.
void* grow_large(void* p, std::size_t bytes, std::size_t new_bytes);

// Asks for the cache line at `p` ahead of a write to it, where the compiler
// offers a way to ask (GCC and Clang, and so MinGW-w64); elsewhere nothing.
// A hint: it changes no result, and `p` need not be read or written.
inline void prefetch_for_write(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  static_cast<void>(p);
#endif
}

// The size of a huge page on x86-64 and most other Linux systems: large
// buffers are aligned to it and rounded up to a multiple of it. Where pages
// are larger, the kernel does what it can.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Buffers smaller than this take plain memory: a huge page for less would
// raise the peak memory by more than it saves in page faults.
inline constexpr std::size_t kLargeBytes = std::size_t{512} << 10;

// A standard allocator over allocate_large(), for the containers that grow
// with the network.
template <typename T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  explicit LargeAllocator(const LargeAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { free_large(p, n * sizeof(T)); }

  friend bool operator==(LargeAllocator /*a*/, LargeAllocator /*b*/) { return true; }
  friend bool operator!=(LargeAllocator /*a*/, LargeAllocator /*b*/) { return false; }
};

}  // namespace prieteni

#endif  // PRIETENI_PLATFORM_H_
