// Reads the console answers.
#include "answer_reader.h"

#include <algorithm>

namespace prieteni {

namespace {

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool AnswerReader::refill() {
  if (ended_ || failed_) return false;
  std::streambuf* held_by_stream = in_.rdbuf();
  std::streamsize held = held_by_stream != nullptr ? held_by_stream->in_avail() : -1;
  if (held <= 0) {
    // Nothing at hand: the next read may wait for the person at the console.
    out_.flush();
    if (in_.peek() == std::istream::traits_type::eof()) {
      if (in_.bad() || !in_.eof()) {
        failed_ = true;
      } else {
        ended_ = true;
      }
      return false;
    }
    held = held_by_stream->in_avail();
  }
  const auto wanted = std::min<std::streamsize>(held, static_cast<std::streamsize>(buf_.size()));
  in_.read(buf_.data(), wanted);
  const std::streamsize got = in_.gcount();
  if (got <= 0) {
    failed_ = true;
    return false;
  }
  pos_ = buf_.data();
  end_ = buf_.data() + got;
  return true;
}

Answer AnswerReader::read(std::int32_t& value) {
  for (;;) {
    if (pos_ == end_ && !refill()) return failed_ ? Answer::kFailed : Answer::kEnd;
    if (!is_separator(*pos_)) break;
    ++pos_;
  }
  // A token starts at pos_. Read it to its end, keeping only its value.
  bool negative = false;
  bool first = true;
  bool any_digit = false;
  bool valid = true;
  std::int64_t magnitude = 0;
  for (;;) {
    if (pos_ == end_ && !refill()) break;
    const char c = *pos_;
    if (is_separator(c)) break;
    ++pos_;
    if (first && (c == '+' || c == '-')) {
      negative = c == '-';
    } else if (c >= '0' && c <= '9') {
      any_digit = true;
      // Stops at the first digit past the range, so the value stays small.
      if (valid) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > (negative ? 2147483648LL : 2147483647LL)) valid = false;
      }
    } else {
      valid = false;
    }
    first = false;
  }
  if (failed_) return Answer::kFailed;
  if (!valid || !any_digit) return Answer::kRefused;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return Answer::kNumber;
}

}  // namespace prieteni
