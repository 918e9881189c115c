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
#include <utility>
#include <vector>

#include "model.h"
#include "program_runner.h"
#include "same_bytes.h"
#include "texts.h"
#include "transcripts.h"

namespace {

bool program_under_test_is_windows() { return prieteni_test::program_under_test().windows; }

// Writes a batch input to `path`: the line "n m k", then the m pairs that
// pair(h) gives for h = 0..m-1, a line each, written in pieces: the child's
// peak memory counts what this process holds when it forks.
template <typename Pair>
void write_network(const std::string& path, long n, long m, int k, Pair pair) {
  std::ofstream file(path, std::ios::binary);
  file << n << " " << m << " " << k << "\n";
  std::string piece;
  for (long h = 0; h < m; ++h) {
    const auto [a, b] = pair(h);
    piece += std::to_string(a) + " " + std::to_string(b) + "\n";
    if (piece.size() > 65536) {
      file << piece;
      piece.clear();
    }
  }
  file << piece;
  ASSERT_TRUE(file.good());
}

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

// Files of some 5 MB read on threads: 400000 relations among 100000
// users, as a batch file and as an edge list, and the same relations after
// a line of column names, which is refused at line 1.
struct LargeFiles {
  prieteni_test::TempFile batch;
  prieteni_test::TempFile edges;
  prieteni_test::TempFile headed;

