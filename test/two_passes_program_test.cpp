// The built program reading a file twice: the same bytes, warnings and
// refusals as reading it once, on any number of threads, compressed or
// not; chosen when the relations do not fit the memory at hand; refused
// for an input that cannot be read twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compress.h"
#include "model.h"
#include "program_runner.h"
#include "same_bytes.h"
#include "texts.h"

namespace {

using prieteni::Format;
using prieteni_test::as_written;
using prieteni_test::Finished;
using prieteni_test::Limits;
using prieteni_test::run_program;
using prieteni_test::same_bytes;
using prieteni_test::without_time;
using prieteni_test::write_file;

bool windows() { return prieteni_test::program_under_test().windows; }

// The summary's line that says how many times the input was read.
std::string readings_line(int readings) {
  return as_written("  citiri ale intrarii: " + std::to_string(readings) + "\r\n");
}

// A network of some 300000 relations, more than a block of the relations
// sent at a time, with every kind of line an edge list may hold.
std::string large_edge_list() {
  std::string text = "# from a collection\nsource,target\n";
  unsigned seed = 7;
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245U + 12345U;
    const unsigned a = seed >> 16 & 4095U;
    seed = seed * 1103515245U + 12345U;
    const unsigned b = seed >> 16 & 4095U;
    text += std::to_string(a) + "," + std::to_string(b) + (i % 7 == 0 ? ",0.5\n" : "\n");
  }
  return text;
}

// The same among 3000000 users: stored as grouped ends when read once.
std::string wide_edge_list() {
  std::string text;
  unsigned seed = 11;
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245U + 12345U;
    const unsigned a = (seed >> 8) % 3000000U + 1;
    seed = seed * 1103515245U + 12345U;
    const unsigned b = (seed >> 8) % 3000000U + 1;
    text += std::to_string(a) + " " + std::to_string(b) + "\n";
  }
  return text + "3000000 1\n";
}

// The model's options for the program's `arguments`.
prieteni_test::ModelOptions modelled(const std::vector<std::string>& arguments) {
  prieteni_test::ModelOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const auto value = [&] { return std::stoll(arguments.at(++i)); };
    if (a == "-b") options.batch = true;
    if (a == "-e") options.edges = true;
    if (a == "-k") options.k = value();
    if (a == "--users") options.users = value();
    if (a == "--first-user") options.first_user = value();
    if (a == "--strict") options.strict = true;
    if (a == "--table") options.table = true;
  }
  return options;
}

TEST(TwoPassesProgram, TheSameBytesWarningsAndRefusalsAsOnePass) {
  if (windows()) GTEST_SKIP() << "a file is read twice on Linux and macOS alone";
  const prieteni_test::TempDir folder;
  const std::string large = large_edge_list();
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> options;
  } cases[] = {
      {"the typical network", "4 4 2\n1 2\n2 3\n3 1\n3 4\n", {"-b"}},
      {"users outside, from 0",
       "5 6 1\n0 1\n1 2\n2 7\n-1 3\n3 4\n4 0\n",
       {"-b", "--first-user", "0"}},
      {"users outside, from 1", "5 6 1\n0 1\n1 2\n2 7\n-1 3\n3 4\n4 0\n", {"-b", "--summary"}},
      {"k of 0", "3 2 0\n1 2\n2 3\n", {"-b", "--table"}},
      {"a self pair refused", "3 2 1\n1 2\n2 2\n", {"-b"}},
      {"more after the last answer", "3 1 1\n1 2\n3\n", {"-b"}},
      {"an early end", "3 3 1\n1 2\n", {"-b"}},
      {"strict, outside", "3 2 1\n1 2\n2 4\n", {"-b", "--strict"}},
      {"an edge list as shipped", "% c\nfrom to\n1 2 9\n2 2\n\n3 1\n0 3\n", {"-e", "-k", "1"}},
      {"fewer users given", "1 2\n2 3\n3 4\n4 5\n", {"-e", "-k", "1", "--users", "3", "--summary"}},
      {"Matrix Market",
       "%%MatrixMarket matrix coordinate pattern symmetric\n5 5 3\n2 1\n3 1\n5 4\n",
       {"-e", "-k", "1"}},
      {"a line refused", "1 2\n2 x\n", {"-e", "-k", "1"}},
      {"a large edge list", large, {"-e", "-k", "40", "--first-user", "0", "--summary"}},
      {"a large edge list, a table", large, {"-e", "-k", "5", "--table"}},
      {"a widely numbered edge list", wide_edge_list(), {"-e", "-k", "1", "--summary"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = write_file(folder, "network.txt", c.text);
    std::vector<std::string> once = c.options;
    once.insert(once.end(), {"--passes", "1", "-j", "1", plain});
    const Finished want = run_program(once, "");
    EXPECT_EQ(want.signal, 0);
    // Read once, as the model, written apart, has it.
    const prieteni_test::ModelOptions model_options = modelled(c.options);
    const prieteni_test::Expected model = prieteni_test::model(c.text, 4000000, model_options);
    EXPECT_TRUE(same_bytes(want.out, as_written(model.out)));
    EXPECT_EQ(want.status, model.status);
    const bool summary =
        std::find(c.options.begin(), c.options.end(), "--summary") != c.options.end();
    if (!summary) {
      EXPECT_EQ(want.err, as_written(model.err));
    }
    // Read twice where report b needs the second reading: k >= 1.
    std::string err = without_time(want.err);
    const bool k_of_0 = std::string(c.name) == "k of 0";
    if (want.status == 0 && !k_of_0) {
      const std::size_t at = err.find(readings_line(1));
      if (at != std::string::npos) err.replace(at, readings_line(1).size(), readings_line(2));
    }
    std::vector<std::string> files = {plain};
    const std::string packed = prieteni_test::compressed(c.text, Format::kGzip);
    if (!packed.empty()) files.push_back(write_file(folder, "network.txt.gz", packed));
    for (const std::string& file : files) {
      for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(file + " on " + threads + " threads");
        std::vector<std::string> twice = c.options;
        twice.insert(twice.end(), {"--passes", "2", "-j", threads, file});
        const Finished run = run_program(twice, "");
        EXPECT_TRUE(same_bytes(run.out, want.out));
        EXPECT_EQ(without_time(run.err), err);
        EXPECT_EQ(run.status, want.status);
      }
    }
  }
}

