// The progress line: what it says, when it is drawn, and how it goes.
#include "run/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>

namespace {

using prieteni::Progress;
using std::chrono::milliseconds;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// The line drawn once `read` bytes of `size` (of a size not known when
// size < 0) are read in `seconds`, at least one, on a terminal of
// `columns` columns.
std::string line(std::int64_t read, std::int64_t size, double seconds, std::size_t columns = 0) {
  std::ostringstream errors;
  const Progress::Clock::time_point start{};
  Progress progress(errors, size, start, columns);
  const auto at =
      std::chrono::duration_cast<Progress::Clock::duration>(std::chrono::duration<double>(seconds));
  progress.advance(read, start + at);
  std::string drawn = errors.str();
  EXPECT_EQ(drawn.substr(0, 1), "\r");
  return drawn.substr(1);
}

TEST(Progress, SaysWhatIsReadTheRateAndTheTimeLeft) {
  EXPECT_EQ(line(256 * kMiB, 1024 * kMiB, 2.0),
            "Citit 256,0 MiB din 1024,0 MiB (25 %), 128,0 MiB/s, mai sunt 6 s");
  EXPECT_EQ(line(kMiB / 10, 200 * kMiB, 1.0),
            "Citit 0,1 MiB din 200,0 MiB (0 %), 0,1 MiB/s, mai sunt 33 min 20 s");
  // A pipe: no size, no time left.
  EXPECT_EQ(line(3 * kMiB + kMiB / 2, -1, 1.0), "Citit 3,5 MiB, 3,5 MiB/s");
  // All read: nothing left to tell.
  EXPECT_EQ(line(kMiB, kMiB, 1.0), "Citit 1,0 MiB din 1,0 MiB (100 %), 1,0 MiB/s");
  // A file whose size is 0: all of it is read.
  EXPECT_EQ(line(0, 0, 1.0), "Citit 0,0 MiB din 0,0 MiB (100 %), 0,0 MiB/s");
}

TEST(Progress, DrawnAfterASecondAtMostFourTimesASecondThenErased) {
  std::ostringstream errors;
  const Progress::Clock::time_point start{};
  {
    Progress progress(errors, 4 * kMiB, start);
    progress.advance(kMiB, start + milliseconds(999));
    EXPECT_EQ(errors.str(), "") << "before a second";
    progress.advance(kMiB, start + milliseconds(1000));
    const std::string first = "Citit 2,0 MiB din 4,0 MiB (50 %), 2,0 MiB/s, mai sunt 1 s";
    EXPECT_EQ(errors.str(), "\r" + first);
    progress.advance(kMiB / 2, start + milliseconds(1249));
    EXPECT_EQ(errors.str(), "\r" + first) << "a quarter of a second later";
    progress.advance(0, start + milliseconds(1250));
    // As long as the line before it: written over it.
    const std::string second = "Citit 2,5 MiB din 4,0 MiB (62 %), 2,0 MiB/s, mai sunt 1 s";
    EXPECT_EQ(errors.str(), "\r" + first + "\r" + second);
    errors.str("");
    // Shorter: blanks over the rest of the line before it.
    progress.now_counting(start + milliseconds(1500));
    const std::string counting = "Citit 2,5 MiB in 2 s; se numara prietenii";
    EXPECT_EQ(errors.str(), "\r" + counting + std::string(second.size() - counting.size(), ' ') +
                                "\r" + counting);
    errors.str("");
    progress.erase();
    EXPECT_EQ(errors.str(), "\r" + std::string(counting.size(), ' ') + "\r");
    errors.str("");
  }
  EXPECT_EQ(errors.str(), "") << "erased once";
}

TEST(Progress, EachOfTwoReadingsCountsFromTheStartOfTheInput) {
  std::ostringstream errors;
  const Progress::Clock::time_point start{};
  Progress progress(errors, 4 * kMiB, start);
  progress.reading_of_two(1, start);
  progress.advance(4 * kMiB, start + milliseconds(1000));
  EXPECT_EQ(errors.str(), "\rCitirea 1 din 2: Citit 4,0 MiB din 4,0 MiB (100 %), 4,0 MiB/s");
  errors.str("");
  // The second reading: its own bytes and its own time, from 0.
  progress.reading_of_two(2, start + milliseconds(2000));
  progress.advance(kMiB, start + milliseconds(3000));
  EXPECT_EQ(errors.str(),
            "\rCitirea 2 din 2: Citit 1,0 MiB din 4,0 MiB (25 %), 1,0 MiB/s, mai sunt 3 s");
}

TEST(Progress, AfterReadingSaysWhatFollowsWithTheTimeReadingTook) {
  std::ostringstream errors;
  const Progress::Clock::time_point start{};
  Progress progress(errors, 4 * kMiB, start);
  progress.advance(4 * kMiB, start + milliseconds(1000));
  errors.str("");
  // --distinct: the pairs are sorted, then friends counted; the reading
  // took a second, however long the sort.
  progress.now_sorting(start + milliseconds(1000));
  const std::string sorting = "Citit 4,0 MiB in 1 s; se sorteaza perechile (--distinct)";
  EXPECT_EQ(errors.str().substr(0, sorting.size() + 1), "\r" + sorting);
  errors.str("");
  progress.now_counting(start + milliseconds(7000));
  const std::string counting = "Citit 4,0 MiB in 1 s; se numara prietenii";
  EXPECT_EQ(errors.str().substr(0, counting.size() + 1), "\r" + counting);
  errors.str("");
  // Read again (a file in parts gave way after its sort): drawn as it is
  // read, its own time from the start again.
  progress.restart(start + milliseconds(8000));
  progress.advance(kMiB, start + milliseconds(8500));
  progress.now_counting(start + milliseconds(9000));
  const std::string again = "Citit 1,0 MiB din 4,0 MiB (25 %), 2,0 MiB/s, mai sunt 2 s";
  const std::string counted_again = "Citit 1,0 MiB in 1 s; se numara prietenii";
  EXPECT_EQ(errors.str().substr(0, again.size() + 1), "\r" + again);
  EXPECT_NE(errors.str().find("\r" + counted_again), std::string::npos) << errors.str();
}

TEST(Progress, MovesWhileFriendsAreCounted) {
  // By the system's clock: a run two seconds old, counting for a second
  // and more, redrawn every few milliseconds with the seconds it counts,
  // and never again once erased.
  std::ostringstream errors;
  const Progress::Clock::time_point started = Progress::Clock::now() - std::chrono::seconds(3);
  Progress progress(errors, 4 * kMiB, started);
  progress.advance(kMiB, started + milliseconds(1000));
  progress.now_counting(started + milliseconds(1500));
  progress.tick_after_reading(milliseconds(5));
  std::this_thread::sleep_for(milliseconds(200));
  progress.erase();
  const std::string drawn = errors.str();
  const std::string moving = "Citit 1,0 MiB in 2 s; se numara prietenii, 2 s";
  EXPECT_NE(drawn.find("\r" + moving), std::string::npos) << drawn;
  const std::size_t erased = drawn.rfind('\r', drawn.size() - 2);
  EXPECT_EQ(drawn.substr(erased), "\r" + std::string(moving.size(), ' ') + "\r");
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(errors.str(), drawn) << "nothing after it is erased";
}

TEST(Progress, AShortRunShowsNothing) {
  std::ostringstream errors;
  const Progress::Clock::time_point start{};
  {
    Progress progress(errors, -1, start);
    progress.advance(kMiB, start + milliseconds(500));
    progress.now_counting(start + milliseconds(900));
    progress.erase();
  }
  EXPECT_EQ(errors.str(), "");
}

TEST(Progress, NeverWiderThanTheTerminal) {
  // A column less than the terminal's: parts after ", " or "; " left out
  // until the line fits, then the first part cut.
  const std::int64_t read = 56 * kMiB + kMiB / 5;
  const struct {
    std::size_t columns;
    const char* fitted;
  } cases[] = {
      {81, "Citit 56,2 MiB din 100,0 MiB (56 %), 28,1 MiB/s, mai sunt 2 s"},
      {62, "Citit 56,2 MiB din 100,0 MiB (56 %), 28,1 MiB/s, mai sunt 2 s"},
      {61, "Citit 56,2 MiB din 100,0 MiB (56 %), 28,1 MiB/s"},
      {41, "Citit 56,2 MiB din 100,0 MiB (56 %)"},
      {20, "Citit 56,2 MiB din "},
      {1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(line(read, 100 * kMiB, 2.0, c.columns), c.fitted);
  }
  std::ostringstream counted;
  {
    const Progress::Clock::time_point start{};
    Progress progress(counted, 4 * kMiB, start, 31);
    progress.advance(2 * kMiB, start + std::chrono::milliseconds(1000));
    counted.str("");
    progress.now_counting(start + std::chrono::milliseconds(3000));
    EXPECT_EQ(counted.str().substr(0, 21), "\rCitit 2,0 MiB in 3 s");
    EXPECT_EQ(counted.str().find("se numara"), std::string::npos) << counted.str();
  }
  // Drawn on a terminal of 20 columns: every line, and its erasing, in 19.
  std::ostringstream errors;
  const Progress::Clock::time_point start{};
  {
    Progress progress(errors, 4 * kMiB, start, 20);
    progress.advance(kMiB, start + std::chrono::milliseconds(1500));
    progress.now_counting(start + std::chrono::milliseconds(3000));
  }
  std::size_t widest = 0;
  std::istringstream drawn(errors.str());
  for (std::string piece; std::getline(drawn, piece, '\r');)
    widest = std::max(widest, piece.size());
  EXPECT_EQ(widest, 19U) << errors.str();
}

}  // namespace
