// The whole dialogue in-process: every transcript, whole and in pieces, and
// inputs too large or too odd to spell out.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mode_tests.h"
#include "reading/token_reader.h"

namespace {

TEST(Dialogue, EveryTranscriptByteForByte) {
  for (const auto& group : prieteni_test::transcript_groups()) {
    for (const auto& t : group.runs) {
      SCOPED_TRACE(group.kind + ": " + t.name + ", input: " + testing::PrintToString(t.input));
      expect_every_way(t, Mode::kDialogue);
    }
  }
}

TEST(Dialogue, ManyRefusalsThenEndOfInput) {
  const Outcome run = run_on(repeat("x ", 100000));
  EXPECT_TRUE(same_bytes(run.out, kUsers + repeat(kRefused + kUsers, 100000)));
  EXPECT_EQ(run.err, kInputEnded);
  EXPECT_EQ(run.status, 1);
}

TEST(Dialogue, ManySelfPairsThenAValidOne) {
  const Outcome run = run_on("2 1 1\n" + repeat("1 1\n", 50000) + "1 2\n");
  EXPECT_TRUE(same_bytes(run.out, kHead + repeat(relation_prompts(1) + kSelfPair, 50000) +
                                      relation_prompts(1) + "a) 1 1 \r\nb) 1 2 "));
  EXPECT_EQ(run.status, 0);
}

TEST(Dialogue, RandomBytesAsModelledByteForByte) {
  std::mt19937 random(20261215);
  for (int sample = 0; sample < 4; ++sample) {
    std::string bytes(64 << 10, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random() & 0xff); });
    SCOPED_TRACE(sample);
    const Outcome run = run_on(bytes);
    const prieteni_test::Expected expected = prieteni_test::model(bytes, 1000000);
    ASSERT_TRUE(expected.reports_written) << "a network too large to spell out";
    EXPECT_TRUE(same_bytes(run.out, expected.out));
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.status, expected.status);
  }
}

TEST(Dialogue, EndOrReadErrorBeforeTheLastAnswer) {
  // Both stop at the second user of the first relation.
  const struct {
    const char* name;
    const char* text;
    InputThatStops::Then then;
    const std::string& err;
  } cases[] = {
      {"ends, though more is claimed", "2 1 1 1", InputThatStops::Then::kEndsThoughMoreIsClaimed,
       kInputEnded},
      {"a read error cuts the last answer short", "2 1 1 1 2", InputThatStops::Then::kReadError,
       kInputFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputThatStops input(c.text, c.then);
    std::istream in(&input);
    const Outcome run = run_on(in);
    EXPECT_EQ(run.out, kHead + relation_prompts(1));
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(Dialogue, NothingMoreIsReadOnceAWriteHasFailed) {
  // From a file nothing waits, so nothing is flushed before the output
  // buffer fills; its write fails, and the input after the answers held
  // then stays unread.
  std::string input = "3 100000 1\n";
  for (int h = 0; h < 100000; ++h) input += "1 2\n";
  std::istringstream in(input);
  FullDisk full;
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(prieteni::run({in, nullptr, {}}, out, err, {}), 1);
  EXPECT_EQ(err.str(), kOutputFailed);
  const std::streamsize unread = in.rdbuf()->in_avail();
  // At most the reader's block, and what a stream buffer reads ahead of it.
  EXPECT_GT(unread, static_cast<std::streamsize>(input.size() - 2 * prieteni::TokenReader::kBlock));
}

TEST(Dialogue, NoWaitForInputOnceAWriteHasFailed) {
  // The first prompt cannot be shown: the run ends there, without asking
  // the input for anything.
  int waits = 0;
  PiecewiseInput typed("4 4 2\n1 2\n", {1}, [&] { ++waits; });
  std::istream in(&typed);
  FullDisk full;
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(prieteni::run({in, nullptr, {}}, out, err, {}), 1);
  EXPECT_EQ(err.str(), kOutputFailed);
  EXPECT_EQ(waits, 0);
}

}  // namespace