  LargeFiles() {
    std::mt19937 random(34);
    std::string relations;
    for (int h = 0; h < 400000; ++h) {
      const auto a = static_cast<long>(random() % 100000) + 1;
      const auto b = static_cast<long>(random() % 99999) + 1;
      relations += std::to_string(a) + " " + std::to_string(b >= a ? b + 1 : b) + "\n";
    }
    std::ofstream(batch.path(), std::ios::binary) << "100000 400000 3\n" << relations;
    std::ofstream(edges.path(), std::ios::binary) << relations;
    std::ofstream(headed.path(), std::ios::binary) << "FromNodeId ToNodeId\n" << relations;
  }
};

TEST(ProgramRun, EveryTranscriptByteForByte) {
  for (const auto& group : prieteni_test::transcript_groups()) {
    for (const auto& t : group.runs) {
      SCOPED_TRACE(group.kind + ": " + t.name + ", input: " + testing::PrintToString(t.input));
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

TEST(ProgramRun, PeakMemoryFollowsTheRelationsWhateverTheUsers) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "peak memory is measured on the Linux build alone";
  // Three million relations among users numbered up to n: at most 8.5
  // bytes a relation and 8 a user when n is no more than twice the
  // relations, 17.5 bytes a relation however wide n is, with 16 MiB besides
  // (the program, its buffers). Enough relations that they outweigh the 16
  // MiB: a buffer that holds its old and new blocks as it grows shows.
  // Written to a file in pieces: the child's peak memory counts what this
  // process holds when it forks. On two threads, the second holds 4 bytes
  // a user more while it counts tables, and 256 KiB of buffers.
  constexpr long kRelations = 3000000;
  const struct {
    const char* name;
    std::int32_t n;
    double bytes_a_relation;
    double bytes_a_user;
  } cases[] = {
      {"n = 3000000, counted in tables", 3000000, 8.5, 8},
      {"n = 6000000, twice the relations", 6000000, 8.5, 8},
      {"n = 24000000", 24000000, 17.5, 0},
      {"n = 2147483647", 2147483647, 17.5, 0},
  };
  std::mt19937 random(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const prieteni_test::TempFile input;
    write_network(input.path(), c.n, kRelations, 2, [&](long /*h*/) {
      const auto n = static_cast<std::uint32_t>(c.n);
      const std::uint32_t a = static_cast<std::uint32_t>(random() % n) + 1;
      return std::pair<std::uint32_t, std::uint32_t>(a, a % n + 1);  // never a
    });
    Streams streams;
    streams.stdin_path = input.path();
    streams.stdout_path = "/dev/null";
    for (const int threads : {1, 2}) {
      SCOPED_TRACE(threads == 1 ? "one thread" : "two threads");
      const Finished run =
          run_program({"--batch", "--threads", std::to_string(threads)}, "", streams, 60);
      EXPECT_EQ(run.status, 0);
      const double second_thread =
          threads == 1 ? 0 : (c.bytes_a_user > 0 ? 4.0 * c.n : 0) + (256 << 10);
      const double bound =
          c.bytes_a_relation * kRelations + c.bytes_a_user * c.n + (16 << 20) + second_thread;
      EXPECT_LT(static_cast<double>(run.max_rss_kib) * 1024, bound);
    }
  }
}

TEST(ProgramLimits, MemoryThatRunsOutAtStartIsNamed) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  // Every limit from one that lets nothing start to one that lets the
  // dialogue complete, in small steps: the program does not start, or it
  // says memory ran out, or it completes; it never aborts.
  const long enough = prieteni_test::bisect_start_kib();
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
       prieteni_test::bisect_start_kib() + 12L * 1024},
      // Users numbered far wider than the relations: their ends, 32 MB,
      // outgrow memory while they are read.
      {"2000000 relations among 2000000000 users read with 12 MB to spare",
       "2000000000 2000000 1\n" + pairs, prieteni_test::bisect_start_kib() + 12L * 1024},
      // The relations, 8 MB, fit; counting their friends, 16 MB more, does
      // not.
      {"a chain of a million relations among 2000000 users with 16 MB to spare", chain,
       prieteni_test::bisect_start_kib() + 16L * 1024},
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

TEST(ProgramRun, BuffersOfExactlyTheLargeSize) {
  // 32768 relations among a million users: their 65536 ends take 512 KiB,
  // exactly the size from which buffers are placed on huge pages, and so
  // does the scratch area that sorts them.
  std::string input = "1000000 32768 1\n";
  for (int h = 0; h < 32768; ++h) input += "1 2\n";
  const prieteni_test::TempFile output;
  Streams to_file;
  to_file.stdout_path = output.path();
  const Finished run = run_program({"--batch"}, input, to_file, 60);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  std::ifstream file(output.path(), std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  std::string zeros;
  for (int u = 3; u <= 1000000; ++u) zeros += "0 ";
  EXPECT_TRUE(same_bytes(written, as_written("a) 32768 32768 " + zeros + "\r\nb) 1 2 ")));
}

TEST(ProgramLimits, GrowingEndsTakeNoSecondMappingOfTheWhole) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  // 2097153 relations among 50000000 users: their 4194306 ends outgrow 32
  // MiB, and the buffer that holds them doubles to 64 MiB. Holding the old
  // mapping beside the new while it grows would take 96 MiB of address
  // space; 80 MiB to spare are enough when the mapping grows or moves whole.
  const prieteni_test::TempFile input;
  write_network(input.path(), 50000000, 2097153, 1, [](long h) {
    const long a = h * 23 % 50000000 + 1;
    return std::pair<long, long>(a, a % 50000000 + 1);
  });
  Streams streams;
  streams.stdin_path = input.path();
  streams.stdout_path = "/dev/null";
  const Finished run = run_program({"--batch"}, "", streams, 60,
                                   Limits{prieteni_test::bisect_start_kib() + 80L * 1024, 0, 0});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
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
  // A file may grow to 1 KiB; report a takes 600 KB, or 20 GB with report b.
  // The reports stop at the first failed write: a run that goes on writing
  // into the failed stream takes seconds and meets the deadline.
  for (const char* input : {"300000 0 0\n", "2000000000 0 0\n"}) {
    SCOPED_TRACE(input);
    const prieteni_test::TempFile output;
    Streams to_file;
    to_file.stdout_path = output.path();
    const Finished run = run_program(input, to_file, 5, Limits{0, 0, 1});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.err, kOutputFailed);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(FailingStreams, OutputThatFailsWhenClosedIsAFailedWrite) {
#ifndef FAILING_CLOSE_PATH
  GTEST_SKIP() << "a sanitized program takes no preloaded library";
#else
  if (!program_runs_alone()) GTEST_SKIP() << "preloaded into the Linux build run alone";
  // Every byte was written; the system reports the failure at the close.
  setenv("LD_PRELOAD", FAILING_CLOSE_PATH, 1);
  const Finished dialogue = run_program(prieteni_test::kTypicalInput);
  const Finished batch = run_program({"--batch"}, prieteni_test::kTypicalInput);
  const Finished version = run_program({"--version"}, "");
  unsetenv("LD_PRELOAD");
  EXPECT_EQ(dialogue.out, prieteni_test::kTypicalOutput);
  for (const Finished* run : {&dialogue, &batch, &version}) {
    EXPECT_EQ(run->err, kOutputFailed);
    EXPECT_EQ(run->status, 1);
  }
#endif
}

TEST(FailingStreams, AFileThatCannotBeReadInPartsIsReadWhole) {
#ifndef FAILING_PREAD_PATH
  GTEST_SKIP() << "a sanitized program takes no preloaded library";
#else
  if (!program_runs_alone()) GTEST_SKIP() << "preloaded into the Linux build run alone";
  // Every read at an offset fails: the parts give way, and the file is
  // read whole, through its descriptor, to the same reports.
  const LargeFiles files;
  const Finished expected = run_program({"-b", "-j", "1", files.batch.path()}, "");
  ASSERT_EQ(expected.status, 0);
  setenv("LD_PRELOAD", FAILING_PREAD_PATH, 1);
  const Finished run = run_program({"-b", "-j", "4", files.batch.path()}, "");
  unsetenv("LD_PRELOAD");
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(prieteni_test::same_bytes(run.out, expected.out));
#endif
}

TEST(FailingStreams, ACharacterDeviceIsReadAsAStream) {
  // /dev/urandom is no regular file, and has no end: read as a pipe is,
  // its bytes are refused at the first that is not a relation.
  if (program_under_test_is_windows()) GTEST_SKIP() << "/dev/urandom is a Linux device";
  const Finished run = run_program({"-e", "-k", "1", "-j", "2", "/dev/urandom"}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.substr(0, 8), "\r\nLinia ") << run.err;
}

TEST(FileOperand, StandardInputReadFromWhereTheProgramBeforeLeftIt) {
  // A line read by the shell first: the program reads on from there, in
  // parts or not, and names its places from there; a refusal read again
  // whole is read again from there too.
  if (program_under_test_is_windows()) GTEST_SKIP() << "a POSIX shell runs the program";
  const prieteni_test::TempFile file;
  std::ofstream(file.path(), std::ios::binary) << "junk\n3 1 1\n2 2\n";
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("threads: ") + threads);
    const Finished run =
        prieteni_test::run_shell(std::string("read -r line; \"$0\" -b -j ") + threads,
                                 prieteni_test::program_under_test().path, file.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "\r\nLinia 2, coloana 3: \"2\", raspunsul pentru al doilea utilizator al relatiei 1, "
              "este chiar primul utilizator al relatiei: un utilizator nu poate fi prieten cu el "
              "insusi; nu se scrie niciun raport.\r\n");
  }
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

TEST(BatchProgram, EveryTranscriptAndRefusalByteForByte) {
  std::vector<prieteni_test::Transcript> runs = prieteni_test::batch_transcripts();
  const auto& refusals = prieteni_test::batch_refusals();
  runs.insert(runs.end(), refusals.begin(), refusals.end());
  for (const char* option : {"--batch", "-b"}) {
    for (const auto& t : runs) {
      SCOPED_TRACE(std::string(option) + ", " + t.name +
                   ", input: " + testing::PrintToString(t.input));
      const Finished run = run_program({option}, t.input);
      EXPECT_EQ(run.out, as_written(t.out));
      EXPECT_EQ(run.err, as_written(t.err));
      EXPECT_EQ(run.status, t.status);
    }
  }
  // From a regular file, which threads read in parts.
  for (const auto& t : runs) {
    SCOPED_TRACE(t.name + ", from a file, input: " + testing::PrintToString(t.input));
    const prieteni_test::TempFile input;
    std::ofstream(input.path(), std::ios::binary) << t.input;
    Streams streams;
    streams.stdin_path = input.path();
    const Finished run = run_program({"-b", "-j", "2"}, "", streams);
    EXPECT_EQ(run.out, as_written(t.out));
    EXPECT_EQ(run.err, as_written(t.err));
    EXPECT_EQ(run.status, t.status);
  }
}

TEST(ThreadsProgram, TheSameBytesOnAnyNumberOfThreads) {
  // 2.5 MB of relations, ten parts of 256 KiB, among 60000 users, with an
  // end outside the users in every 500; a copy as an edge list, with a
  // comment and a self pair; a copy refused in its last part.
  const prieteni_test::TempFile batch;
  const prieteni_test::TempFile edges;
  const prieteni_test::TempFile refused;
  {
    std::mt19937 random(23);
    std::string relations;
    for (int h = 0; h < 200000; ++h) {
      const auto a = static_cast<long>(random() % 60000) + 1;
      const auto b = h % 500 == 7 ? 60001 : static_cast<long>(random() % 60000) + 1;
      relations += std::to_string(a) + " " + std::to_string(b == a ? b % 60000 + 1 : b) + "\n";
    }
    std::ofstream(batch.path(), std::ios::binary) << "60000 200000 3\n" << relations;
    std::ofstream(edges.path(), std::ios::binary) << "# edges\n" << relations << "5 5\n";
    std::ofstream(refused.path(), std::ios::binary)
        << "60000 200000 3\n"
        << relations.substr(0, relations.size() - 40) << "1 x\n";
  }
  const std::vector<std::vector<std::string>> runs = {
      {"-b", batch.path()},
      {"-b", "--first-user", "0", "--table", batch.path()},
      {"-e", "-k", "2", edges.path()},
      {"-e", "-k", "2", "--users", "50000", edges.path()},
      {"-b", refused.path()},
      {"-b", "--strict", batch.path()},
  };
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    std::vector<std::string> one = arguments;
    one.insert(one.begin(), {"--threads", "1"});
    const Finished expected = run_program(one, "");
    EXPECT_FALSE(expected.out.empty() && expected.err.empty());
    for (const char* threads : {"2", "3", "8"}) {
      SCOPED_TRACE(std::string("threads: ") + threads);
      std::vector<std::string> many = arguments;
      many.insert(many.begin(), {"-j", threads});
      const Finished run = run_program(many, "");
      EXPECT_TRUE(prieteni_test::same_bytes(run.out, expected.out));
      EXPECT_EQ(run.err, expected.err);
      EXPECT_EQ(run.status, expected.status);
    }
  }
}

TEST(ThreadsProgram, UnderAnyMemoryLimitTheSameEndAsOneThread) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  // From a limit where one thread cannot hold the network to one where it
  // can, in steps of 1 MiB; on 2, 3, 8 and 15 threads with the address space
  // the README gives each thread (512 KiB) added. Whatever
  // fails on whichever thread, the run never aborts: it ends as one thread
  // ends within the limit, or, where that completes, with its bytes; and
  // a refusal at line 1 stays that refusal.
  const LargeFiles files;
  const std::vector<std::vector<std::string>> runs = {
      {"-b", files.batch.path()},
      {"-e", "-k", "3", files.edges.path()},
      {"-e", "-k", "3", files.headed.path()},
      // Never read twice: what the threads cannot hold, one thread reads
      // again.
      {"-b", "--passes", "1", files.batch.path()},
  };
  const long start = prieteni_test::bisect_start_kib();
  int completed_on_one = 0;
  int steps = 0;
  for (long kib = start + 1024; kib <= start + 16L * 1024; kib += 1024, ++steps) {
    for (const std::vector<std::string>& arguments : runs) {
      SCOPED_TRACE(testing::PrintToString(arguments) + " within " + std::to_string(kib) + " KiB");
      std::vector<std::string> one = arguments;
      one.insert(one.begin(), {"-j", "1"});
      const Finished expected = run_program(one, "", {}, 20, Limits{kib, 0, 0});
      EXPECT_EQ(expected.signal, 0);
      if (expected.status == 0) ++completed_on_one;
      for (const int threads : {2, 3, 8, 15}) {
        SCOPED_TRACE("threads: " + std::to_string(threads));
        std::vector<std::string> many = arguments;
        many.insert(many.begin(), {"-j", std::to_string(threads)});
        const Finished run = run_program(many, "", {}, 20, Limits{kib + 512L * threads, 0, 0});
        EXPECT_EQ(run.signal, 0);
        if (expected.status == 0 || expected.err != prieteni_test::kOutOfMemory) {
          // What one thread does within the limit, the threads do within theirs.
          EXPECT_EQ(run.status, expected.status);
          EXPECT_EQ(run.err, expected.err);
          EXPECT_TRUE(prieteni_test::same_bytes(run.out, expected.out));
        } else if (run.status != 0) {
          EXPECT_EQ(run.err, prieteni_test::kOutOfMemory);
          EXPECT_EQ(run.out, "");
        }
      }
    }
  }
  // The limits crossed the memory the runs need.
  EXPECT_GT(completed_on_one, 0);
  EXPECT_LT(completed_on_one, static_cast<int>(runs.size()) * steps);
}

