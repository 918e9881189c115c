// The dialogue at a real terminal: every answer is typed only once its
// prompt is on the screen, so a prompt left in a buffer makes the test time
// out and fail. Linux alone: a pseudo-terminal is a POSIX device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "texts.h"
#include "transcripts.h"

namespace {

using prieteni_test::first_user_prompt;
using prieteni_test::kInputEnded;
using prieteni_test::kMinimum;
using prieteni_test::kRelations;
using prieteni_test::kUsers;
using prieteni_test::second_user_prompt;

constexpr auto kPatience = std::chrono::seconds(10);
// What a test keeps of the screen, at most.
constexpr std::size_t kMaxScreen = std::size_t{1} << 20;

// The program on the other side of a pseudo-terminal, with echo and output
// processing off so that the screen holds exactly the bytes it wrote.
// `typed_ahead` is typed before the program starts: it waits in the
// terminal's input queue, Ctrl-D included, as keys typed while a program is
// busy do. With `stdout_path`, standard output goes there instead of the
// screen. With `then`, a shell runs the program, then the commands `then` at
// the same terminal. With `option`, the program runs with that argument.
class Terminal {
 public:
  // A shell runs `script` at the terminal, the program's path in $0; the
  // terminal is `columns` wide, when not 0.
  struct Script {
    std::string text;
    unsigned short columns = 0;
  };
  explicit Terminal(const Script& script)
      : Terminal("", nullptr, script.text.c_str(), nullptr, true, script.columns) {}

  explicit Terminal(const std::string& typed_ahead = "", const char* stdout_path = nullptr,
                    const char* then = nullptr, const char* option = nullptr,
                    bool script_only = false, unsigned short columns = 0) {
    const std::string& program = prieteni_test::program_under_test().path;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    if (columns != 0) {
      winsize size{};
      size.ws_row = 24;
      size.ws_col = columns;
      ioctl(slave, TIOCSWINSZ, &size);
    }
    termios mode{};
    tcgetattr(slave, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &mode);
    type(typed_ahead);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave) != 0) _exit(127);
      if (stdout_path != nullptr) {
        const int fd = open(stdout_path, O_WRONLY);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
        close(fd);
      }
      if (then != nullptr) {
        const std::string script = script_only ? then : std::string("\"$0\"; ") + then;
        execl("/bin/sh", "sh", "-c", script.c_str(), program.c_str(), static_cast<char*>(nullptr));
      } else {
        execl(program.c_str(), program.c_str(), option, static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    close(slave);
  }
  ~Terminal() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return pid_ > 0; }

  // Waits until the screen shows `expected` more characters, then checks
  // them. Fails after kPatience.
  ::testing::AssertionResult shows(const std::string& expected) {
    const std::size_t start = shown_;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (screen_.size() < start + expected.size()) {
      if (!read_some(deadline)) {
        return ::testing::AssertionFailure()
               << "waited for \"" << expected << "\", the screen ends with \""
               << screen_.substr(start) << "\"";
      }
    }
    shown_ = start + expected.size();
    const std::string got = screen_.substr(start, expected.size());
    if (got != expected) {
      return ::testing::AssertionFailure()
             << "expected \"" << expected << "\", got \"" << got << "\"";
    }
    return ::testing::AssertionSuccess();
  }

  void type(const std::string& keys) {
    if (keys.empty()) return;
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads the rest of the screen until the program ends; returns its exit
  // status, or -1 when it did not end in time.
  bool still_running() { return waitpid(pid_, nullptr, WNOHANG) == 0; }

  int exit_status(std::string& rest) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (read_some(deadline)) {
    }
    rest = screen_.substr(shown_);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
  }

 private:
  // Appends what the program writes next; false at its end or the deadline.
  bool read_some(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) return false;                     // EIO once the program has closed the terminal
    if (screen_.size() > kMaxScreen) return false;  // a program that runs away
    screen_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string screen_;
  std::size_t shown_ = 0;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (prieteni_test::program_under_test().windows) {
      GTEST_SKIP() << "a pseudo-terminal runs the Linux build alone";
    }
  }
};

