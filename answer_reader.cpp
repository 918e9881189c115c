// Reads the console answers.
#include "answer_reader.h"

#include <algorithm>

namespace prieteni {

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
  in_.read(buf_.data(), std::min<std::streamsize>(held, kBlock));
  const std::streamsize got = in_.gcount();
  if (got <= 0) {
    failed_ = true;
    return false;
  }
  pos_ = buf_.data();
  end_ = buf_.data() + got;
  buf_[static_cast<std::size_t>(got)] = '\0';
  return true;
}

void AnswerReader::skip_token() {
  for (;;) {
    while (pos_ != end_ && !is_separator(*pos_)) ++pos_;
    if (pos_ != end_ || !refill()) return;
  }
}

Answer AnswerReader::read_token(std::int32_t& value) {
  const char* p = pos_;
  for (;;) {
    while (is_separator(*p)) ++p;
    if (p != end_) break;
    pos_ = p;
    if (!refill()) return failed_ ? Answer::kFailed : Answer::kEnd;
    p = pos_;
  }
  // A token starts at p.
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  // Held at limit + 1 once past the range, so a token of any length fits.
  std::int64_t magnitude = 0;
  bool any_digit = false;
  for (;;) {
    const char* digits = p;
    for (; is_digit(*p); ++p) magnitude = std::min(magnitude * 10 + (*p - '0'), limit + 1);
    any_digit = any_digit || p != digits;
    if (p != end_ || !refill()) break;  // at end of input, the token ends there
    p = pos_;
  }
  pos_ = p;
  if (failed_) return Answer::kFailed;
  if (p != end_ && !is_separator(*p)) {
    skip_token();
    return failed_ ? Answer::kFailed : Answer::kRefused;
  }
  if (!any_digit || magnitude > limit) return Answer::kRefused;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return Answer::kNumber;
}

}  // namespace prieteni