TEST(ThreadsProgram, LeavesTheInputWhereOneThreadDoes) {
  // A filter's standard input, a regular file read in parts, is left at
  // its end, as one thread reading it leaves it: the program after it in
  // `{ prieteni -b; cat; } < file` reads nothing more.
  if (program_under_test_is_windows()) GTEST_SKIP() << "a POSIX shell runs the program";
  const LargeFiles files;
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(std::string("threads: ") + threads);
    const std::string shell = std::string("\"$0\" -b -j ") + threads + " > /dev/null; wc -c";
    const Finished run = prieteni_test::run_shell(shell, prieteni_test::program_under_test().path,
                                                  files.batch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0\n");
  }
}

TEST(BatchProgram, FailuresAreNamedAsInTheDialogue) {
  const std::string typical = "4 4 2\n1 2\n2 3\n3 1\n3 4\n";
  Streams closed_in;
  closed_in.close_stdin = true;
  Streams directory_in;
  directory_in.stdin_path = "/";
  Streams full_out;
  full_out.stdout_path = "/dev/full";
  Streams closed_out;
  closed_out.close_stdout = true;
  const struct {
    const char* name;
    Streams streams;
    const std::string& err;
  } cases[] = {{"standard input closed", closed_in, kInputFailed},
               {"standard input a directory", directory_in, kInputFailed},
               {"standard output /dev/full", full_out, kOutputFailed},
               {"standard output closed", closed_out, kOutputFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished run = run_program({"--batch"}, typical, c.streams);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, as_written(c.err));
    EXPECT_EQ(run.status, 1);
  }
}

