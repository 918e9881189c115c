// The whole dialogue in-process: every transcript, whole and in pieces, and
// inputs too large or too odd to spell out.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "answer_reader.h"
#include "fake_streams.h"
#include "model.h"
#include "same_bytes.h"
#include "texts.h"
#include "transcripts.h"

namespace {

using prieteni_test::FullDisk;
using prieteni_test::InputThatStops;
using prieteni_test::kHead;
using prieteni_test::kInputEnded;
using prieteni_test::kInputFailed;
using prieteni_test::kOutputFailed;
using prieteni_test::kRefused;
using prieteni_test::kSelfPair;
using prieteni_test::kUsers;
using prieteni_test::PiecewiseInput;
using prieteni_test::relation_prompts;
using prieteni_test::same_bytes;

struct Outcome {
  std::string out;
  std::string err;
  int status;
};

Outcome run_on(std::istream& in, prieteni::Mode mode = prieteni::Mode::kDialogue) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = prieteni::run(in, out, err, mode);
  return {out.str(), err.str(), status};
}

Outcome run_on(const std::string& input, prieteni::Mode mode = prieteni::Mode::kDialogue) {
  std::istringstream in(input);
  return run_on(in, mode);
}

// Runs `t` in `mode` three ways: its input at once, as from a file; a byte at
// a time, as typed; and from a stream buffer that holds nothing of its own.
void expect_every_way(const prieteni_test::Transcript& t, prieteni::Mode mode) {
  std::istringstream whole(t.input);
  PiecewiseInput typed(t.input, {1});
  std::istream bytes(&typed);
  prieteni_test::UnbufferedInput unbuffered_input(t.input);
  std::istream unbuffered(&unbuffered_input);
  const struct {
    const char* way;
    std::istream* in;
  } ways[] = {{"at once", &whole}, {"a byte at a time", &bytes}, {"unbuffered", &unbuffered}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    const Outcome run = run_on(*w.in, mode);
    EXPECT_EQ(run.out, t.out);
    EXPECT_EQ(run.err, t.err);
    EXPECT_EQ(run.status, t.status);
  }
}

std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int t = 0; t < times; ++t) all += text;
  return all;
}

TEST(Dialogue, EveryTranscriptByteForByte) {
  for (const auto& group : prieteni_test::transcript_groups()) {
    for (const auto& t : group.runs) {
      SCOPED_TRACE(group.kind + ": " + t.name + ", input: " + testing::PrintToString(t.input));
      expect_every_way(t, prieteni::Mode::kDialogue);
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
  EXPECT_EQ(prieteni::run(in, out, err), 1);
  EXPECT_EQ(err.str(), kOutputFailed);
  const std::streamsize unread = in.rdbuf()->in_avail();
  // At most the reader's block, and what a stream buffer reads ahead of it.
  EXPECT_GT(unread,
            static_cast<std::streamsize>(input.size() - 2 * prieteni::AnswerReader::kBlock));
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
  EXPECT_EQ(prieteni::run(in, out, err), 1);
  EXPECT_EQ(err.str(), kOutputFailed);
  EXPECT_EQ(waits, 0);
}

TEST(BatchMode, WritesTheDialoguesOutputWithoutItsPrompts) {
  const std::vector<prieteni_test::Transcript> runs = prieteni_test::batch_transcripts();
  ASSERT_GE(runs.size(), 20U);
  for (const auto& t : runs) {
    SCOPED_TRACE(t.name + ", input: " + testing::PrintToString(t.input));
    expect_every_way(t, prieteni::Mode::kBatch);
  }
}

TEST(BatchMode, NamesTheFirstAnswerItRefuses) {
  for (const auto& t : prieteni_test::batch_refusals()) {
    SCOPED_TRACE(t.name + ", input: " + testing::PrintToString(t.input));
    expect_every_way(t, prieteni::Mode::kBatch);
  }
}

TEST(BatchMode, AgreesWithTheModelOnLargeFilesWithOneFault) {
  // Networks of about 300 KB, several blocks of the reader, with white
  // space of every kind, and one fault at a random place, or none.
  std::mt19937 random(211215);
  const std::string separators[] = {" ", "\n", "\r\n", "\t", "  ", "\n\n", "\v", "\f"};
  const auto separator = [&] { return separators[random() % 8]; };
  for (int sample = 0; sample < 12; ++sample) {
    const int m = 30000;
    std::vector<std::string> tokens = {"3000", std::to_string(m), std::to_string(random() % 4)};
    for (int h = 0; h < m; ++h) {
      const auto a = random() % 3000 + 1;
      tokens.push_back(std::to_string(a));
      tokens.push_back(std::to_string(a % 3000 + 1 + random() % 2000));
    }
    const std::size_t at = random() % tokens.size();
    switch (sample % 4) {
      case 0:
        break;
      case 1:
        tokens[at] += "\x01z";
        break;
      case 2: {
        // The second user of a relation made its first.
        const std::size_t second = 4 + 2 * (at % m);
        tokens[second] = tokens[second - 1];
        break;
      }
      case 3:
        tokens.push_back("9");
        break;
    }
    std::string input;
    for (const std::string& token : tokens) input += separator() + token;
    SCOPED_TRACE("sample " + std::to_string(sample));
    const prieteni_test::Expected expected = prieteni_test::model(input, 3000, true);
    const Outcome run = run_on(input, prieteni::Mode::kBatch);
    EXPECT_TRUE(same_bytes(run.out, expected.out));
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.status, expected.status);
  }
}

TEST(BatchMode, FailuresAreNamedAsInTheDialogue) {
  {
    SCOPED_TRACE("a read error");
    InputThatStops input("2 1 1 1 2", InputThatStops::Then::kReadError);
    std::istream in(&input);
    const Outcome run = run_on(in, prieteni::Mode::kBatch);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kInputFailed);
    EXPECT_EQ(run.status, 1);
  }
  {
    SCOPED_TRACE("a read error after the last relation");
    InputThatStops input("2 1 1 1 2 ", InputThatStops::Then::kReadError);
    std::istream in(&input);
    const Outcome run = run_on(in, prieteni::Mode::kBatch);
    EXPECT_EQ(run.err, kInputFailed);
    EXPECT_EQ(run.status, 1);
  }
  {
    SCOPED_TRACE("output that cannot be written");
    std::istringstream in("4 4 2\n1 2\n2 3\n3 1\n3 4\n");
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(prieteni::run(in, out, err, prieteni::Mode::kBatch), 1);
    EXPECT_EQ(err.str(), kOutputFailed);
  }
}

}  // namespace
