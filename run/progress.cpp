// The line that shows a long run is alive.
#include "run/progress.h"

#include <algorithm>
#include <cmath>

namespace prieteni {

namespace {

// The line shows first after a second, then at most four times a second.
constexpr Progress::Clock::duration kFirstDrawn = std::chrono::seconds(1);
constexpr Progress::Clock::duration kEvery = std::chrono::milliseconds(250);
// The terminal's width where it does not say.
constexpr std::size_t kColumns = 80;

// `bytes` in MiB with one decimal, after a comma, as Romanian writes it:
// "12,5 MiB".
std::string mebibytes(double bytes) {
  const auto tenths = static_cast<std::int64_t>(std::llround(bytes / (1024.0 * 1024.0) * 10));
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MiB";
}

// `seconds`, whole: "42 s", "3 min 5 s".
std::string duration(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::ceil(seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

double seconds_between(Progress::Clock::time_point from, Progress::Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// `text` in at most `width` bytes: without its last parts, after ", " or
// "; ", until it fits; cut, where its first part alone does not.
std::string fitted(std::string text, std::size_t width) {
  while (text.size() > width) {
    const std::size_t comma = text.rfind(", ");
    const std::size_t semicolon = text.rfind("; ");
    const std::size_t last = comma == std::string::npos       ? semicolon
                             : semicolon == std::string::npos ? comma
                                                              : std::max(comma, semicolon);
    if (last == std::string::npos) return text.substr(0, width);
    text.resize(last);
  }
  return text;
}

// The text of the line for `read` bytes of `size` (or of a size not
// known when size < 0), read in `seconds`.
std::string line(std::int64_t read, std::int64_t size, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(read) / seconds : 0;
  std::string text = "Citit " + mebibytes(static_cast<double>(read));
  if (size >= 0) {
    const std::int64_t percent = size > 0 ? read * 100 / size : 100;
    text += " din " + mebibytes(static_cast<double>(size)) + " (" + std::to_string(percent) + " %)";
  }
  text += ", " + mebibytes(rate) + "/s";
  if (size >= 0 && rate > 0 && read < size) {
    text += ", mai sunt " + duration(static_cast<double>(size - read) / rate);
  }
  return text;
}

}  // namespace

Progress::Progress(std::ostream& errors, std::int64_t size, Clock::time_point start,
                   std::size_t columns)
    : errors_(errors),
      size_(size),
      start_(start),
      due_(start + kFirstDrawn),
      width_((columns == 0 ? kColumns : columns) - 1) {}

void Progress::show(const std::string& whole) {
  const std::string text = fitted(whole, width_);
  // Blanks over what is left of a longer line before it.
  const std::size_t blanks = shown_ > text.size() ? shown_ - text.size() : 0;
  errors_ << '\r' << text << std::string(blanks, ' ');
  if (blanks > 0) errors_ << '\r' << text;
  errors_.flush();
  shown_ = text.size();
}

void Progress::draw(Clock::time_point now) {
  due_ = now + kEvery;
  show(reading_ + line(read_.load(std::memory_order_relaxed), size_, seconds_between(start_, now)));
}

void Progress::reading_of_two(int which, Clock::time_point now) {
  reading_ = "Citirea " + std::to_string(which) + " din 2: ";
  if (which == 2) restart(now);
}

std::string Progress::line_after_reading(Clock::time_point now) const {
  std::string text = "Citit " +
                     mebibytes(static_cast<double>(read_.load(std::memory_order_relaxed))) +
                     " in " + duration(seconds_between(start_, *read_until_)) + "; " + doing_;
  // A second at least: the line moves.
  if (now >= doing_since_ + kFirstDrawn) {
    text += ", " + duration(seconds_between(doing_since_, now));
  }
  return text;
}

void Progress::after_reading(const char* doing, Clock::time_point now) {
  // The ticker, if any, reads what changes here.
  stop_ticking();
  if (!read_until_) read_until_ = now;
  doing_ = doing;
  doing_since_ = now;
  // Not shown: the run has not lasted a second yet.
  if (shown_ == 0 && now < due_) return;
  show(line_after_reading(now));
  due_ = Clock::time_point::max();
}

void Progress::tick_after_reading(std::chrono::milliseconds every) {
  stop_ticking();
  meeting_.locked([this] { ticking_ = true; });
  // Shown from when it is due: a second after the start.
  const Clock::time_point due = start_ + kFirstDrawn;
  const bool started = ticker_.start([this, every, due] {
    while (!meeting_.wait_for(every, [this] { return !ticking_; })) {
      const Clock::time_point now = Clock::now();
      if (now >= due) show(line_after_reading(now));
    }
  });
  if (!started) meeting_.locked([this] { ticking_ = false; });
}

void Progress::stop_ticking() {
  meeting_.locked([this] { ticking_ = false; });
  ticker_.join();
}

void Progress::erase() {
  stop_ticking();
  if (shown_ == 0) return;
  errors_ << '\r' << std::string(shown_, ' ') << '\r';
  errors_.flush();
  shown_ = 0;
}

}  // namespace prieteni
