// Buffered console output.
#include "output.h"

#include <algorithm>
#include <array>

namespace prieteni {

// After the first failure failed_ stays set and later writes are dropped.
void Output::write_out(std::string_view s) {
  if (failed_) return;
  out_.write(s.data(), static_cast<std::streamsize>(s.size()));
  if (!out_) failed_ = true;
}

// Empties the buffer even when the write fails, so callers can go on filling it.
void Output::drain() {
  if (used_ == 0) return;
  write_out(std::string_view(buf_.data(), used_));
  used_ = 0;
}

// Draining first keeps the bytes in order; text larger than the whole buffer then bypasses it.
void Output::text_slow(std::string_view s) {
  drain();
  if (s.size() > buf_.size()) return write_out(s);
  std::memcpy(buf_.data() + used_, s.data(), s.size());
  used_ += s.size();
}

void Output::zeros(std::int64_t count) {
  static constexpr auto kRun = [] {
    std::array<char, 4096> run{};
    for (std::size_t i = 0; i < run.size(); i += 2) {
      run[i] = '0';
      run[i + 1] = ' ';
    }
    return run;
  }();
  constexpr std::int64_t kRunZeros = kRun.size() / 2;
  // A count of 5000 goes out as 2048, 2048 and 904 zeros, each followed by a space; zero or less
  // writes nothing.
  while (count > 0 && !failed_) {
    const std::int64_t now = std::min(count, kRunZeros);
    text(std::string_view(kRun.data(), static_cast<std::size_t>(2 * now)));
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
