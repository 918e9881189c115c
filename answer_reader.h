// Reads the console answers: white-space-separated signed 32-bit decimals.
#ifndef PRIETENI_ANSWER_READER_H_
#define PRIETENI_ANSWER_READER_H_

#include <cstdint>
#include <istream>
#include <vector>

#include "output.h"

namespace prieteni {

// Why the reader stopped reading.
enum class Stop {
  kReading,       // it has not stopped
  kInputEnded,    // the input ended: a read returned no bytes
  kInputFailed,   // the input could not be read
  kOutputFailed,  // the output could not be written
};

// What one read() found.
enum class Answer {
  kNumber,   // a valid answer; its value is stored
  kRefused,  // a token that is not a signed 32-bit decimal; it is discarded
  kStopped,  // nothing more is read; stop() says why
};

// Splits the input into tokens at blank, tab, line feed, vertical tab, form
// feed and carriage return. A token is a number when it is an optional "+"
// or "-" followed by decimal digits only, with a value from -2147483648 to
// 2147483647. Input is taken in large blocks; `out` is flushed whenever the
// reader has used up what it holds and would have to wait for more, so every
// prompt is on the console while the program waits. Once a write to `out`
// has failed, the reader stops instead of reading answers to prompts nobody
// sees. Any stream buffer will do, one that holds no bytes of its own too.
class AnswerReader {
 public:
  // The most input held at once.
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  AnswerReader(std::istream& in, Output& out) : in_(in), out_(out) {}
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  // Reads the next token. Stores its value in `value` only for kNumber.
  // A token of any length is read in constant memory. After kStopped,
  // every later call returns the same.
  Answer read(std::int32_t& value) {
    if (out_.failed()) {
      stop_ = Stop::kOutputFailed;
      return Answer::kStopped;
    }
    // Most answers are one separator, then at most nine digits ended by a
    // separator within the held input: those are read here, inline, which
    // saves a fifth of the large benchmark network's run (with the output to
    // /dev/null). Everything else goes to read_token(), which
    // gives the same answers. The '\0' after the held input ends both the
    // separator and the digit scan without a bounds check.
    const char* p = pos_;
    if (is_separator(*p)) ++p;
    const char* q = p;
    std::uint32_t magnitude = 0;  // wraps harmlessly on long tokens, which go below
    for (; is_digit(*q); ++q) magnitude = magnitude * 10 + static_cast<std::uint32_t>(*q - '0');
    if (q != p && q - p <= 9 && q != end_ && is_separator(*q)) {
      pos_ = q;
      value = static_cast<std::int32_t>(magnitude);
      return Answer::kNumber;
    }
    return read_token(value);
  }

  // Why reading stopped; kReading while it goes on.
  Stop stop() const { return stop_; }

 private:
  // Blank, or one of tab, line feed, vertical tab, form feed, carriage return.
  static bool is_separator(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // Reads any token, the input arriving piece by piece.
  Answer read_token(std::int32_t& value);

  // Makes pos_ < end_ true, or returns false when nothing more is read;
  // then stop_ tells why.
  bool refill();

  // Records why reading stopped, once the input gave no bytes.
  void stop_reading();

  // True once reading stopped on a failure, not at the end of the input: a
  // token cut short there is no answer.
  bool failed() const { return stop_ == Stop::kInputFailed || stop_ == Stop::kOutputFailed; }

  // Moves pos_ to the start of the next token; false when there is none.
  bool skip_separators();

  // Moves past the rest of a token that is not a number.
  void skip_token();

  std::istream& in_;
  Output& out_;
  // The input held, from pos_ to end_, then a '\0' that ends the scans of
  // separators and digits without a bounds check; pos_ == end_ tells it
  // from a '\0' in the input, and the scans that may meet any byte check
  // for end_ themselves. On the heap: the program runs on a small stack.
  std::vector<char> buf_ = std::vector<char>(kBlock + 1, '\0');
  const char* pos_ = buf_.data();
  const char* end_ = buf_.data();
  Stop stop_ = Stop::kReading;
};

}  // namespace prieteni

#endif  // PRIETENI_ANSWER_READER_H_