TEST(BatchProgram, MemoryThatRunsOutIsNamedWithoutAReport) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  // 2000000 relations, 16 MB, with 12 MB to spare.
  std::string input = "3 2000000 1\n";
  for (int h = 0; h < 2000000; ++h) input += "1 2\n";
  // Read once, as asked: read twice, they would fit.
  const Finished run = run_program({"--batch", "--passes", "1"}, input, {}, 60,
                                   Limits{prieteni_test::bisect_start_kib() + 12L * 1024, 0, 0});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, prieteni_test::kOutOfMemory);
  EXPECT_EQ(run.status, 1);
}

// A path of printable ASCII as messages quote it: its first 32 bytes.
// The folder of `path`.
std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A path as a message names it: whole, between double quotes (the paths of
// these tests hold no byte to escape).
std::string quoted_path(const std::string& path) { return "\"" + path + "\""; }

TEST(FileOperand, ReadInPlaceOfStandardInput) {
  const prieteni_test::TempFile network;
  {
    std::ofstream file(network.path(), std::ios::binary);
    file << "# a network\n1 2\n2 3\n3 1\n3 4\n";
  }
  const prieteni_test::TempFile batch_network;
  {
    std::ofstream file(batch_network.path(), std::ios::binary);
    file << "4 4 2\n1 2\n2 3\n3 1\n3 4\n";
  }
  const std::string typical = "a) 2 2 3 1 \r\nb) 1 2 3 ";
  const std::string missing = network.path() + ".missing";
  const std::string long_missing =
      folder_of(network.path()) + "/this/is/a/very/long/path/to/a/network/file/that/is/not.txt";
  const std::string folder = network.path().substr(0, network.path().rfind('/'));
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
    std::string err_starts;
    int status;
  } cases[] = {
      {"an edge list", {"--edges", "-k", "2", network.path()}, typical, "", 0},
      {"a batch file", {"-b", batch_network.path()}, typical, "", 0},
      {"a batch file after the options end", {"-b", "--", batch_network.path()}, typical, "", 0},
      {"- is standard input", {"-e", "-k", "2", "-"}, "a) 1 1 \r\nb) NU", "", 0},
      {"a file that is not there",
       {"-b", missing},
       "",
       "\r\nFisierul " + quoted_path(missing) + " nu poate fi deschis: ",
       1},
      {"a folder",
       {"-e", "-k", "1", folder},
       "",
       "\r\nFisierul " + quoted_path(folder) + " nu poate fi deschis: ",
       1},
      {"an empty name: no file, not standard input",
       {"-e", "-k", "1", ""},
       "",
       "\r\nFisierul \"\" nu poate fi deschis: ",
       1},
      {"a long path, named whole",
       {"-e", "-k", "1", long_missing},
       "",
       "\r\nFisierul " + quoted_path(long_missing) + " nu poate fi deschis: ",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard input holds another network: only "-" reads it.
    const Finished run = run_program(c.arguments, "1 2\n");
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err.substr(0, as_written(c.err_starts).size()), as_written(c.err_starts));
    EXPECT_EQ(run.status, c.status);
  }
  if (!program_under_test_is_windows()) {
    // The system's own reason, on Linux in the C locale's words.
    EXPECT_EQ(
        run_program({"-b", missing}, "").err,
        "\r\nFisierul " + quoted_path(missing) +
            " nu poate fi deschis: No such file or directory; nu se scrie niciun raport.\r\n");
    EXPECT_EQ(run_program({"-e", "-k", "1", folder}, "").err,
              "\r\nFisierul " + quoted_path(folder) +
                  " nu poate fi deschis: Is a directory; nu se scrie niciun raport.\r\n");
  }
}

