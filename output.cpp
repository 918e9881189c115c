// Buffered console output.
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace prieteni {

namespace {

// Longest decimal form of a 64-bit integer: a sign and 19 digits.
constexpr std::size_t kMaxNumberLength = 20;

}  // namespace

void Output::drain() {
  if (used_ == 0) return;
  if (!failed_) {
    out_.write(buf_.data(), static_cast<std::streamsize>(used_));
    if (!out_) failed_ = true;
  }
  used_ = 0;
}

void Output::text(std::string_view s) {
  if (s.size() > buf_.size() - used_) {
    drain();
    if (s.size() > buf_.size()) {
      if (!failed_) {
        out_.write(s.data(), static_cast<std::streamsize>(s.size()));
        if (!out_) failed_ = true;
      }
      return;
    }
  }
  std::memcpy(buf_.data() + used_, s.data(), s.size());
  used_ += s.size();
}

void Output::number(std::int64_t v) {
  if (buf_.size() - used_ < kMaxNumberLength) drain();
  char* first = buf_.data() + used_;
  // Cannot fail: the room for the longest form was made above.
  const auto result = std::to_chars(first, buf_.data() + buf_.size(), v);
  used_ += static_cast<std::size_t>(result.ptr - first);
}

void Output::zeros(std::int64_t count) {
  static constexpr std::string_view kZero = "0 ";
  while (count > 0 && !failed_) {
    if (buf_.size() - used_ < kZero.size()) drain();
    const auto room = static_cast<std::int64_t>((buf_.size() - used_) / kZero.size());
    const std::int64_t now = std::min(count, room);
    for (std::int64_t z = 0; z < now; ++z) {
      buf_[used_++] = '0';
      buf_[used_++] = ' ';
    }
    count -= now;
  }
}

void Output::flush() {
  drain();
  if (!failed_) {
    out_.flush();
    if (!out_) failed_ = true;
  }
}

}  // namespace prieteni
