// Reads the console answers.
#include "answer_reader.h"

#include <algorithm>

namespace prieteni {

void AnswerReader::stop_reading() {
  // The stream notes a read error (a failing read, or a stream buffer that
  // throws) as bad; anything else that gives no bytes is the end of the
  // input, as for cat: Ctrl-D at a terminal, or a file shorter than its
  // stated size.
  stop_ = in_.bad() ? Stop::kInputFailed : Stop::kInputEnded;
}

bool AnswerReader::refill() {
  if (stop_ != Stop::kReading) return false;
  std::streambuf* const source = in_.rdbuf();
  if (source == nullptr) {
    stop_ = Stop::kInputFailed;
    return false;
  }
  std::streamsize held = source->in_avail();
  if (held <= 0) {
    // Nothing at hand: the next read may wait for the person at the console.
    out_.flush();
    if (out_.failed()) {
      stop_ = Stop::kOutputFailed;
      return false;
    }
    if (in_.peek() == std::istream::traits_type::eof()) {
      stop_reading();
      return false;
    }
    // peek() proved a byte is there; a stream buffer that holds none of its
    // own still says 0.
    held = std::max<std::streamsize>(source->in_avail(), 1);
  }
  in_.read(buf_.data(), std::min<std::streamsize>(held, kBlock));
  const std::streamsize got = in_.gcount();
  if (got == 0) {
    stop_reading();
    return false;
  }
  pos_ = buf_.data();
  end_ = buf_.data() + got;
  buf_[static_cast<std::size_t>(got)] = '\0';
  return true;
}

bool AnswerReader::skip_separators() {
  for (;;) {
    while (is_separator(*pos_)) ++pos_;
    if (pos_ != end_) return true;
    if (!refill()) return false;
  }
}

void AnswerReader::skip_token() {
  for (;;) {
    while (pos_ != end_ && !is_separator(*pos_)) ++pos_;
    if (pos_ != end_ || !refill()) return;
  }
}

Answer AnswerReader::read_token(std::int32_t& value) {
  if (!skip_separators()) return Answer::kStopped;
  const bool negative = *pos_ == '-';
  if (negative || *pos_ == '+') ++pos_;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  // Held at limit + 1 once past the range, so a token of any length fits.
  std::int64_t magnitude = 0;
  bool any_digit = false;
  do {
    for (; is_digit(*pos_); ++pos_) {
      magnitude = std::min(magnitude * 10 + (*pos_ - '0'), limit + 1);
      any_digit = true;
    }
    // The token goes on in the next block, or ends with the input.
  } while (pos_ == end_ && refill());
  if (failed()) return Answer::kStopped;
  if (pos_ != end_ && !is_separator(*pos_)) {
    skip_token();
    return failed() ? Answer::kStopped : Answer::kRefused;
  }
  if (!any_digit || magnitude > limit) return Answer::kRefused;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return Answer::kNumber;
}

}  // namespace prieteni
