// Reading the program's input: standard input or a file named on the
// command line, whole through a buffer of the program's own, or a regular
// file a part at a time, at any offset, by several threads at once.
#ifndef PRIETENI_PLATFORM_INPUT_H_
#define PRIETENI_PLATFORM_INPUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace prieteni {

// A regular file, read from `start` to `end`: what the input is when
// several threads can read it at once, each its own part.
struct RegularFile {
  int descriptor = -1;
  std::int64_t start = 0;  // the offset reading starts at
  std::int64_t end = 0;    // the file's size, or where the bytes read end
  // The file's size where `end` stops before it (the bytes of a member of
  // an archive); -1 where `end` is the size.
  std::int64_t size = -1;
};

// A stream buffer whose blocks a reader may scan where they lie, rather
// than copy them out (next_block()): each is followed in the buffer by a
// '\0' and kPadding - 1 more bytes, so that a scan that reads eight bytes
// at once from any place up to the block's end, and stops at the '\0',
// needs no bounds check.
class BlockInput : public std::streambuf {
 public:
  static constexpr std::size_t kPadding = 8;

  // The bytes held, or else the next block read: valid until the next call
  // or the next read through the stream buffer, and taken, as read. Empty
  // at the end of the input. Throws std::ios_base::failure when the input
  // cannot be read.
  std::string_view next_block() {
    if (gptr() == egptr() && underflow() == traits_type::eof()) return {};
    const std::string_view held(gptr(), static_cast<std::size_t>(egptr() - gptr()));
    setg(eback(), egptr(), egptr());
    handed_ += static_cast<std::int64_t>(held.size());
    return held;
  }

  // The bytes held, or else the next block read, not taken: what tells
  // what the input holds. Empty at the end of the input. Throws as
  // next_block() does.
  std::string_view peek_block() {
    if (gptr() == egptr() && underflow() == traits_type::eof()) return {};
    return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
  }

  // The bytes of the input that the blocks handed so far stand for: as
  // many as they hold, where the input is read as it is.
  virtual std::int64_t input_bytes() const { return handed_; }

 private:
  std::int64_t handed_ = 0;
};

// Standard input, or a file named on the command line, read through a
// buffer of the program's own rather than the C++ library's std::cin,
// whose buffering differs between libraries (libc++ holds no bytes of its
// own and reports a read error as the end of the input). Each refill is one
// read of the descriptor, of at most kBufferSize bytes: at a terminal one
// typed line, from a file or a pipe a large block, followed by a '\0'. A
// read error is thrown from underflow(), which an istream notes as badbit; a
// read that gives no bytes is the end of the input. On Windows a file, like standard input,
// is read in text mode.
class DescriptorInput : public BlockInput {
 public:
  // As much as a pipe holds on Linux: one read empties a full pipe.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  DescriptorInput() = default;
  DescriptorInput(const DescriptorInput&) = delete;
  DescriptorInput& operator=(const DescriptorInput&) = delete;
  ~DescriptorInput() override;

  // Reads the file at `path` from now on, in place of standard input. An
  // empty text when it is opened; otherwise the system's reason why not,
  // as strerror() words it.
  std::string open(const char* path);

  // The file read, where it is a regular file that threads can read in
  // parts, whose size says how much of it there is to read, and nothing
  // has been read yet; otherwise nothing. Never on Windows, whose text
  // mode changes the bytes read.
  std::optional<RegularFile> regular_file();
  // True when the input is a terminal, or a console on Windows.
  bool is_terminal() const;

  // The input's first `count` bytes, or as many as it holds, read and held
  // but not taken: what tells its format. On Windows they are read as they
  // are, in binary mode, until read_as_text().
  // REQUIRES: nothing taken yet.
  std::string_view first_bytes(std::size_t count);
  // The input is text: read from now on in the platform's text mode, what
  // is held as that mode would have read it (on Windows; elsewhere nothing
  // changes).
  void read_as_text();

  // Reads again from where reading started; false when the input cannot.
  // REQUIRES: regular_file() returned a file.
  bool rewind();

  // Leaves the file's offset at `offset`, as reading it up to there would,
  // for whatever reads the input after the program.
  // REQUIRES: regular_file() returned a file.
  void read_up_to(std::int64_t offset);

 protected:
  int_type underflow() override;

 private:
  int descriptor_ = 0;
  // What first_bytes() met after what it holds: the end, or a read error.
  bool ended_ = false;
  bool failed_ = false;
  std::int64_t start_ = -1;  // where rewind() reads from; -1 before regular_file()
  // A member, not a heap block: the program keeps its DescriptorInput in
  // static storage, where nothing can fail to be allocated.
  std::array<char, kBufferSize + kPadding> buf_{};
};

// Reads bytes [from, to) of a regular file, as DescriptorInput reads its
// input: blocks of at most kBufferSize bytes, each followed by a '\0', a
// read error thrown from underflow(). Says how many bytes are left to read (showmanyc()), so that
// a reader never waits on it. Holds its buffer on the heap: one for each
// thread that reads a part.
class FileRange : public BlockInput {
 public:
  static constexpr std::size_t kBufferSize = DescriptorInput::kBufferSize;

  // Reads bytes [from, to) of `file`; or, once cancelled() is true, asked
  // before each block, no more: the range then ends there, cut short. A
  // file that ends before `to` (it was cut while it was read, or its size
  // said more than it holds) ends the range there, cut short too.
  // REQUIRES: from <= to.
  FileRange(const RegularFile& file, std::int64_t from, std::int64_t to,
            std::function<bool()> cancelled = {});

  // True when the range ended early: cancelled, or the file ended first.
  bool cut_short() const { return cut_short_; }

 protected:
  int_type underflow() override;
  std::streamsize showmanyc() override;

 private:
  RegularFile file_;
  std::int64_t next_;  // the offset of the next byte to read
  std::int64_t to_;
  std::function<bool()> cancelled_;
  bool cut_short_ = false;
  // Zeroed: the padding after each block is a '\0' and zeros.
  std::unique_ptr<char[]> buf_ = std::make_unique<char[]>(kBufferSize + kPadding);
};

// Reads up to `size` bytes of a regular file at `offset`: how many were
// read, 0 at its end, -1 on an error.
long read_at(const RegularFile& file, char* buf, std::size_t size, std::int64_t offset);

// The size of a regular file now; -1 where it cannot be told.
std::int64_t size_of(const RegularFile& file);

}  // namespace prieteni

#endif  // PRIETENI_PLATFORM_INPUT_H_