TEST(FileOperand, AFileWhoseSizeIsZeroIsReadToItsEnd) {
  // The files of /proc say they hold nothing, and hold a line: read to the
  // end, as a pipe is, named on the command line or redirected, on any
  // number of threads; the same as the same bytes from a file whose size
  // is true.
  const std::string proc = "/proc/sys/net/ipv4/ip_local_port_range";
  std::ifstream file(proc, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (program_under_test_is_windows() || text.empty()) GTEST_SKIP() << proc << " is a Linux file";
  const std::vector<std::string> options = {"-e", "-k", "1", "--users", "3", "-j", "4"};
  const Finished expected = run_program(options, text);
  EXPECT_EQ(expected.status, 0);
  EXPECT_EQ(expected.out.substr(0, 8), "a) 0 0 0");
  EXPECT_NE(expected.err, "");  // both users lie outside the three
  std::vector<std::string> named = options;
  named.push_back(proc);
  Streams redirected;
  redirected.stdin_path = proc;
  for (const Finished& run : {run_program(named, ""), run_program(options, "", redirected)}) {
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.status, 0);
  }
  // Nor can it be read twice: its size tells nothing of a second reading.
  named.insert(named.begin(), {"--passes", "2"});
  const Finished twice = run_program(named, "");
  EXPECT_EQ(twice.out, "");
  EXPECT_EQ(twice.err,
            "\r\nFisierul " + quoted_path(proc) +
                " nu este un fisier obisnuit, care se poate citi de doua ori (\"--passes 2\"); "
                "dati programului un fisier, sau \"--passes 1\"; nu se scrie niciun raport.\r\n");
  EXPECT_EQ(twice.status, 1);
}

