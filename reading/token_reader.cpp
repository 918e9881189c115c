// Reads the input as tokens.
#include "reading/token_reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ios>
#include <string_view>

namespace prieteni {

using digits::is_digit;

void TokenReader::note_no_more_input() {
  // The stream notes a read error (a failing read, or a stream buffer that
  // throws) as bad; anything else that gives no bytes is the end of the
  // input, as for cat: Ctrl-D at a terminal, or a file shorter than its
  // stated size.
  stop_ = in_ != nullptr && in_->bad() ? Stop::kInputFailed : Stop::kInputEnded;
}

namespace {

// The line feeds in [first, last). Counted in runs of at most 255 bytes
// into one byte each, a loop compilers turn into vector instructions, where
// std::count's 64-bit count is widened byte by byte (bench/README.md,
// "line feeds counted a byte each, 255 at a time").
std::int64_t line_feeds(const char* first, const char* last) {
  std::int64_t feeds = 0;
  while (first != last) {
    const std::ptrdiff_t run = std::min<std::ptrdiff_t>(last - first, 255);
    unsigned char in_run = 0;
    for (std::ptrdiff_t i = 0; i < run; ++i)
      in_run = static_cast<unsigned char>(in_run + (first[i] == '\n' ? 1 : 0));
    feeds += in_run;
    first += run;
  }
  return feeds;
}

}  // namespace

void TokenReader::count_lines_to(const char* p) {
  // The line feeds; the last line end, which starts the line of `p`.
  const auto size = static_cast<std::size_t>(p - counted_to_);
  std::int64_t ends = line_feeds(counted_to_, p);
  const char* last = nullptr;
  if (ends != 0) {
    last = p;
    while (*--last != '\n') {
    }
  }
  // Carriage returns alone end lines too; CR LF is one line end. Rare:
  // looked for only where the held input has a carriage return at all.
  if (std::memchr(counted_to_, '\r', size) != nullptr) {
    for (const char* r = counted_to_; r != p; ++r) {
      // The byte after the held input is a '\0': a return last in it is
      // counted, and its line feed, first in the next block, not.
      if (*r == '\r' && r[1] != '\n') {
        ++ends;
        if (last == nullptr || r > last) last = r;
      }
    }
  }
  if (ends != 0) {
    line_ += ends;
    line_start_ = held_from_ + (last + 1 - base_);
  }
  if (p == end_ && p != base_) return_last_ = p[-1] == '\r';
  counted_to_ = p;
}

void TokenReader::keep_more(const char* first, const char* last) {
  const std::size_t room = Token::kKeptBytes - kept_.text.size();
  const auto length = static_cast<std::size_t>(last - first);
  kept_.text.append(first, std::min(room, length));
  if (length > room) kept_.cut = true;
}

void TokenReader::keep_token(const char* last) {
  if (token_start_ == nullptr) return;
  count_lines_to(token_start_);
  kept_.place = {line_, held_from_ + (token_start_ - base_) - line_start_ + 1};
  kept_.text.clear();
  kept_.cut = false;
  keep_more(token_start_, last);
  token_start_ = nullptr;
}

Token TokenReader::last_token() {
  assert(token_start_ != nullptr || !kept_.text.empty());
  if (token_start_ != nullptr) {
    // The token ends at the first separator, which the held input holds:
    // the reader moves on from a token only past its end.
    const char* last = token_start_;
    while (last != end_ && !separates(*last)) ++last;
    keep_token(last);
  }
  return kept_;
}

bool TokenReader::refill() {
  if (stop_ != Stop::kNotStopped) return false;
  std::streambuf* const source = blocks_ != nullptr ? blocks_ : in_->rdbuf();
  if (source == nullptr) {
    stop_ = Stop::kInputFailed;
    return false;
  }
  std::streamsize held = source->in_avail();
  // Nothing at hand: the next read may wait for the person at the console.
  if (held <= 0 && prompts_ != nullptr) prompts_->flush();
  if (prompts_ != nullptr && prompts_->failed()) {
    stop_ = Stop::kOutputFailed;
    return false;
  }
  // The input held so far makes room: its lines are counted first.
  count_lines_to(end_);
  const char* block = nullptr;
  std::streamsize got = 0;
  if (blocks_ != nullptr) {
    try {
      const std::string_view next = blocks_->next_block();
      block = next.data();
      got = static_cast<std::streamsize>(next.size());
    } catch (const std::ios_base::failure&) {
      stop_ = Stop::kInputFailed;
      return false;
    }
  } else {
    if (held <= 0) {
      if (in_->peek() == std::istream::traits_type::eof()) {
        note_no_more_input();
        return false;
      }
      // peek() proved a byte is there; a stream buffer that holds none of
      // its own still says 0.
      held = std::max<std::streamsize>(source->in_avail(), 1);
    }
    in_->read(buf_.data(), std::min<std::streamsize>(held, kBlock));
    got = in_->gcount();
    buf_[static_cast<std::size_t>(got)] = '\0';
    block = buf_.data();
  }
  if (got == 0) {
    note_no_more_input();
    return false;
  }
  if (meter_ != nullptr) {
    // The input's own bytes: compressed bytes, where the blocks are decoded.
    const std::int64_t input_read = blocks_ != nullptr ? blocks_->input_bytes() : metered_ + got;
    meter_->bytes_read(input_read - metered_, drawing_);
    metered_ = input_read;
  }
  token_start_ = nullptr;
  held_from_ += end_ - base_;
  base_ = block;
  counted_to_ = base_;
  pos_ = base_;
  end_ = base_ + got;
  if (return_last_ && *base_ == '\n') {
    // The line feed of a CR LF whose return ended the block before: one
    // line end, counted with the return.
    --line_;
  }
  return_last_ = false;
  return true;
}

bool TokenReader::skip_separators() {
  for (;;) {
    while (separates(*pos_)) ++pos_;
    if (pos_ != end_) return true;
    if (!refill()) return false;
  }
}

Place TokenReader::place_of(const char* p) {
  count_lines_to(p);
  return {line_, held_from_ + (p - base_) - line_start_ + 1};
}

bool TokenReader::skip_blanks() {
  commas_passed_ = 0;
  for (;;) {
    for (; *pos_ != '\n' && *pos_ != '\r' && separates(*pos_); ++pos_) {
      if (!comma(*pos_)) continue;
      if (commas_passed_ < kCommasKept) {
        comma_places_[static_cast<std::size_t>(commas_passed_)] = place_of(pos_);
      }
      ++commas_passed_;
    }
    if (pos_ != end_) return true;
    if (!refill()) return false;
  }
}

bool TokenReader::start_line_slowly() {
  for (;;) {
    if (!skip_blanks()) return false;
    const char c = *pos_;
    if (c == '\n' || c == '\r') {
      // A line feed after a return is an empty line: passed over as one.
      ++pos_;
    } else if (c == '#' || c == '%') {
      skip_line_slowly();
    } else {
      return true;
    }
  }
}

bool TokenReader::on_this_line_slowly() {
  // The token read last ends here: kept before the input held moves on.
  keep_token(pos_);
  return skip_blanks() && *pos_ != '\n' && *pos_ != '\r';
}

void TokenReader::skip_line_slowly() {
  for (;;) {
    while (pos_ != end_ && *pos_ != '\n' && *pos_ != '\r') ++pos_;
    if (pos_ != end_) {
      // A return last in the held input: its line feed, if any, is then an
      // empty line, which start_line() passes over.
      const char* const past = past_line_end(pos_);
      pos_ = past != nullptr ? past : pos_ + 1;
      return;
    }
    if (!refill()) return;
  }
}

bool TokenReader::read_nine_digit_pair(std::int32_t& a, std::int32_t& b) {
  std::int32_t first = 0;
  const char* const between = digits::short_number(pos_, first);
  // '\0' at end_ is neither a blank nor a digit.
  if (between == pos_ || (*between != ' ' && *between != '\t' && !comma(*between))) return false;
  std::int32_t second = 0;
  const char* const after = digits::short_number(between + 1, second);
  if (after == between + 1) return false;
  const char* const next = pair_line_end(after);
  if (next == nullptr) return false;
  a = first;
  b = second;
  token_start_ = between + 1;
  pos_ = next;
  return true;
}

void TokenReader::skip_byte_order_mark() {
  assert(held_from_ == 0 && pos_ == base_);
  constexpr std::string_view kMark = "\xef\xbb\xbf";
  if (pos_ == end_ && !refill()) return;
  // A stream may hand over less than the mark at first: the rest of it is
  // added to what is held. The program's own inputs hold more.
  while (in_ != nullptr && static_cast<std::size_t>(end_ - pos_) < kMark.size() &&
         kMark.substr(0, static_cast<std::size_t>(end_ - pos_)) ==
             std::string_view(pos_, static_cast<std::size_t>(end_ - pos_)) &&
         in_->peek() != std::istream::traits_type::eof()) {
    const auto held = static_cast<std::size_t>(end_ - base_);
    in_->read(buf_.data() + held, 1);
    if (in_->gcount() != 1) break;
    ++end_;
    buf_[held + 1] = '\0';
  }
  if (end_ - pos_ >= 3 && std::memcmp(pos_, kMark.data(), kMark.size()) == 0) {
    pos_ += 3;
    counted_to_ = pos_;
    after_mark_ = pos_;
    line_start_ = 3;
  }
}

std::int64_t TokenReader::last_line() {
  assert(stop_ == Stop::kInputEnded);
  count_lines_to(end_);
  // At the end of the input, the last block read is still held.
  const bool ends_with_line_end = end_ != base_ && (end_[-1] == '\n' || end_[-1] == '\r');
  return ends_with_line_end ? line_ - 1 : line_;
}

Scan TokenReader::read_token(std::int32_t& value) {
  if (!skip_separators()) return Scan::kStopped;
  token_start_ = pos_;
  const bool negative = *pos_ == '-';
  if (negative || *pos_ == '+') ++pos_;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  // Held at limit + 1 once past the range, so a token of any length fits.
  std::int64_t magnitude = 0;
  bool any_digit = false;
  bool digits_only = true;
  // The token, block by block, up to a separator or the end of the input.
  for (;;) {
    const char* const first = pos_;
    for (; pos_ != end_ && !separates(*pos_); ++pos_) {
      if (is_digit(*pos_)) {
        magnitude = std::min(magnitude * 10 + (*pos_ - '0'), limit + 1);
        any_digit = true;
      } else {
        digits_only = false;
      }
    }
    // Begun in a block gone by: what is kept of it grows here.
    if (token_start_ == nullptr) keep_more(first, pos_);
    if (pos_ != end_) break;
    keep_token(end_);
    if (!refill()) break;
  }
  if (failed()) return Scan::kStopped;
  if (!digits_only || !any_digit || magnitude > limit) return Scan::kRefused;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return Scan::kNumber;
}

}  // namespace prieteni
