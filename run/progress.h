// The line that shows a long run in batch or edge-list mode is alive.
#ifndef PRIETENI_RUN_PROGRESS_H_
#define PRIETENI_RUN_PROGRESS_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/threads.h"
#include "reading/token_reader.h"

namespace prieteni {

// One line on standard error, for a terminal: the bytes read of the input,
// of its size where it is a file, the rate, and the time left where it can
// be told. Drawn once reading has lasted a second, then rewritten in place
// at most four times a second; erase() takes it away before anything else
// is written. The readers of every thread note what they read (add());
// one of them, the drawing thread, also draws (advance()): its clock is
// read once a block of input, some 60 KiB. As a ReadMeter, it is told so
// by the readers themselves.
class Progress final : public ReadMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // A line on `errors` about an input of `size` bytes, or of a size not
  // known when size < 0 (a pipe), read from `start` on, on a terminal of
  // `columns` columns (0 when not known: 80). The line is never as wide:
  // one that would wrap could not be drawn over, nor erased.
  Progress(std::ostream& errors, std::int64_t size, Clock::time_point start = Clock::now(),
           std::size_t columns = 0);
  // Erases the line, if shown.
  ~Progress() override { erase(); }

  // The reader of the drawing thread advances, the others add.
  void bytes_read(std::int64_t bytes, bool drawing) override {
    if (drawing) {
      advance(bytes);
    } else {
      add(bytes);
    }
  }

  // Notes `bytes` more read; from any thread.
  void add(std::int64_t bytes) { read_.fetch_add(bytes, std::memory_order_relaxed); }

  // Notes `bytes` more read, and draws the line when it is due; from the
  // drawing thread only.
  void advance(std::int64_t bytes, Clock::time_point now = Clock::now()) {
    add(bytes);
    if (now >= due_) draw(now);
  }

  // Reading starts again from the start of the input: what was read is
  // forgotten.
  void restart(Clock::time_point now = Clock::now()) {
    stop_ticking();
    read_.store(0, std::memory_order_relaxed);
    start_ = now;
    // Drawn again as reading goes on, where it was shown after reading.
    if (read_until_) due_ = now;
    read_until_.reset();
  }

  // The input is read twice, and this is reading `which`, 1 or 2: the line
  // says so; the second starts from the start of the input, at `now`.
  void reading_of_two(int which) override { reading_of_two(which, Clock::now()); }
  void reading_of_two(int which, Clock::time_point now);

  // Reading is done: a line that is shown says so, with the time reading
  // took, and that the pairs are being sorted (--distinct), or friends
  // counted.
  void now_sorting(Clock::time_point now = Clock::now()) {
    after_reading("se sorteaza perechile (--distinct)", now);
  }
  void now_counting(Clock::time_point now = Clock::now()) {
    after_reading("se numara prietenii", now);
  }
  void sorting_pairs() override {
    now_sorting();
    tick_after_reading();
  }

  // From now on, after reading, a thread of its own redraws the line every
  // `every`, once it is due, with the seconds what follows reading has
  // taken, by the system's clock; until the line is erased, or reading
  // starts again. Where there is no thread to be had, nothing.
  void tick_after_reading(std::chrono::milliseconds every = std::chrono::milliseconds(250));

  // Takes the line away, if shown.
  void erase();

 private:
  // Writes `text` over the line shown.
  void show(const std::string& whole);
  void draw(Clock::time_point now);

  std::ostream& errors_;
  std::int64_t size_;
  Clock::time_point start_;
  Clock::time_point due_;  // when the line is next drawn
  std::atomic<std::int64_t> read_{0};
  std::size_t width_;      // the widest line drawn: a column less than the terminal's
  std::size_t shown_ = 0;  // the length of the line on the terminal
  std::string reading_;    // which reading of two, when there are two

  // Reading is done, and `doing` follows, from `now`.
  void after_reading(const char* doing, Clock::time_point now);
  // The line after reading, at `now`.
  std::string line_after_reading(Clock::time_point now) const;
  // Stops the thread that redraws the line after reading.
  void stop_ticking();

  // After reading: when it ended; what follows it, since when.
  std::optional<Clock::time_point> read_until_;
  const char* doing_ = "";
  Clock::time_point doing_since_;
  Meeting meeting_;
  bool ticking_ = false;  // under meeting_: the ticker goes on
  Companion ticker_;
};

}  // namespace prieteni

#endif  // PRIETENI_RUN_PROGRESS_H_
