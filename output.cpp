// Buffered console output.
#include "output.h"

#include <algorithm>

namespace prieteni {

void Output::drain() {
  if (used_ == 0) return;
  if (!failed_) {
    out_.write(buf_.data(), static_cast<std::streamsize>(used_));
    if (!out_) failed_ = true;
  }
  used_ = 0;
}

void Output::text_slow(std::string_view s) {
  drain();
  if (s.size() > buf_.size()) {
    if (!failed_) {
      out_.write(s.data(), static_cast<std::streamsize>(s.size()));
      if (!out_) failed_ = true;
    }
    return;
  }
  std::memcpy(buf_.data() + used_, s.data(), s.size());
  used_ += s.size();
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