TEST_F(TerminalTest, EachPromptIsShownBeforeTheProgramWaits) {
  Terminal t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.shows(kUsers));
  t.type("4\n");
  ASSERT_TRUE(t.shows(kRelations));
  t.type("4\n");
  ASSERT_TRUE(t.shows(kMinimum));
  t.type("2\n");
  const char* answers[][2] = {{"1", "2"}, {"2", "3"}, {"3", "3"}, {"3", "1"}, {"3", "4"}};
  int ordinal = 1;
  for (const auto& answer : answers) {
    ASSERT_TRUE(t.shows(first_user_prompt(ordinal)));
    t.type(std::string(answer[0]) + "\n");
    ASSERT_TRUE(t.shows(second_user_prompt(ordinal)));
    t.type(std::string(answer[1]) + "\n");
    if (std::string(answer[0]) == answer[1]) {
      ASSERT_TRUE(t.shows(prieteni_test::kSelfPair));
    } else {
      ++ordinal;
    }
  }
  std::string rest;
  EXPECT_EQ(t.exit_status(rest), 0);
  EXPECT_EQ(rest, "a) 2 2 3 1 \r\nb) 1 2 3 ");
}

TEST_F(TerminalTest, WhatIsTypedAtThePromptsAndHowTheRunEnds) {
  // In turn, what the terminal shows, then what is typed there.
  struct Step {
    std::string shown;
    std::string typed;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    int status;
    std::string rest;
  } cases[] = {
      {"answers typed ahead on one line",
       {{kUsers, "2 1 1 1\n"},
        {kRelations + kMinimum + first_user_prompt(1) + second_user_prompt(1), "2\n"}},
       0,
       "a) 1 1 \r\nb) 1 2 "},
      {"Ctrl-D at a prompt ends the run without reports",
       {{kUsers, "3\n"}, {kRelations, "\x04"}},
       1,
       kInputEnded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal t;
    ASSERT_TRUE(t.started());
    for (const Step& step : c.steps) {
      ASSERT_TRUE(t.shows(step.shown));
      t.type(step.typed);
    }
    std::string rest;
    EXPECT_EQ(t.exit_status(rest), c.status);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST_F(TerminalTest, LinesTypedAfterTheLastAnswerAreLeftForTheNextReader) {
  // The whole dialogue on one line, then a line for the shell's `read`,
  // both typed before the program starts: it takes one line at a time, as
  // head -n 1 or any line-by-line console program does.
  Terminal t("4 4 2 1 2 2 3 3 1 3 4\nhello\n", nullptr, "read line; printf '[%s]' \"$line\"");
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.shows(prieteni_test::kTypicalOutput));
  std::string rest;
  EXPECT_EQ(t.exit_status(rest), 0);
  EXPECT_EQ(rest, "[hello]");
}

TEST_F(TerminalTest, CtrlDTypedAheadOfMoreInputEndsTheInput) {
  // The read that meets Ctrl-D returns no bytes: that is the end of the
  // input, whatever was typed after it.
  const struct {
    const char* typed;
    std::string screen;
  } cases[] = {
      {"\x04"
       "4\n",
       kUsers},
      {"1\n\x04"
       "2\n",
       kUsers + kRelations},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    Terminal t(c.typed);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.shows(c.screen));
    std::string rest;
    EXPECT_EQ(t.exit_status(rest), 1);
    EXPECT_EQ(rest, kInputEnded);
  }
}

TEST_F(TerminalTest, BatchModeReadsToCtrlD) {
  // Batch mode checks that nothing follows the last relation: it shows
  // nothing and goes on reading until the input ends.
  Terminal t("", nullptr, nullptr, "--batch");
  ASSERT_TRUE(t.started());
  t.type("2 1 1\n1 2\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(t.still_running());
  t.type("\n\x04");
  std::string rest;
  EXPECT_EQ(t.exit_status(rest), 0);
  EXPECT_EQ(rest, "a) 1 1 \r\nb) 1 2 ");
}

// A batch input that arrives through a pipe in two pieces, 1.5 s apart:
// a run of more than a second. `ending` follows the second piece.
std::string slow_batch(const std::string& folder, const std::string& options,
                       const std::string& ending) {
  return "{ printf '3 2 1\\n1 2\\n'; sleep 1.5; printf '" + ending + "'; } | \"$0\" --batch " +
         options + " > " + folder + "/out";
}

// The screen after a slow batch run, and what it wrote on standard output.
struct Screen {
  int status = -1;
  std::string shown;
  std::string out;
};
Screen run_slowly(const std::string& options, const std::string& ending,
                  const std::string& errors_to = "", unsigned short columns = 0) {
  const prieteni_test::TempDir folder;
  Terminal t(Terminal::Script{slow_batch(folder.path(), options, ending) + errors_to, columns});
  Screen screen;
  if (!t.started()) return screen;
  screen.status = t.exit_status(screen.shown);
  screen.out = prieteni_test::read_file(folder.path() + "/out");
  return screen;
}

TEST_F(TerminalTest, AProgressLineShowsALongBatchRunThenGoes) {
  const Screen screen = run_slowly("", "2 3\\n");
  EXPECT_EQ(screen.status, 0);
  EXPECT_EQ(screen.out, "a) 1 2 1 \r\nb) 1 2 3 ");
  // Drawn after a second, at a read, then as friends are counted, over the
  // line before; then erased, the cursor back at the start of the line.
  const std::string first = "\rCitit 0,0 MiB, 0,0 MiB/s";
  const std::string counting = "\rCitit 0,0 MiB in 2 s; se numara prietenii";
  ASSERT_EQ(screen.shown.substr(0, first.size()), first) << screen.shown;
  const std::size_t at = screen.shown.find(counting);
  ASSERT_NE(at, std::string::npos) << screen.shown;
  EXPECT_EQ(screen.shown.substr(at + counting.size()),
            "\r" + std::string(counting.size() - 1, ' ') + "\r");
}

TEST_F(TerminalTest, TheProgressLineIsNeverWiderThanTheTerminal) {
  // On a terminal of 20 columns, each line drawn and its erasing take 19 at
  // the most: none wraps, so each is drawn over and erased whole.
  const Screen screen = run_slowly("", "2 3\\n", "", 20);
  EXPECT_EQ(screen.status, 0);
  EXPECT_EQ(screen.out, "a) 1 2 1 \r\nb) 1 2 3 ");
  ASSERT_EQ(screen.shown.substr(0, 7), "\rCitit ") << screen.shown;
  std::size_t widest = 0;
  std::istringstream drawn(screen.shown);
  for (std::string piece; std::getline(drawn, piece, '\r');)
    widest = std::max(widest, piece.size());
  EXPECT_EQ(widest, 19U) << screen.shown;
}

TEST_F(TerminalTest, TheProgressLineGoesBeforeAMessage) {
  const Screen screen = run_slowly("", "2\\n");
  EXPECT_EQ(screen.status, 1);
  EXPECT_EQ(screen.out, "");
  const std::string message =
      "Intrarea s-a incheiat la linia 3, dupa 1 din 2 relatii anuntate; nu se scrie niciun "
      "raport.";
  const std::size_t at = screen.shown.find("\r\n" + message);
  ASSERT_NE(at, std::string::npos) << screen.shown;
  // The line, then blanks over it, then the message.
  EXPECT_EQ(screen.shown.substr(0, 7), "\rCitit ");
  EXPECT_EQ(screen.shown[at - 1], '\r');
  EXPECT_EQ(screen.shown[at - 2], ' ');
}

TEST_F(TerminalTest, NoProgressLineWhenQuietOrWhenErrorsGoToAFile) {
  EXPECT_EQ(run_slowly("--quiet", "2 3\\n").shown, "");
  EXPECT_EQ(run_slowly("-q", "2 3\\n").shown, "");
  const prieteni_test::TempDir folder;
  const Screen to_file = run_slowly("", "2 3\\n", " 2> " + folder.path() + "/errors");
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.shown, "");
  EXPECT_EQ(prieteni_test::read_file(folder.path() + "/errors"), "");
}

TEST_F(TerminalTest, UnwritableOutputEndsTheRunWithoutWaitingForAnAnswer) {
  // Typed at a console as `prieteni > /dev/full`: the first prompt cannot be
  // written, so nothing is waited for; the failure shows at once.
  Terminal t("", "/dev/full");
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.shows(prieteni_test::kOutputFailed));
  std::string rest;
  EXPECT_EQ(t.exit_status(rest), 1);
  EXPECT_EQ(rest, "");
}

}  // namespace