TEST(FileOperand, ReadWithStandardInputClosed) {
  // The file then opens as descriptor 0, where standard input stood.
  const prieteni_test::TempDir folder;
  const std::string path =
      prieteni_test::write_file(folder, "network.txt", "4 4 2\n1 2\n2 3\n3 1\n3 4\n");
  Streams closed;
  closed.close_stdin = true;
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("threads: ") + threads);
    const Finished run = run_program({"-b", "-j", threads, path}, "", closed);
    EXPECT_EQ(run.out, as_written("a) 2 2 3 1 \r\nb) 1 2 3 "));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(EdgeListProgram, FilesAsPublishedWithWarningsAndATable) {
  const std::string input = "% sym unweighted\n0 1 1\n0 2 1\r\n1\t2\t1\n2 2 1\n";
  {
    SCOPED_TRACE("numbered from 1: user 0 and the self pair left out, and said");
    const Finished run = run_program({"-e", "-k", "1"}, input);
    EXPECT_EQ(run.out, as_written("a) 2 2 \r\nb) 1 2 "));
    EXPECT_EQ(run.err,
              as_written("\r\nAtentie: 2 relatii au un utilizator care nu este printre "
                         "utilizatorii de la 1 in sus; ele se numara doar pentru celalalt "
                         "utilizator; prima la linia 2. Utilizatorii numerotati de la 0 se "
                         "numara cu --first-user 0.\r\nAtentie: 1 pereche a unui utilizator "
                         "cu el insusi a fost sarita; linia 5.\r\n"));
    EXPECT_EQ(run.status, 0);
  }
  {
    SCOPED_TRACE("numbered from 0, as a table");
    const Finished run = run_program({"-e", "-k", "2", "--first-user", "0", "--table"}, input);
    // Text mode writes each line feed of the table as CR LF on Windows.
    EXPECT_EQ(run.out, as_written("utilizator\tprieteni\traportul_b\n0\t2\t1\n1\t2\t1\n2\t2\t1\n"));
    EXPECT_EQ(run.status, 0);
  }
  {
    SCOPED_TRACE("--strict");
    const Finished run = run_program({"-e", "-k", "1", "--strict"}, input);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, as_written("\r\nLinia 2, coloana 1: \"0\", utilizatorul din prima coloana, "
                                  "nu este printre utilizatorii de la 1 in sus; nu se scrie "
                                  "niciun raport.\r\n"));
    EXPECT_EQ(run.status, 1);
  }
}