TEST(TwoPassesProgram, ChosenWhenTheRelationsDoNotFitTheMemory) {
  if (!prieteni_test::peak_memory_measured())
    GTEST_SKIP() << "address-space limits are set on the Linux build alone, without sanitizers";
  // 2000000 relations, 16 MB to hold, with 12 MB to spare: read once, they
  // do not fit; read twice, 8 bytes a user do.
  std::string pairs;
  for (int h = 0; h < 2000000; ++h) pairs += "1 2\n";
  const prieteni_test::TempDir folder;
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {"batch mode", "3 2000000 1\n" + pairs, {"-b"}, "a) 2000000 2000000 0 \r\nb) 1 2 "},
      {"an edge list", pairs, {"-e", "-k", "1"}, "a) 2000000 2000000 \r\nb) 1 2 "},
  };
  const Limits limited{prieteni_test::bisect_start_kib() + 12L * 1024, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_file(folder, "network.txt", c.text);
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string("threads: ") + threads);
      std::vector<std::string> once = c.options;
      once.insert(once.end(), {"--passes", "1", "-j", threads, path});
      const Finished one = run_program(once, "", {}, 60, limited);
      EXPECT_EQ(one.out, "");
      EXPECT_EQ(one.err, prieteni_test::kOutOfMemory);
      EXPECT_EQ(one.status, 1);

      std::vector<std::string> chosen = c.options;
      chosen.insert(chosen.end(), {"--summary", "-j", threads, path});
      const Finished two = run_program(chosen, "", {}, 60, limited);
      EXPECT_EQ(two.out, c.out);
      EXPECT_NE(two.err.find(readings_line(2)), std::string::npos) << two.err;
      EXPECT_EQ(two.status, 0);
      // With memory enough, once: 60 MiB to spare hold the 34 MB that
      // reading once takes at its peak, but not twice that.
      const Limits enough{prieteni_test::bisect_start_kib() + 60L * 1024, 0, 0};
      const Finished fits = run_program(chosen, "", {}, 60, enough);
      EXPECT_EQ(fits.out, c.out);
      EXPECT_NE(fits.err.find(readings_line(1)), std::string::npos) << fits.err;
      EXPECT_EQ(fits.status, 0);
    }
    // Between the two, whatever the memory, the reports: read once where
    // that fits, else twice; never memory that runs out.
    for (long spare_mib = 12; spare_mib <= 60; spare_mib += 4) {
      SCOPED_TRACE("MiB to spare: " + std::to_string(spare_mib));
      std::vector<std::string> chosen = c.options;
      chosen.insert(chosen.end(), {"-j", "1", path});
      const Finished run = run_program(
          chosen, "", {}, 60, Limits{prieteni_test::bisect_start_kib() + spare_mib * 1024, 0, 0});
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
}

TEST(TwoPassesProgram, OnlyAFileIsReadTwice) {
  if (windows()) GTEST_SKIP() << "a file is read twice on Linux and macOS alone";
  const std::string refused = as_written(
      "\r\nIntrarea standard nu este un fisier obisnuit, care se poate citi de doua ori "
      "(\"--passes 2\"); dati programului un fisier, sau \"--passes 1\"; nu se scrie niciun "
      "raport.\r\n");
  const Finished piped =
      prieteni_test::run_shell(R"(printf '3 1 1\n1 2\n' | "$0" -b --passes 2)",
                               prieteni_test::program_under_test().path, "/dev/null");
  EXPECT_EQ(piped.out, "");
  EXPECT_EQ(piped.err, refused);
  EXPECT_EQ(piped.status, 1);
  // A file redirected to standard input is one; so are a file shorter
  // than the bytes that tell its format, and an empty one.
  const Finished redirected = run_program({"-b", "--passes", "2"}, "3 1 1\n1 2\n");
  EXPECT_EQ(redirected.out, "a) 1 1 0 \r\nb) 1 2 ");
  EXPECT_EQ(redirected.status, 0);
  const Finished short_file = run_program({"-b", "--passes", "2"}, "2 0 1");
  EXPECT_EQ(short_file.out, "a) 0 0 \r\nb) NU");
  EXPECT_EQ(short_file.status, 0);
  const Finished empty = run_program({"-e", "-k", "1", "--passes", "2"}, "");
  EXPECT_EQ(empty.out, "a) \r\nb) NU");
  EXPECT_EQ(empty.status, 0);
}

}  // namespace
