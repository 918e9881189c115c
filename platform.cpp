// What differs by platform: everything but the prefetch hint, which is
// inline in platform.h.
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <ios>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#endif

// libstdc++ built without a thread library (MinGW-w64's "win32" thread
// model up to GCC 12) has no std::thread: there the parts run in turn.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define PRIETENI_NO_THREADS 1
#else
#include <thread>
#endif

namespace prieteni {

namespace {

// One read of `descriptor`: the number of bytes read, 0 at the end of the
// input, -1 on an error. On Windows the descriptor is in text mode, as
// standard input keeps its default: a carriage return before a line feed
// is dropped, and Ctrl-Z ends the input.
long read_descriptor(int descriptor, char* buf, std::size_t size) {
#ifdef _WIN32
  return _read(descriptor, buf, static_cast<unsigned>(size));
#else
  for (;;) {
    const ssize_t got = read(descriptor, buf, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
#endif
}

#ifdef __linux__
// True when the process's address space is limited (ulimit -v), or the
// system commits no more memory than it has (vm.overcommit_memory 2): then
// a mapping that is only held, untouched, counts as much as memory.
bool address_space_is_short() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  std::ifstream policy("/proc/sys/vm/overcommit_memory");
  char mode = '0';
  policy >> mode;
  return mode == '2';
}

// `bytes` rounded up to whole huge pages.
std::size_t in_huge_pages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Maps `bytes`, a multiple of kHugePage, aligned to a huge page, and asks
// for huge pages there; nullptr when the system gives no such mapping.
void* map_on_huge_pages(std::size_t bytes) {
  // One huge page more than asked for, to align within it; the rest goes
  // back at once.
  const std::size_t mapped = bytes + kHugePage;
  void* const mapping =
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  void* aligned = mapping;
  std::size_t space = mapped;
  std::align(kHugePage, bytes, aligned, space);  // cannot fail: a huge page to spare
  char* const first = static_cast<char*>(mapping);
  char* const buffer = static_cast<char*>(aligned);
  if (buffer != first) munmap(first, static_cast<std::size_t>(buffer - first));
  munmap(buffer + bytes, static_cast<std::size_t>(first + mapped - (buffer + bytes)));
  // Refused where the kernel has no transparent huge pages: then 4 KiB
  // pages, the same memory.
  static_cast<void>(madvise(buffer, bytes, MADV_HUGEPAGE));
  return buffer;
}
#endif

}  // namespace

void* allocate_large(std::size_t bytes) {
#ifdef __linux__
  if (bytes >= kLargeBytes) {
    // As operator new does: the new-handler may make room, or throw.
    for (;;) {
      if (void* const p = map_on_huge_pages(in_huge_pages(bytes))) return p;
      const std::new_handler make_room = std::get_new_handler();
      if (make_room == nullptr) throw std::bad_alloc();
      make_room();
    }
  }
#endif
  return ::operator new(bytes);
}

void* grow_large(void* p, std::size_t bytes, std::size_t new_bytes) {
#ifdef __linux__
  if (bytes >= kLargeBytes) {
    const std::size_t mapped = in_huge_pages(bytes);
    const std::size_t new_mapped = in_huge_pages(new_bytes);
    if (new_mapped == mapped) return p;
    // The old pages take the place of the first bytes of a new mapping
    // aligned to a huge page: page tables are moved, not bytes copied,
    // whole huge pages at a time. The new mapping is held beside the old
    // for a moment: address space, not memory.
    static const bool kAddressSpaceShort = address_space_is_short();
    if (!kAddressSpaceShort) {
      void* const larger = allocate_large(new_bytes);
      // The system's declaration is variadic: the new address is optional.
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
      if (mremap(p, mapped, mapped, MREMAP_MAYMOVE | MREMAP_FIXED, larger) == MAP_FAILED) {
        std::memcpy(larger, p, bytes);
        free_large(p, bytes);
      }
      return larger;
    }
    // Where address space is short, the kernel grows the mapping in place,
    // or moves it whole to a place of its choosing, which may not be
    // aligned to a huge page: then the huge pages are the whole ones inside
    // it, and sorting the ends takes a few percent longer. The old and new
    // mappings are never held side by side. (A buffer grown the other way
    // before is two mappings, which the kernel does not move as one: the
    // way is chosen once for the run.) As operator new does, the
    // new-handler may make room, or throw.
    for (;;) {
      // The system's declaration is variadic: the new address is optional.
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
      void* const larger = mremap(p, mapped, new_mapped, MREMAP_MAYMOVE);
      if (larger != MAP_FAILED) {
        // A place the kernel chose may not be aligned to a huge page: then
        // the huge pages are the whole ones inside it.
        static_cast<void>(madvise(larger, new_mapped, MADV_HUGEPAGE));
        return larger;
      }
      const std::new_handler make_room = std::get_new_handler();
      if (make_room == nullptr) throw std::bad_alloc();
      make_room();
    }
  }
#endif
  void* const larger = allocate_large(new_bytes);
  std::memcpy(larger, p, bytes);
  free_large(p, bytes);
  return larger;
}

void free_large(void* p, std::size_t bytes) noexcept {
#ifdef __linux__
  if (bytes >= kLargeBytes) {
    munmap(p, in_huge_pages(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

// The program reads and writes on one thread: strerror()'s buffer is its
// own.
// NOLINTBEGIN(concurrency-mt-unsafe)
std::string StandardInput::open(const char* path) {
#ifdef _WIN32
  const int descriptor = _open(path, _O_RDONLY);
#else
  // The system's declaration is variadic: the mode is optional.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
  const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
#endif
  if (descriptor < 0) return std::strerror(errno);
#ifndef _WIN32
  // A directory opens, then fails at the first read: said now, by name.
  struct stat status {};
  if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(descriptor);
    return std::strerror(EISDIR);
  }
#endif
  descriptor_ = descriptor;
  return {};
}
// NOLINTEND(concurrency-mt-unsafe)

std::optional<RegularFile> StandardInput::regular_file() {
#ifdef _WIN32
  return std::nullopt;
#else
  struct stat status {};
  if (gptr() != egptr() || fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  const off_t start = lseek(descriptor_, 0, SEEK_CUR);
  if (start < 0 || start > status.st_size) return std::nullopt;
  start_ = start;
  return RegularFile{descriptor_, start, status.st_size};
#endif
}

bool StandardInput::is_terminal() const {
#ifdef _WIN32
  return _isatty(descriptor_) != 0;
#else
  return isatty(descriptor_) != 0;
#endif
}

bool StandardInput::rewind() {
#ifdef _WIN32
  return false;
#else
  if (lseek(descriptor_, start_, SEEK_SET) != start_) return false;
  setg(nullptr, nullptr, nullptr);
  return true;
#endif
}

StandardInput::~StandardInput() {
  if (descriptor_ == 0) return;
#ifdef _WIN32
  _close(descriptor_);
#else
  close(descriptor_);
#endif
}

StandardInput::int_type StandardInput::underflow() {
  char* const first = buf_.data();
  const long got = read_descriptor(descriptor_, first, buf_.size());
  if (got < 0) throw std::ios_base::failure("standard input cannot be read");
  if (got == 0) return traits_type::eof();
  setg(first, first, first + got);
  return traits_type::to_int_type(*first);
}

bool close_standard_output() {
  if (std::fflush(stdout) != 0) return false;
#ifdef _WIN32
  return _close(1) == 0;
#else
  return close(STDOUT_FILENO) == 0;
#endif
}

void fail_oversized_writes() {
#ifdef SIGXFSZ
  // Ignored, the signal leaves the write to fail with EFBIG. Should that not
  // take, the signal still ends the program, as it would have.
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
#endif
}

}  // namespace prieteni

namespace prieteni {

FileRange::int_type FileRange::underflow() {
  if (next_ >= to_) return traits_type::eof();
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(to_ - next_, kBufferSize));
  const long got = read_at(file_, buf_.get(), wanted, next_);
  if (got < 0) throw std::ios_base::failure("the file cannot be read");
  if (got == 0) return traits_type::eof();
  next_ += got;
  setg(buf_.get(), buf_.get(), buf_.get() + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize FileRange::showmanyc() {
  return next_ < to_
             ? static_cast<std::streamsize>(std::min<std::int64_t>(to_ - next_, kBufferSize))
             : -1;
}

long read_at(const RegularFile& file, char* buf, std::size_t size, std::int64_t offset) {
#ifdef _WIN32
  static_cast<void>(file);
  static_cast<void>(buf);
  static_cast<void>(size);
  static_cast<void>(offset);
  return -1;  // regular_file() gives none on Windows
#else
  for (;;) {
    const ssize_t got = pread(file.descriptor, buf, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
#endif
}

std::size_t processors() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
#endif
#ifndef PRIETENI_NO_THREADS
  const unsigned count = std::thread::hardware_concurrency();
  if (count > 0) return count;
#endif
  return 1;
}

bool errors_to_terminal() {
#ifdef _WIN32
  return _isatty(2) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

void run_together(std::size_t parts, const std::function<void(std::size_t)>& work) {
  if (parts == 0) return;
  std::vector<std::exception_ptr> thrown(parts);
  const auto run = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      thrown[i] = std::current_exception();
    }
  };
  std::size_t started = 1;
#ifndef PRIETENI_NO_THREADS
  std::vector<std::thread> threads;
  try {
    threads.reserve(parts);
    for (; started < parts; ++started) threads.emplace_back(run, started);
  } catch (const std::exception&) {
    // No more threads, or no memory for them: the rest run here.
  }
#endif
  run(0);
  for (std::size_t i = started; i < parts; ++i) run(i);
#ifndef PRIETENI_NO_THREADS
  for (std::thread& thread : threads) thread.join();
#endif
  for (const std::exception_ptr& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace prieteni
