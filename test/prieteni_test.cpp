// Whole runs of the built program: standard input in, every output byte and
// the exit status checked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program_runner.h"

namespace {

using namespace prieteni_test;

// A row of a transcript table: the input is fed to one run of the program, and everything it
// writes to standard output must equal `out`. Rows for completed runs go through
// expect_complete(); rows whose input ends early share the type but are checked in their own loop.
// The rows are filled by position, so swapping the two string fields would still compile and
// exchange input with expected output.
struct Case {
  const char* name;
  std::string input;
  std::string out;
};

void expect_complete(const Case& c) {
  // The trace adds the row's name and input to each failure below; the tables are run in loops,
  // where the line number alone would not tell which row failed.
  SCOPED_TRACE(std::string(c.name) + ", input: \"" + c.input + "\"");
  const Finished run = run_program(c.input);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// The prompts are spelled out here, not built from the shared helpers as in the tables below, so a
// mistake in a helper cannot hide. Relations 1-2, 2-3, 3-1 and 3-4 give the counts 2 2 3 1; with k
// = 2, user 4 falls short and report b lists 1 2 3.
TEST(Transcript, TypicalRunByteForByte) {
  const Finished run = run_program("4\n4\n2\n1\n2\n2\n3\n3\n1\n3\n4\n");
  EXPECT_EQ(run.out,
            "Numar de utilizatori=Numar de relatii de prietenie=Numar minim de prieteni="
            "1 Cuplu de prieteni, primul=1 Cuplu de prieteni, al doilea="
            "2 Cuplu de prieteni, primul=2 Cuplu de prieteni, al doilea="
            "3 Cuplu de prieteni, primul=3 Cuplu de prieteni, al doilea="
            "4 Cuplu de prieteni, primul=4 Cuplu de prieteni, al doilea="
            "a) 2 2 3 1 \r\nb) 1 2 3 ");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(Transcript, SmallNetworks) {
  // With k above 0, report b needs a relation whose two ends both reach k, not just a user with
  // enough friends. In the row with 0, -5 and 1000, user 3 has count 1 and k is 1, yet he is not
  // listed: his one relation is with 1000, outside 1..3. Users 1 and 2 are listed through their
  // own pair.
  const Case cases[] = {
      {"no relations", "3 0 1\n", kHead + "a) 0 0 0 \r\nb) NU"},
      {"negative number of relations", "2 -5 0\n", kHead + "a) 0 0 \r\nb) 1 2 "},
      {"no users", "0 0 0\n", kHead + "a) \r\nb) NU"},
      {"negative number of users still asks the relations", "-3 1 1\n1 2\n",
       kHead + pair(1) + "a) \r\nb) NU"},
      {"all answers on one line, no final line break", "3 1 0 1 2",
       kHead + pair(1) + "a) 1 1 0 \r\nb) 1 2 3 "},
      {"friends of the threshold user fall one short", "4 3 2\n1 2\n2 3\n2 4\n",
       kHead + pair(1) + pair(2) + pair(3) + "a) 1 3 1 1 \r\nb) NU"},
      {"nobody has k friends at both ends", "4 4 3\n1 2\n2 3\n3 1\n3 4\n",
       kHead + pair(1) + pair(2) + pair(3) + pair(4) + "a) 2 2 3 1 \r\nb) NU"},
      {"k = 0 lists users without friends", "4 1 0\n1 2\n",
       kHead + pair(1) + "a) 1 1 0 0 \r\nb) 1 2 3 4 "},
      {"negative k lists everyone", "2 0 -1\n", kHead + "a) 0 0 \r\nb) 1 2 "},
      {"repeated and reversed pairs count again", "4 3 3\n1 2\n1 2\n2 1\n",
       kHead + pair(1) + pair(2) + pair(3) + "a) 3 3 0 0 \r\nb) 1 2 "},
      {"user above n counts for his other end only", "4 1 1\n2 7\n",
       kHead + pair(1) + "a) 0 1 0 0 \r\nb) NU"},
      {"user numbers 0, negative and above 100 have no friends", "3 4 1\n0 1\n-5 2\n1000 3\n1 2\n",
       kHead + pair(1) + pair(2) + pair(3) + pair(4) + "a) 2 2 1 \r\nb) 1 2 "},
      {"32-bit limits as user numbers", "2 2 1\n-2147483648 1\n2147483647 2\n",
       kHead + pair(1) + pair(2) + "a) 1 1 \r\nb) NU"},
      {"largest k", "2 1 2147483647\n1 2\n", kHead + pair(1) + "a) 1 1 \r\nb) NU"},
      {"smallest k", "2 0 -2147483648\n", kHead + "a) 0 0 \r\nb) 1 2 "},
  };
  for (const Case& c : cases) expect_complete(c);
}

TEST(Transcript, SelfPairIsAskedAgainUnderTheSameOrdinal) {
  // A refused pair does not use up one of the m relations: in the second row m is 2 but four pairs
  // are read, and the prompt keeps ordinal 2 until 2 3 is accepted. The pair 9 9 shows that equal
  // ends are refused even when both are above n.
  const Case cases[] = {
      {"one refusal", "2 1 1\n1 1\n1 2\n",
       kHead + pair(1) + kSelfPair + pair(1) + "a) 1 1 \r\nb) 1 2 "},
      {"two refusals in a row", "3 2 1\n1 2\n3 3\n2 2\n2 3\n",
       kHead + pair(1) + pair(2) + kSelfPair + pair(2) + kSelfPair + pair(2) +
           "a) 1 2 1 \r\nb) 1 2 3 "},
      {"a refused pair of unknown users", "2 1 1\n9 9\n2 1\n",
       kHead + pair(1) + kSelfPair + pair(1) + "a) 1 1 \r\nb) 1 2 "},
  };
  for (const Case& c : cases) expect_complete(c);
}

TEST(Transcript, TokenThatIsNotANumberIsAskedAgain) {
  // Each token is refused whole, with a single message: "12abc" is not taken as 12 followed by a
  // bad "abc". 2147483648 and -2147483649 lie one step outside the 32-bit range.
  const char* refused[] = {"12abc",
                           "abc",
                           "+",
                           "-",
                           "--1",
                           "+-1",
                           "1-",
                           "1e3",
                           "0x10",
                           "3.0",
                           "2147483648",
                           "-2147483649",
                           "99999999999999999999999",
                           "\xc8\x99",
                           "1\x01"};
  for (const char* token : refused) {
    expect_complete({"refused as the number of users", std::string(token) + "\n0 0 0\n",
                     kUsers + kRefused + kHead + "a) \r\nb) NU"});
  }
  // Only the refused answer is asked again: the first user, 1, is kept, and the next token, 2,
  // completes the pair.
  expect_complete({"refused at the second user of a pair", "2 1 1\n1 x 2\n",
                   kHead + pair(1) + kRefused + second(1) + "a) 1 1 \r\nb) 1 2 "});
  // Here q is refused and 1 taken as first user, then 1.5 is refused and 1 taken as second. That
  // makes the pair 1 1, so both users are asked again, and 1 2 is accepted.
  expect_complete({"refused twice, then a self pair", "2 1 1\nq 1 1.5 1 1 2\n",
                   kHead + first(1) + kRefused + pair(1) + kRefused + second(1) + kSelfPair +
                       pair(1) + "a) 1 1 \r\nb) 1 2 "});
}

TEST(Transcript, NumbersAcceptedInEveryDecimalForm) {
  const Case cases[] = {
      {"leading zeros", "003 0 1\n", kHead + "a) 0 0 0 \r\nb) NU"},
      {"plus sign", "+3 0 +1\n", kHead + "a) 0 0 0 \r\nb) NU"},
      {"minus zero", "-0 0 0\n", kHead + "a) \r\nb) NU"},
      {"tab, vertical tab, form feed, lone carriage return", "2\t1\v1\f1\r2",
       kHead + pair(1) + "a) 1 1 \r\nb) 1 2 "},
      {"CR LF line ends", "2\r\n1\r\n1\r\n1\r\n2\r\n", kHead + pair(1) + "a) 1 1 \r\nb) 1 2 "},
  };
  for (const Case& c : cases) expect_complete(c);
}

TEST(Transcript, EndOfInputBeforeTheLastAnswerWritesNoReport) {
  // Each expected output stops at the prompt whose answer never came. A refused token or self pair
  // has its prompt written once more before the end is noticed.
  const Case cases[] = {
      {"no input at all", "", kUsers},
      {"only blanks", " \n\t\n", kUsers},
      {"after n", "4\n", kUsers + kRelations},
      {"after m", "4 4\n", kHead},
      {"after k", "4 4 2\n", kHead + first(1)},
      {"inside a pair", "4 4 2\n1\n", kHead + pair(1)},
      {"before the last pair", "4 4 2\n1 2\n2 3\n3 1\n",
       kHead + pair(1) + pair(2) + pair(3) + first(4)},
      {"after a refused self pair", "2 1 1\n1 1\n", kHead + pair(1) + kSelfPair + first(1)},
      {"after a refused token", "abc", kUsers + kRefused + kUsers},
      {"a huge m", "5 2147483647 1\n1 2\n", kHead + pair(1) + first(2)},
  };
  // expect_complete() does not fit these rows, since it demands an empty standard error and exit
  // status 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", input: \"" + c.input + "\"");
    const Finished run = run_program(c.input);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, kInputEnded);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(Transcript, InputAfterTheLastAnswerIsIgnored) {
  // The first five numbers answer everything; had "junk" been read as an answer, a refusal would
  // appear in the output.
  expect_complete(
      {"extra answers", "2 1 1 1 2 junk 7 7\n", kHead + pair(1) + "a) 1 1 \r\nb) 1 2 "});
}

// The friend counts of users 1..n for the given relations, as report a lists
// them: a plain recount, independent of the program's tables.
std::string counts_line(int n, const std::vector<std::pair<int, int>>& relations) {
  // Slot 0 stays unused so that user u is counted at index u.
  std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
  for (const auto& [a, b] : relations) {
    // The range test guards the index as well as the count: an end outside 1..n is dropped while
    // the other end still counts.
    if (a >= 1 && a <= n) ++count[static_cast<std::size_t>(a)];
    if (b >= 1 && b <= n) ++count[static_cast<std::size_t>(b)];
  }
  std::string line = "a) ";
  // A space follows the last count too, as in the program's report.
  for (int u = 1; u <= n; ++u) line += std::to_string(count[static_cast<std::size_t>(u)]) + " ";
  return line;
}

TEST(Transcript, SparseUserNumbersInALargeNetwork) {
  // Users far above the number of relations: most of report a is zeros.
  const int n = 1000000;
  // The first number must stay equal to `n`, from which the expected line is built. User 7 is in
  // two relations and the other four in one, so with k = 1 all five are listed, in ascending
  // order.
  const Finished run = run_program("1000000 3 1\n1 1000000\n5 7\n999999 7\n");
  EXPECT_EQ(run.out, kHead + pair(1) + pair(2) + pair(3) +
                         counts_line(n, {{1, 1000000}, {5, 7}, {999999, 7}}) +
                         "\r\nb) 1 5 7 999999 1000000 ");
  EXPECT_EQ(run.status, 0);
}

TEST(Memory, FollowsTheRelationsReadNotTheAnswers) {
#ifdef PRIETENI_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory outweighs the program's own";
#endif
  Streams to_null;
  // Report a alone takes at least two bytes a user, some 4 GB here, far beyond what a captured run
  // may write before it is killed.
  to_null.stdout_path = "/dev/null";
  {
    SCOPED_TRACE("n = 2000000000 with three relations");
    const Finished run =
        run_program("2000000000 3 1\n1 2000000000\n5 7\n7 1999999999\n", to_null, 60);
    EXPECT_EQ(run.status, 0);
    // Even one bit for each of the 2000000000 users would take about 240 MiB, so a table over all
    // users cannot pass.
    EXPECT_LT(run.max_rss_kib, 16 * 1024);
  }
  {
    SCOPED_TRACE("m = 2147483647, then end of input");
    // The input ends before the first pair, so memory filled in advance for m relations would show
    // in the peak.
    const Finished run = run_program("5 2147483647 1\n", to_null);
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.max_rss_kib, 16 * 1024);
  }
}

}  // namespace
