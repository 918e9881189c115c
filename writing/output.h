// Buffered console output: text and decimal numbers, written in large blocks.
#ifndef PRIETENI_WRITING_OUTPUT_H_
#define PRIETENI_WRITING_OUTPUT_H_

#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace prieteni {

// The program's only line break, whatever the platform.
inline constexpr std::string_view kLineBreak = "\r\n";

// The most bytes a message shows of what it quotes.
inline constexpr std::size_t kShownBytes = 32;

// `text` as a message quotes it: between double quotes, its first
// kShownBytes bytes; printable ASCII as it is, but for '"' and '\', which
// a '\' goes before, and every other byte as \xHH. "..." follows when the
// text is longer, or when `cut` says it was cut before.
std::string quoted(std::string_view text, bool cut = false);

// `text` quoted as quoted() does, but whole: a file's name.
std::string quoted_whole(std::string_view text);

// Collects what the program writes and hands it to `out` in large blocks.
// Nothing reaches `out` before the buffer fills or flush() is called, so the
// caller flushes before waiting for input. Once a write to `out` fails,
// failed() is true and everything after it is dropped.
class Output {
 public:
  // How much is collected before it is handed to the stream: as much as a
  // pipe holds on Linux, so that a full buffer goes through in one write
  // when the reader keeps up. Its own size, whatever the input's.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  explicit Output(std::ostream& out) : out_(out) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // A text as large as the buffer, or larger, goes to the stream as it
  // is, after what was collected before it: no copy.
  void text(std::string_view s) {
    if (s.size() >= buf_.size() - used_) return text_slow(s);
    std::memcpy(buf_.data() + used_, s.data(), s.size());
    used_ += s.size();
  }

  // The most bytes room() gives.
  static constexpr std::size_t kMaxRoom = 256;

  // Room for `size` bytes: the caller writes from the pointer returned,
  // and keeps what it wrote with commit(). For entries of a fixed size or a
  // short bound, written with fixed-size copies, which take a few moves
  // where a copy of a varying size is a loop or a call.
  // REQUIRES: size <= kMaxRoom.
  char* room(std::size_t size) {
    assert(size <= kMaxRoom);
    if (buf_.size() - used_ < size) drain();
    return buf_.data() + used_;
  }
  // Keeps what was written from room()'s pointer up to `end`.
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buf_.data()); }

  // Writes `v` in decimal, with a leading "-" when negative.
  void number(std::int64_t v) {
    char* const first = room(kMaxNumberLength);
    // Cannot fail: there is room for the longest form.
    commit(std::to_chars(first, first + kMaxNumberLength, v).ptr);
  }

  // Writes `v` as number() does, then `after`.
  void number(std::int64_t v, char after) {
    char* const first = room(kMaxNumberLength + 1);
    // Cannot fail: there is room for the longest form.
    char* const last = std::to_chars(first, first + kMaxNumberLength, v).ptr;
    *last = after;
    commit(last + 1);
  }

  // Hands everything written so far to the stream and flushes it.
  void flush();

  bool failed() const { return failed_; }

 private:
  // Longest decimal form of a 64-bit integer: a sign and 19 digits.
  static constexpr std::size_t kMaxNumberLength = 20;

  void text_slow(std::string_view s);
  // Hands `s` to `out`, unless a write has failed; notes a failure.
  void write_out(std::string_view s);
  void drain();

  std::ostream& out_;
  // On the heap: the program runs on a small stack.
  std::vector<char> buf_ = std::vector<char>(kBufferSize);
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace prieteni

#endif  // PRIETENI_WRITING_OUTPUT_H_
