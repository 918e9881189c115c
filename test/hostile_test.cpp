// The built program on hostile input and on standard streams that fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "program_runner.h"

namespace {

using namespace prieteni_test;

std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int t = 0; t < times; ++t) all += text;
  return all;
}

TEST(HostileInput, HugeTokenIsRefusedInConstantMemory) {
  // Written in pieces: the child's peak memory counts what this process
  // holds when it forks.
  char path[] = "/tmp/prieteni-huge-XXXXXX";
  // mkstemp puts the real name into `path` and creates the file; its descriptor is closed at once
  // because the stream below opens the file again by name.
  close(mkstemp(path));
  {
    // The inner block destroys the stream before the program runs, so the last buffered bytes are
    // in the file by then.
    std::ofstream file(path, std::ios::binary);
    const std::string piece(1 << 20, '7');
    for (int mib = 0; mib < 64; ++mib) file << piece;
    // The line feed ends a single token of 64 MiB of digits. It is refused once, and the three
    // zeros then answer the prompts.
    file << "\n0 0 0\n";
    ASSERT_TRUE(file.good());
  }
  Streams huge;
  huge.stdin_path = path;
  const Finished run = run_program("", huge, 60);
  unlink(path);
  EXPECT_EQ(run.out, kUsers + kRefused + kHead + "a) \r\nb) NU");
  EXPECT_EQ(run.status, 0);
#ifndef PRIETENI_SANITIZED
  // 16 MiB is a quarter of the token, so a program that kept the whole token would exceed it.
  EXPECT_LT(run.max_rss_kib, 16 * 1024);
#endif
}

TEST(HostileInput, OddBytesInsideTokensAreRefused) {
  // The explicit length 3 keeps the zero byte, which would otherwise end the string. An octal
  // escape takes at most three digits, so the first token is '1', zero, '2', and "\3103" is one
  // byte followed by '3'.
  const std::string tokens[] = {
      std::string("1\0002", 3), std::string(1, '\0'), "\xff", "\3103", "3\x7f", "\x1b[A"};
  for (const std::string& token : tokens) {
    SCOPED_TRACE(testing::PrintToString(token));
    const Finished run = run_program(token + " 2 1 1 1 2\n");
    EXPECT_EQ(run.out, kUsers + kRefused + kHead + pair(1) + "a) 1 1 \r\nb) 1 2 ");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(HostileInput, ManyRefusalsThenEndOfInput) {
  const Finished run = run_program(repeat("x ", 100000));
  // The first prompt comes once at the start and again after each refusal, 100001 times in all;
  // the last one meets the end of input, hence status 1.
  EXPECT_EQ(run.out, kUsers + repeat(kRefused + kUsers, 100000));
  EXPECT_EQ(run.err, kInputEnded);
  EXPECT_EQ(run.status, 1);
}

TEST(HostileInput, ManySelfPairsThenAValidOne) {
  const Finished run = run_program("2 1 1\n" + repeat("1 1\n", 50000) + "1 2\n");
  // A refused self pair does not use up its number: pair 1 is asked for 50001 times.
  EXPECT_EQ(run.out, kHead + repeat(pair(1) + kSelfPair, 50000) + pair(1) + "a) 1 1 \r\nb) 1 2 ");
  EXPECT_EQ(run.status, 0);
}

TEST(HostileInput, RandomBytesEndCleanly) {
  // The fixed seed gives the same four samples in every run, so a failure can be repeated.
  std::mt19937 random(20261215);
  for (int sample = 0; sample < 4; ++sample) {
    std::string bytes(64 << 10, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random() & 0xff); });
    SCOPED_TRACE(sample);
    const Finished run = run_program(bytes);
    ASSERT_FALSE(run.timed_out);
    // rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(run.out.rfind(kUsers, 0), 0U);
    if (run.status == 0) {
      EXPECT_NE(run.out.find("\r\nb) "), std::string::npos);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, kInputEnded);
      EXPECT_EQ(run.out.find("a) "), std::string::npos);
    }
  }
}

TEST(FailingStreams, OutputThatCannotBeWritten) {
  Streams full;
  full.stdout_path = "/dev/full";
  Streams closed;
  closed.close_stdout = true;
  const std::string typical = "4 4 2\n1 2\n2 3\n3 1\n3 4\n";
  // A huge n: the run must stop at the first failed write, not write on.
  for (const std::string& input : {typical, std::string("2000000000 0 0\n")}) {
    for (const Streams& streams : {full, closed}) {
      SCOPED_TRACE(input + (streams.close_stdout ? "stdout closed" : "stdout /dev/full"));
      const Finished run = run_program(input, streams);
      EXPECT_EQ(run.err, kOutputFailed);
      EXPECT_EQ(run.status, 1);
      EXPECT_FALSE(run.timed_out);
    }
  }
}

TEST(FailingStreams, InputThatCannotBeRead) {
  Streams closed;
  closed.close_stdin = true;
  Streams directory;
  // A directory can be opened for reading, but reading from it fails, so the error appears only at
  // the first read, after the first prompt is written.
  directory.stdin_path = "/";
  for (const Streams& streams : {closed, directory}) {
    SCOPED_TRACE(streams.close_stdin ? "stdin closed" : "stdin a directory");
    const Finished run = run_program("", streams);
    EXPECT_EQ(run.out, kUsers);
    EXPECT_EQ(run.err, kInputFailed);
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