TEST(CommandLine, OptionsAndArguments) {
  const std::string version = "prieteni " PRIETENI_VERSION "\r\n";
  const std::string usage = "Folosire: prieteni\r\n";
  const std::string see_help = "; vezi prieteni --help\r\n";
  const std::string no_file =
      ": dialogul citeste intrarea standard; un fisier se da cu \"--batch\" sau \"--edges\"" +
      see_help;
  const std::string typical = "a) 1 1 \r\nb) 1 2 ";
  const struct {
    std::vector<std::string> arguments;
    std::string out_starts;  // what standard output starts with
    std::string err;
    int status;
  } cases[] = {
      // Help and version, before anything is read.
      {{"--help"}, usage, "", 0},
      {{"-h"}, usage, "", 0},
      {{"--batch", "--help"}, usage, "", 0},
      {{"--edges", "--help"}, usage, "", 0},
      {{"--version", "-h"}, usage, "", 0},
      {{"--version"}, version, "", 0},
      {{"-b", "--version"}, version, "", 0},
      // Runs: the input is "2 1 1 1 2\n".
      {{"-b", "-b", "--"}, typical, "", 0},
      {{"--"}, kHead + prieteni_test::relation_prompts(1) + typical, "", 0},
      {{"-b", "-"}, typical, "", 0},
      // As an edge list: one line, the pair (2, 1), and three more columns.
      {{"-e", "-k", "1"}, typical, "", 0},
      {{"--edges", "--min-friends=3", "--users", "3"}, "a) 1 1 0 \r\nb) NU", "", 0},
      {{"-e", "-k", "+0", "--first-user", "0"}, "a) 0 1 1 \r\nb) 0 1 2 ", "", 0},
      {{"-e", "-k", "-1", "--table"},
       "utilizator\tprieteni\traportul_b\n1\t1\t1\n2\t1\t1\n",
       "",
       0},
      {{"-b", "-j", "3", "--quiet"}, typical, "", 0},
      {{"-bq", "-j4"}, "", "prieteni: optiune necunoscuta \"-bq\"" + see_help, 2},
      {{"-e", "-k1", "-j4"}, typical, "", 0},
      {{"-e", "-k-1", "-j0"},
       "",
       "prieteni: optiunea \"-j\" ia un numar de la 1 in sus, nu \"0\"" + see_help,
       2},
      {{"-e", "-k", "1", "--threads=1", "-q"}, typical, "", 0},
      {{"-b", "--first-user=0", "--strict"},
       "",
       "\r\nLinia 1, coloana 9: \"2\", raspunsul pentru al doilea utilizator al relatiei 1, nu "
       "este printre utilizatorii de la 0 la 1; nu se scrie niciun raport.\r\n",
       1},
      // Wrong command lines: status 2, and nothing is read.
      {{"--bach"}, "", "prieteni: optiune necunoscuta \"--bach\"" + see_help, 2},
      {{"-bh"}, "", "prieteni: optiune necunoscuta \"-bh\"" + see_help, 2},
      {{"--batch=1"}, "", "prieteni: optiune necunoscuta \"--batch=1\"" + see_help, 2},
      {{"--help", "-x"}, "", "prieteni: optiune necunoscuta \"-x\"" + see_help, 2},
      {{"retea.txt"}, "", "prieteni: argument neasteptat \"retea.txt\"" + no_file, 2},
      {{"-"}, "", "prieteni: argument neasteptat \"-\"" + no_file, 2},
      {{"--", "--help"}, "", "prieteni: argument neasteptat \"--help\"" + no_file, 2},
      {{"--", "--version"}, "", "prieteni: argument neasteptat \"--version\"" + no_file, 2},
      {{"-b", "a.txt", "b.txt"},
       "",
       "prieteni: argument neasteptat \"b.txt\": se citeste un singur fisier" + see_help,
       2},
      {{"-b", "-e"}, "", "prieteni: \"--batch\" si \"--edges\" nu merg impreuna" + see_help, 2},
      {{"-e"}, "", "prieteni: \"--edges\" cere numarul minim de prieteni: -k K" + see_help, 2},
      {{"-e", "-k"}, "", "prieteni: optiunea \"-k\" cere o valoare" + see_help, 2},
      {{"-e", "-k", "doi"},
       "",
       "prieteni: valoarea \"doi\" a optiunii \"-k\" nu este un numar intreg intre -2147483648 "
       "si 2147483647" +
           see_help,
       2},
      {{"-e", "--min-friends=2147483648"},
       "",
       "prieteni: valoarea \"2147483648\" a optiunii \"--min-friends\" nu este un numar intreg "
       "intre -2147483648 si 2147483647" +
           see_help,
       2},
      {{"-e", "-k", "1", "--first-user", "2"},
       "",
       "prieteni: optiunea \"--first-user\" ia valoarea 0 sau 1, nu \"2\"" + see_help,
       2},
      {{"-b", "-k", "1"}, "", "prieteni: optiunea \"-k\" merge doar cu \"--edges\"" + see_help, 2},
      {{"-b", "--users", "4"},
       "",
       "prieteni: optiunea \"--users\" merge doar cu \"--edges\"" + see_help,
       2},
      {{"--table"},
       "",
       "prieteni: optiunea \"--table\" merge doar cu \"--batch\" sau \"--edges\"" + see_help,
       2},
      {{"--strict", "--first-user", "0"},
       "",
       "prieteni: optiunea \"--strict\" merge doar cu \"--batch\" sau \"--edges\"" + see_help,
       2},
      {{"-b", "-j", "0"},
       "",
       "prieteni: optiunea \"-j\" ia un numar de la 1 in sus, nu \"0\"" + see_help,
       2},
      {{"-e", "-k", "1", "--threads", "-2"},
       "",
       "prieteni: optiunea \"--threads\" ia un numar de la 1 in sus, nu \"-2\"" + see_help,
       2},
      {{"-b", "-j"}, "", "prieteni: optiunea \"-j\" cere o valoare" + see_help, 2},
      {{"-j", "2"},
       "",
       "prieteni: optiunea \"-j\" merge doar cu \"--batch\" sau \"--edges\"" + see_help,
       2},
      {{"--quiet"},
       "",
       "prieteni: optiunea \"--quiet\" merge doar cu \"--batch\" sau \"--edges\"" + see_help,
       2},
      // Bytes outside ASCII are left out: Windows hands a program its
      // arguments in its own code page.
      {{"x\ty\x7f" + std::string(40, 'z')},
       "",
       "prieteni: argument neasteptat \"x\\x09y\\x7f" + std::string(28, 'z') + "\"..." + no_file,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Finished run = run_program(c.arguments, "2 1 1 1 2\n");
    EXPECT_EQ(run.out.substr(0, as_written(c.out_starts).size()), as_written(c.out_starts));
    if (c.out_starts.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, as_written(c.err));
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(CommandLine, HelpAndVersionAreWhole) {
  const Finished help = run_program({"--help"}, "");
  // Every line within 80 columns, each ended by the program's line break,
  // and the options named.
  const std::string text = help.out;
  EXPECT_EQ(text.substr(text.size() - as_written("\r\n").size()), as_written("\r\n"));
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(as_written("\r\n"), start)) != std::string::npos;
       start = end + as_written("\r\n").size()) {
    EXPECT_LE(end - start, 80U) << text.substr(start, end - start);
  }
  EXPECT_EQ(start, text.size());
  for (const char* option : {"--batch", "--help", "--version", "--threads", "--quiet", "Ctrl-D"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  const Finished version = run_program({"--version"}, "");
  const std::string licence =
      as_written("prieteni " PRIETENI_VERSION
                 "\r\n"
                 "Copyright (c) 2026 The prieteni developers\r\n"
                 "Licenta MIT: programul poate fi folosit, schimbat si dat mai departe\r\n"
                 "liber; nu are nicio garantie.\r\n");
  EXPECT_EQ(version.out.substr(0, licence.size()), licence);
  // Then the compressed formats this build reads, or that it reads none;
  // then whether it reads archives: where libarchive can be loaded, not on
  // Windows.
  const std::string formats = version.out.substr(licence.size());
  const std::size_t line_end = formats.find('\n');
  ASSERT_NE(line_end, std::string::npos) << formats;
  const std::string compressed = formats.substr(0, line_end + 1);
  const std::string archives = formats.substr(line_end + 1);
  const std::string some = "Citeste fisiere comprimate cu ";
  EXPECT_TRUE(compressed == as_written("Nu citeste fisiere comprimate.\r\n") ||
              compressed.compare(0, some.size(), some) == 0)
      << formats;
  const std::string read = as_written("Citeste arhive tar si zip, prin libarchive.\r\n");
  const std::string not_read = as_written("Nu citeste arhive tar si zip.\r\n");
  if (prieteni_test::program_under_test().windows) {
    EXPECT_EQ(archives, not_read);
  } else {
    EXPECT_TRUE(archives == read || archives == not_read) << archives;
  }
}

TEST(CommandLine, HelpThatCannotBeWrittenIsAFailedWrite) {
  Streams full;
  full.stdout_path = "/dev/full";
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const Finished run = run_program({option}, "", full);
    EXPECT_EQ(run.err, as_written(kOutputFailed));
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
