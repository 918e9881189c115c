// The built program as a separate process: the transcripts through its real
// standard streams, a large network, hostile sizes and streams that fail.
// Run against the Linux build by default, and against the Windows build
// under Wine when PRIETENI_PROGRAM and PRIETENI_LAUNCHER say so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "model.h"
#include "program_runner.h"
#include "same_bytes.h"
#include "texts.h"
#include "transcripts.h"

namespace {

bool program_under_test_is_windows() { return prieteni_test::program_under_test().windows; }

// True when the program runs as itself, not through a launcher such as
// Wine or qemu, whose own system calls and memory would count too.
bool program_runs_alone() { return prieteni_test::program_under_test().launcher.empty(); }

using prieteni_test::as_written;
using prieteni_test::Finished;
using prieteni_test::kHead;
using prieteni_test::kInputEnded;
using prieteni_test::kInputFailed;
using prieteni_test::kOutputFailed;
using prieteni_test::kRefused;
using prieteni_test::kUsers;
using prieteni_test::Limits;
using prieteni_test::run_program;
using prieteni_test::same_bytes;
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
  EXPECT_FALSE(run.wrote_too_much);
  EXPECT_TRUE(same_bytes(run.out, want));
  if (program_runs_alone() && run.write_calls >= 0) {
    // From a file nothing waits: the output goes out in large blocks, not
    // an answer at a time (about 200000 writes here). Allowed: a write for
    // every 8 KiB of output, and a flush for every block of input read.
    const long bound = static_cast<long>(run.out.size() / 8192 + input.size() / 4096);
    EXPECT_LT(run.write_calls, bound);
  }
}

TEST(ProgramRun, HugeTokenIsRefusedInConstantMemory) {
  // Written in pieces: the child's peak memory counts what this process
  // holds when it forks.
  const prieteni_test::TempFile huge_input;
  {
    std::ofstream file(huge_input.path(), std::ios::binary);
    const std::string piece(1 << 20, '7');
    for (int mib = 0; mib < 64; ++mib) file << piece;
    file << "\n0 0 0\n";
    ASSERT_TRUE(file.good());
  }
  Streams huge;
  huge.stdin_path = huge_input.path();
  const Finished run = run_program("", huge, 120);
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

// The smallest address space, in KiB, in which the program completes the
// typical dialogue: what it needs at start, whether its libraries are linked
// statically or loaded at run time.
long start_kib() {
  static const long kib = [] {
    long low = 0;             // too small
    long high = 256L * 1024;  // enough
    while (high - low > 16) {
      const long mid = (low + high) / 2;
      const Finished run = run_program(prieteni_test::kTypicalInput, {}, 20, Limits{mid, 0, 0});
      (run.status == 0 ? high : low) = mid;
    }
    return high;
  }();
  return kib;
}

TEST(ProgramLimits, MemoryThatRunsOutAtStartIsNamed) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  // Every limit from one that lets nothing start to one that lets the
  // dialogue complete, in small steps: the program does not start, or it
  // says memory ran out, or it completes; it never aborts.
  const long enough = start_kib();
  int named = 0;
  for (long kib = enough - 1024; kib <= enough + 64; kib += 8) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    const Finished run = run_program(prieteni_test::kTypicalInput, {}, 20, Limits{kib, 0, 0});
    EXPECT_EQ(run.signal, 0);
    if (run.status == 0) {
      EXPECT_EQ(run.out, prieteni_test::kTypicalOutput);
    } else if (run.status == 1) {
      EXPECT_EQ(run.err, prieteni_test::kOutOfMemory);
      ++named;
    } else {
      EXPECT_EQ(run.status, 127) << "not started: " << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
  // The window where the program starts without the memory for its
  // buffers was crossed.
  EXPECT_GT(named, 0);
}

TEST(ProgramLimits, MemoryThatRunsOutEndsTheRunBeforeAnyReport) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  std::string pairs;
  for (int h = 0; h < 2000000; ++h) pairs += "1 2\n";
  std::string chain = "2000000 1000000 1\n";
  for (int u = 1; u <= 1000000; ++u)
    chain += std::to_string(u) + " " + std::to_string(u + 1) + "\n";
  const struct {
    const char* name;
    std::string input;
    long address_space_kib;
  } cases[] = {
      // The relations, 16 MB, outgrow memory while they are read.
      {"2000000 relations read with 12 MB to spare", "3 2000000000 1\n" + pairs,
       start_kib() + 12L * 1024},
      // The relations, 8 MB, fit; counting their friends, 16 MB more, does
      // not.
      {"a chain of a million relations among 2000000 users with 16 MB to spare", chain,
       start_kib() + 16L * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The prompts alone take more than is captured: the output goes to a
    // file, whose end is read.
    const prieteni_test::TempFile output;
    Streams to_file;
    to_file.stdout_path = output.path();
    const Finished run = run_program(c.input, to_file, 60, Limits{c.address_space_kib, 0, 0});
    EXPECT_EQ(run.err, prieteni_test::kOutOfMemory);
    EXPECT_EQ(run.status, 1);
    std::ifstream file(output.path(), std::ios::binary | std::ios::ate);
    const std::streamoff size = file.tellg();
    file.seekg(std::max<std::streamoff>(0, size - 40));
    const std::string end((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The output ends with a prompt, or with the last one: no report, no
    // part of one.
    EXPECT_GT(size, 1000);
    EXPECT_EQ(end.back(), '=') << end;
  }
}

TEST(ProgramLimits, RunsOnASmallStack) {
  if (program_under_test_is_windows()) GTEST_SKIP() << "stack limits are set on the Linux build";
  const Finished run = run_program(prieteni_test::kTypicalInput, {}, 20, Limits{0, 128, 0});
  EXPECT_EQ(run.out, prieteni_test::kTypicalOutput);
  EXPECT_EQ(run.status, 0);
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

TEST(FailingStreams, OutputBeyondTheFileSizeLimitIsAFailedWrite) {
  if (program_under_test_is_windows()) GTEST_SKIP() << "file size limits are set on Linux";
  // A file may grow to 1 KiB; report a takes 600 KB.
  const prieteni_test::TempFile output;
  Streams to_file;
  to_file.stdout_path = output.path();
  const Finished run = run_program("300000 0 0\n", to_file, 20, Limits{0, 0, 1});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.err, kOutputFailed);
  EXPECT_EQ(run.status, 1);
}

TEST(FailingStreams, AFileShorterThanItsStatedSizeEndsTheInput) {
  // A sysfs attribute says it holds 4096 bytes and holds a few.
  const std::string mtu = "/sys/class/net/lo/mtu";
  if (access(mtu.c_str(), R_OK) != 0) GTEST_SKIP() << mtu << " is missing";
  if (program_under_test_is_windows()) GTEST_SKIP() << "a sysfs file is read on Linux";
  Streams sysfs;
  sysfs.stdin_path = mtu;
  const Finished run = run_program("", sysfs);
  EXPECT_EQ(run.out, prieteni_test::kUsers + prieteni_test::kRelations);
  EXPECT_EQ(run.err, kInputEnded);
  EXPECT_EQ(run.status, 1);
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
