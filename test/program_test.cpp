// The built program as a separate process: the transcripts through its real
// standard streams, a large network, hostile sizes and streams that fail.
// Run against the Linux build by default, and against the Windows build
// under Wine when PRIETENI_PROGRAM and PRIETENI_LAUNCHER say so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "model.h"
#include "program_runner.h"
#include "texts.h"
#include "transcripts.h"

namespace {

using prieteni_test::as_written;
using prieteni_test::Finished;
using prieteni_test::kHead;
using prieteni_test::kInputFailed;
using prieteni_test::kOutputFailed;
using prieteni_test::kRefused;
using prieteni_test::kUsers;
using prieteni_test::run_program;
using prieteni_test::Streams;

TEST(ProgramRun, EveryTranscriptByteForByte) {
  for (const auto& group : prieteni_test::transcript_groups()) {
    for (const auto& t : group.runs) {
      SCOPED_TRACE(group.kind + ": " + t.name + ", input: \"" + t.input + "\"");
      const Finished run = run_program(t.input);
      EXPECT_EQ(run.out, as_written(t.out));
      EXPECT_EQ(run.err, as_written(t.err));
      EXPECT_EQ(run.status, t.status);
    }
  }
}

TEST(ProgramRun, LargeNetworkAsModelled) {
  // 100000 relations among 20000 users, some of them outside 1..n.
  std::mt19937 random(42);
  std::string input = "20000 100000 5\n";
  for (int h = 0; h < 100000; ++h) {
    const auto a = random() % 20010 + 1;
    auto b = a;
    while (b == a) b = random() % 20010 + 1;
    input += std::to_string(a) + " " + std::to_string(b) + "\n";
  }
  const prieteni_test::Expected expected = prieteni_test::model(input, 20000);
  const std::string want = as_written(expected.out);
  const Finished run = run_program(input, {}, 60);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Not EXPECT_EQ: a mismatch would print megabytes.
  EXPECT_TRUE(run.out == want)
      << "output of " << run.out.size() << " bytes, expected " << want.size()
      << "; they first differ at byte "
      << std::mismatch(run.out.begin(), run.out.end(), want.begin(), want.end()).first -
             run.out.begin();
}

TEST(ProgramRun, HugeTokenIsRefusedInConstantMemory) {
  // Written in pieces: the child's peak memory counts what this process
  // holds when it forks.
  char path[] = "/tmp/prieteni-huge-XXXXXX";
  close(mkstemp(path));
  {
    std::ofstream file(path, std::ios::binary);
    const std::string piece(1 << 20, '7');
    for (int mib = 0; mib < 64; ++mib) file << piece;
    file << "\n0 0 0\n";
    ASSERT_TRUE(file.good());
  }
  Streams huge;
  huge.stdin_path = path;
  const Finished run = run_program("", huge, 120);
  unlink(path);
  EXPECT_EQ(run.out, as_written(kUsers + kRefused + kHead + "a) \r\nb) NU"));
  EXPECT_EQ(run.status, 0);
  if (prieteni_test::peak_memory_measured()) {
    EXPECT_LT(run.max_rss_kib, 16 * 1024);
  }
}

TEST(ProgramRun, MemoryFollowsTheRelationsReadNotTheAnswers) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "peak memory is measured on the Linux build alone";
  Streams to_null;
  to_null.stdout_path = "/dev/null";
  {
    SCOPED_TRACE("n = 2000000000 with three relations");
    const Finished run =
        run_program("2000000000 3 1\n1 2000000000\n5 7\n7 1999999999\n", to_null, 60);
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(run.max_rss_kib, 16 * 1024);
  }
  {
    SCOPED_TRACE("m = 2147483647, then end of input");
    const Finished run = run_program("5 2147483647 1\n", to_null);
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.max_rss_kib, 16 * 1024);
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
      EXPECT_EQ(run.err, as_written(kOutputFailed));
      EXPECT_EQ(run.status, 1);
      EXPECT_FALSE(run.timed_out);
    }
  }
}

TEST(FailingStreams, InputThatCannotBeRead) {
  Streams closed;
  closed.close_stdin = true;
  Streams directory;
  directory.stdin_path = "/";
  for (const Streams& streams : {closed, directory}) {
    SCOPED_TRACE(streams.close_stdin ? "stdin closed" : "stdin a directory");
    const Finished run = run_program("", streams);
    EXPECT_EQ(run.out, kUsers);
    EXPECT_EQ(run.err, as_written(kInputFailed));
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
