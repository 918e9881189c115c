// Reading a file in parts on several threads: at every place a file can be
// cut, the same network and the same notes as reading it whole, or nothing
// where reading it whole must name a place.
#include "file_parts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "output.h"
#include "reports.h"
#include "same_bytes.h"

namespace {

using prieteni::Findings;
using prieteni::Mode;
using prieteni::Options;

// A file holding `text` after `before`, open for reading; the reading
// starts after `before`, as standard input does after a program before
// this one read that much of it. Removed when it goes.
class File {
 public:
  File(const std::string& before, const std::string& text) {
    char name[] = "/tmp/prieteni-parts-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    path_ = name;
    // Held at once, closed and removed by the destructor whatever follows.
    file_ = {fd, static_cast<std::int64_t>(before.size()),
             static_cast<std::int64_t>(before.size() + text.size())};
    const std::string all = before + text;
    written_ = write(fd, all.data(), all.size()) == static_cast<ssize_t>(all.size());
    // The descriptor is file_'s, which cppcheck does not follow.
    // cppcheck-suppress resourceLeak
  }
  ~File() {
    close(file_.descriptor);
    std::remove(path_.c_str());
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  const prieteni::RegularFile& file() const { return file_; }
  bool written() const { return written_; }

 private:
  std::string path_;
  prieteni::RegularFile file_;
  bool written_ = false;
};

// The reports, as a run on one thread writes them on standard output.
std::string reports_read_whole(const std::string& text, const Options& options) {
  std::istringstream in(text);
  std::ostringstream out;
  std::ostringstream err;
  prieteni::run(in, out, err, options);
  return out.str();
}

std::string reports_of(prieteni::Network net, const Options& options) {
  const prieteni::Tally counted = prieteni::tally(std::move(net));
  std::ostringstream text;
  prieteni::Output out(text);
  prieteni::write_report_a(counted, out);
  prieteni::write_report_b(counted, out, options.first_user);
  out.flush();
  return text.str();
}

// Every set of at most two cuts of `text` after `skipped` bytes: just after
// each line feed but the last byte.
std::vector<std::vector<std::int64_t>> every_cut(const std::string& text, std::int64_t skipped) {
  std::vector<std::int64_t> places;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\n') places.push_back(skipped + static_cast<std::int64_t>(i) + 1);
  }
  std::vector<std::vector<std::int64_t>> cuts = {{}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    cuts.push_back({places[i]});
    for (std::size_t j = i + 1; j < places.size(); ++j) cuts.push_back({places[i], places[j]});
  }
  return cuts;
}

struct Notes {
  std::int64_t outside = 0;
  std::int64_t outside_line = 0;
  std::int64_t self_pairs = 0;
  std::int64_t self_pairs_line = 0;
  bool zero_outside = false;
};

Options batch() {
  Options options;
  options.mode = Mode::kBatch;
  return options;
}
Options batch_from_zero() {
  Options options = batch();
  options.first_user = 0;
  return options;
}
Options batch_strict() {
  Options options = batch();
  options.strict = true;
  return options;
}
Options edges(std::optional<std::int32_t> users = std::nullopt) {
  Options options;
  options.mode = Mode::kEdges;
  options.k = 1;
  options.users = users;
  return options;
}

TEST(FileParts, EveryCutReadsTheNetworkAndItsNotesAsAWholeReading) {
  const struct {
    const char* name;
    Options options;
    std::string text;
    Notes notes;
  } cases[] = {
      {"a relation a line", batch(), "5 6 1\n1 2\n2 3\n3 4\n4 5\n5 1\n1 3\n", {}},
      {"relations across lines", batch(), "5 6 1 1\n2 2 3 3\n4\n4 5\n5\n1 1 3\n", {}},
      {"blank lines, CR LF, no line feed at the end",
       batch(),
       "5\r\n6\r\n1\r\n\r\n1 2\r\n  2 3\n\n3 4\n4 5\n5 1\n1 3",
       {}},
      {"ends outside the users", batch(), "4 4 1\n1 2\n2 7\n0 3\n3 4\n", {2, 3, 0, 0, true}},
      {"an end outside across a cut", batch(), "4 3 1\n1\n2 2\n9 3 4\n", {1, 4, 0, 0, false}},
      {"users from 0", batch_from_zero(), "4 3 1\n0 1\n1 4\n2 3\n", {1, 3, 0, 0, false}},
      {"an edge list", edges(), "# c\n1 2\n2 3 0.5\n\n3 3\n% c\n3 1\r\n4 1\n", {0, 0, 1, 5, false}},
      {"an edge list of given users", edges(3), "1 2\n2 3\n3 4\n4 1\n0 1\n", {3, 3, 0, 0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = reports_read_whole(c.text, c.options);
    ASSERT_FALSE(expected.empty());
    for (const std::string before : {"", "1 2 3\n"}) {
      const File file(before, c.text);
      ASSERT_TRUE(file.written());
      const auto skipped = static_cast<std::int64_t>(before.size());
      for (const std::vector<std::int64_t>& cuts : every_cut(c.text, skipped)) {
        SCOPED_TRACE(::testing::PrintToString(cuts) + " after " + std::to_string(skipped));
        Findings found;
        found.users.first = c.options.first_user;
        std::optional<prieteni::Network> net =
            prieteni::read_in_parts(file.file(), c.options, cuts, found, nullptr);
        ASSERT_TRUE(net.has_value());
        EXPECT_TRUE(prieteni_test::same_bytes(reports_of(std::move(*net), c.options), expected));
        EXPECT_EQ(found.outside.count, c.notes.outside);
        EXPECT_EQ(found.outside.first_line, c.notes.outside_line);
        EXPECT_EQ(found.self_pairs.count, c.notes.self_pairs);
        EXPECT_EQ(found.self_pairs.first_line, c.notes.self_pairs_line);
        EXPECT_EQ(found.zero_outside, c.notes.zero_outside);
      }
    }
  }
}

TEST(FileParts, WhatMustBeNamedByItsPlaceIsLeftToAWholeReading) {
  const struct {
    const char* name;
    Options options;
    std::string text;
  } cases[] = {
      {"a user paired with himself", batch(), "4 3 1\n1 2\n3 3\n2 4\n"},
      {"one paired with himself across a cut", batch(), "4 3 1\n1 2 3\n3 2 4\n"},
      {"an answer that is no number", batch(), "4 3 1\n1 2\n3 x\n2 4\n"},
      {"fewer relations than announced", batch(), "4 3 1\n1 2\n2 3\n"},
      {"an answer left over", batch(), "4 2 1\n1 2\n3 4\n1\n"},
      {"more relations than announced", batch(), "4 2 1\n1 2\n3 4\n1 3\n"},
      {"--strict and an end outside", batch_strict(), "4 2 1\n1 2\n3 9\n"},
      {"a header that is no number", batch(), "4 x 1\n1 2\n"},
      {"users far apart, kept as grouped ends", batch(), "30000000 2 1\n1 2\n2 3\n"},
      {"an edge-list line of one number", edges(), "1 2\n3\n2 3\n"},
      {"an edge-list user that is no number", edges(), "1 2\n3 y\n2 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const File file("", c.text);
    ASSERT_TRUE(file.written());
    for (const std::vector<std::int64_t>& cuts : every_cut(c.text, 0)) {
      SCOPED_TRACE(::testing::PrintToString(cuts));
      Findings found;
      EXPECT_FALSE(prieteni::read_in_parts(file.file(), c.options, cuts, found, nullptr));
      // Nothing noted: the whole reading notes it all.
      EXPECT_EQ(found.outside.count, 0);
    }
  }
}

TEST(FileParts, TheFuzzCorpusReadsAlikeInParts) {
  // Every input of the fuzz corpus as a batch file and as an edge list, cut
  // after the line feeds at a third and two thirds of it, and after every
  // line feed of the small ones: a network read in parts gives the reports
  // of a reading whole, which must then have succeeded. Networks of over
  // 100000 users are not written out.
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(PRIETENI_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(inputs.size(), 100U);
  int read_in_parts = 0;
  for (const std::string& input : inputs) {
    std::vector<std::int64_t> feeds;
    for (std::size_t i = 0; i + 1 < input.size(); ++i) {
      if (input[i] == '\n') feeds.push_back(static_cast<std::int64_t>(i) + 1);
    }
    std::vector<std::vector<std::int64_t>> cuts = {{}};
    if (feeds.size() <= 12) {
      cuts = every_cut(input, 0);
    } else {
      cuts.push_back({feeds[feeds.size() / 3], feeds[feeds.size() * 2 / 3]});
    }
    const File file("", input);
    ASSERT_TRUE(file.written());
    for (const Options& options : {batch(), edges()}) {
      for (const std::vector<std::int64_t>& cut : cuts) {
        SCOPED_TRACE(::testing::PrintToString(input) + " cut at " + ::testing::PrintToString(cut));
        Findings found;
        std::optional<prieteni::Network> net =
            prieteni::read_in_parts(file.file(), options, cut, found, nullptr);
        if (!net || net->n() > 100000) continue;
        ++read_in_parts;
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(prieteni::run(in, out, err, options), 0);
        EXPECT_TRUE(prieteni_test::same_bytes(reports_of(std::move(*net), options), out.str()));
      }
    }
  }
  // Enough of them to mean something.
  EXPECT_GT(read_in_parts, 200);
}

TEST(FileParts, CutsFallJustAfterLineFeedsInEqualShares) {
  // 2 MiB of lines of 16 bytes, and a last line without a line feed.
  std::string text;
  while (text.size() < (std::size_t{2} << 20)) text += "123456 7654321 \n";
  text += "1 2";
  const File file("", text);
  ASSERT_TRUE(file.written());
  const std::vector<std::int64_t> cuts = prieteni::cuts_for(file.file(), 4);
  ASSERT_EQ(cuts.size(), 3U);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    EXPECT_EQ(text[static_cast<std::size_t>(cuts[i]) - 1], '\n');
    const auto share = static_cast<std::int64_t>(text.size() * (i + 1) / 4);
    EXPECT_GE(cuts[i], share);
    EXPECT_LE(cuts[i], share + 16);
  }
  // A part holds kSmallestPart bytes at least; a line longer than a part
  // is not cut.
  EXPECT_EQ(prieteni::cuts_for(file.file(), 1000).size(),
            text.size() / prieteni::kSmallestPart - 1);
  const File one_line("", std::string(std::size_t{1} << 20, ' ') + "1 2\n");
  EXPECT_TRUE(prieteni::cuts_for(one_line.file(), 4).empty());
}

}  // namespace
