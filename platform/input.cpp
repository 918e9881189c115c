// Reading the program's input: read() and pread() on POSIX systems, _read()
// in text mode on Windows.
#include "platform/input.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <ios>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

}  // namespace

// A file is opened before any thread of the program's own starts:
// strerror()'s buffer is this thread's alone.
// NOLINTBEGIN(concurrency-mt-unsafe)
std::string DescriptorInput::open(const char* path) {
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

std::optional<RegularFile> DescriptorInput::regular_file() {
#ifdef _WIN32
  return std::nullopt;
#else
  struct stat status {};
  // Only bytes held by first_bytes(), none taken, may be held: a file
  // shorter than those it asked for is all held.
  if (gptr() != eback() || failed_ || fstat(descriptor_, &status) != 0 ||
      !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  // A size of 0 says nothing (the files of /proc): such a file is read as a
  // pipe is, to the end; unless its end was met at once, where it is empty.
  const off_t after_held = lseek(descriptor_, 0, SEEK_CUR);
  const off_t held = egptr() - gptr();
  const off_t start = after_held - held;
  const bool empty = ended_ && held == 0 && start == status.st_size;
  if (after_held < 0 || start > status.st_size || (start == status.st_size && !empty)) {
    return std::nullopt;
  }
  start_ = start;
  return RegularFile{descriptor_, start, status.st_size};
#endif
}

bool DescriptorInput::is_terminal() const {
#ifdef _WIN32
  return _isatty(descriptor_) != 0;
#else
  return isatty(descriptor_) != 0;
#endif
}

bool DescriptorInput::rewind() {
  assert(start_ >= 0);
#ifdef _WIN32
  return false;
#else
  if (start_ < 0 || lseek(descriptor_, start_, SEEK_SET) != start_) return false;
  setg(nullptr, nullptr, nullptr);
  ended_ = false;
  return true;
#endif
}

// Not const: it moves the offset of the descriptor read.
// NOLINTNEXTLINE(readability-make-member-function-const)
void DescriptorInput::read_up_to(std::int64_t offset) {
  assert(start_ >= 0);
#ifndef _WIN32
  static_cast<void>(lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET));
#else
  static_cast<void>(offset);
#endif
}

std::string_view DescriptorInput::first_bytes(std::size_t count) {
  assert(gptr() == eback());
  char* const first = buf_.data();
  if (eback() == nullptr) setg(first, first, first);
#ifdef _WIN32
  _setmode(descriptor_, _O_BINARY);
#endif
  while (static_cast<std::size_t>(egptr() - first) < count && !ended_ && !failed_) {
    const auto held = static_cast<std::size_t>(egptr() - first);
    const long got = read_descriptor(descriptor_, first + held, kBufferSize - held);
    ended_ = got == 0;
    failed_ = got < 0;
    if (got > 0) setg(first, first, egptr() + got);
  }
  *egptr() = '\0';
  return {first, static_cast<std::size_t>(egptr() - first)};
}

void DescriptorInput::read_as_text() {
#ifdef _WIN32
  _setmode(descriptor_, _O_TEXT);
  // What text mode does: a carriage return before a line feed is dropped,
  // and Ctrl-Z ends the input.
  char* const first = eback();
  if (first == nullptr) return;
  char* to = first;
  for (const char* from = first; from != egptr(); ++from) {
    if (*from == '\x1a') {
      ended_ = true;
      break;
    }
    if (*from == '\r' && from + 1 != egptr() && from[1] == '\n') continue;
    *to++ = *from;
  }
  *to = '\0';
  setg(first, first, to);
#endif
}

DescriptorInput::~DescriptorInput() {
  if (descriptor_ == 0) return;
#ifdef _WIN32
  _close(descriptor_);
#else
  close(descriptor_);
#endif
}

DescriptorInput::int_type DescriptorInput::underflow() {
  if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
  // A terminal's end is read once: what first_bytes() met is kept.
  if (failed_) throw std::ios_base::failure("standard input cannot be read");
  if (ended_) return traits_type::eof();
  char* const first = buf_.data();
  const long got = read_descriptor(descriptor_, first, kBufferSize);
  if (got < 0) throw std::ios_base::failure("standard input cannot be read");
  if (got == 0) return traits_type::eof();
  first[got] = '\0';
  setg(first, first, first + got);
  return traits_type::to_int_type(*first);
}

FileRange::FileRange(const RegularFile& file, std::int64_t from, std::int64_t to,
                     std::function<bool()> cancelled)
    : file_(file), next_(from), to_(to), cancelled_(std::move(cancelled)) {
  assert(from <= to);
}

FileRange::int_type FileRange::underflow() {
  if (next_ >= to_) return traits_type::eof();
  if (cancelled_ && cancelled_()) {
    cut_short_ = true;
    return traits_type::eof();
  }
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(to_ - next_, kBufferSize));
  const long got = read_at(file_, buf_.get(), wanted, next_);
  if (got < 0) throw std::ios_base::failure("the file cannot be read");
  if (got == 0) {
    cut_short_ = true;  // the file ends before the range
    return traits_type::eof();
  }
  next_ += got;
  buf_[static_cast<std::size_t>(got)] = '\0';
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

std::int64_t size_of(const RegularFile& file) {
#ifdef _WIN32
  static_cast<void>(file);
  return -1;  // regular_file() gives none on Windows
#else
  struct stat status {};
  if (fstat(file.descriptor, &status) != 0) return -1;
  return status.st_size;
#endif
}

}  // namespace prieteni
