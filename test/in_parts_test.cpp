// Reading a file in parts on several threads: at every place a file can be
// cut, the same network and the same notes as reading it whole, or nothing
// where reading it whole must name a place.
#include "reading/in_parts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "compress.h"
#include "counting/destination.h"
#include "decompressing/archive.h"
#include "reading/cuts.h"
#include "reading/dialogue_and_batch.h"
#include "reading/edge_list.h"
#include "reading/reading.h"
#include "run/messages.h"
#include "runner.h"
#include "same_bytes.h"
#include "storage/thread_shares.h"

namespace {

using prieteni::Findings;
using prieteni::Mode;
using prieteni::Options;
using prieteni_test::in_mode;
using prieteni_test::run_on;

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
  return run_on(text, options).out;
}

// The network of `file` read in parts, cut at `cuts`; nothing where the
// parts give way.
std::optional<prieteni::Reading> in_parts(const prieteni::RegularFile& file, const Options& options,
                                          const std::vector<std::int64_t>& cuts) {
  return prieteni::read_in_parts(file, options, cuts, nullptr, SIZE_MAX);
}

// What reading `text` whole, on one thread, notes.
Findings found_whole(const std::string& text, const Options& options) {
  std::istringstream in(text);
  prieteni::TokenReader reader(in);
  prieteni::Destination relations;
  return options.mode == Mode::kEdges
             ? prieteni::read_edge_list(reader, options, relations, nullptr).found
             : prieteni::read_answers(reader, nullptr, options, relations).found;
}

std::string reports_of(prieteni::Network net, const Options& options) {
  return prieteni_test::reports_of(std::move(net), options.first_user);
}

// Every set of at most two cuts of `text` after `skipped` bytes: just after
// each line end but the last byte: a line feed, or a carriage return that
// no line feed follows.
std::vector<std::vector<std::int64_t>> every_cut(const std::string& text, std::int64_t skipped) {
  std::vector<std::int64_t> places;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) {
      places.push_back(skipped + static_cast<std::int64_t>(i) + 1);
    }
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

Options batch() { return in_mode(Mode::kBatch); }
Options batch_from_zero() { return prieteni_test::from_zero(batch()); }
Options batch_strict() { return prieteni_test::strict(batch()); }
Options edges(std::optional<std::int32_t> users = std::nullopt) {
  return prieteni_test::edges(1, users);
}
Options distinct(Options options) {
  options.distinct = true;
  return options;
}

TEST(InParts, EveryCutReadsTheNetworkAndItsNotesAsAWholeReading) {
  Options named = edges();
  named.columns = {0, 0};
  named.column_names = {"source", "target"};
  const struct {
    const char* name;
    Options options;
    std::string text;
    Notes notes;
    // A first part shorter than this is left to a reading whole: a Matrix
    // Market banner without its size line.
    std::size_t first_part_at_least = 0;
  } cases[] = {
      {"a relation a line", batch(), "5 6 1\n1 2\n2 3\n3 4\n4 5\n5 1\n1 3\n", {}},
      {"relations across lines", batch(), "5 6 1 1\n2 2 3 3\n4\n4 5\n5\n1 1 3\n", {}},
      {"blank lines, CR LF, no line feed at the end",
       batch(),
       "5\r\n6\r\n1\r\n\r\n1 2\r\n  2 3\n\n3 4\n4 5\n5 1\n1 3",
       {}},
      {"ends outside the users", batch(), "4 4 1\n1 2\n2 7\n0 3\n3 4\n", {2, 3, 0, 0, true}},
      {"both ends outside", batch(), "4 4 1\n1 2\n9 7\n0 -3\n3 4\n", {2, 3, 0, 0, true}},
      {"an end outside across a cut", batch(), "4 3 1\n1\n2 2\n9 3 4\n", {1, 4, 0, 0, false}},
      {"users from 0", batch_from_zero(), "4 3 1\n0 1\n1 4\n2 3\n", {1, 3, 0, 0, false}},
      {"users far apart, kept as grouped ends",
       batch(),
       "2000000 4 2\n1 2\n2 2000000\n2000000 1\n3 2000001\n",
       {1, 5, 0, 0, false}},
      {"an edge list", edges(), "# c\n1 2\n2 3 0.5\n\n3 3\n% c\n3 1\r\n4 1\n", {0, 0, 1, 5, false}},
      {"an edge list of carriage returns alone",
       edges(),
       "# c\r1 2\r2 3 0.5\r\r3 3\r\n% c\r3 1\r4 1",
       {0, 0, 1, 5, false}},
      {"a batch file of carriage returns alone",
       batch(),
       "4 4 1\r1 2\r2 7\r\r3 4\r4 1\r",
       {1, 3, 0, 0, false}},
      {"an edge list of given users", edges(3), "1 2\n2 3\n3 4\n4 1\n0 1\n", {3, 3, 0, 0, true}},
      {"CSV, a byte-order mark and column names",
       edges(),
       "\xef\xbb\xbf"
       "from;to\n1;2\n2,3,0.5\n\n3;1\n",
       {}},
      {"a Matrix Market file",
       edges(),
       "%%MatrixMarket matrix coordinate real symmetric\n% c\n5 5 4\n2 1 1.5\n3 1 2\n3 3 1\n"
       "4 2 1\n",
       {0, 0, 1, 6, false},
       58},
      {"columns named by the header line, which the other parts do not see",
       named,
       "idx,target,source\n0,1,2\n1,2,3\n2,3,3\n3,3,1\n",
       {0, 0, 1, 4, false}},
      {"both directions, --distinct", distinct(edges()), "1 2\n2 1\n2 3\n3 2\n1 2\n4 5\n", {}},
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
        std::optional<prieteni::Reading> reading = in_parts(file.file(), c.options, cuts);
        if (!cuts.empty() && static_cast<std::size_t>(cuts[0] - skipped) < c.first_part_at_least) {
          EXPECT_FALSE(reading);
          continue;
        }
        ASSERT_TRUE(reading && reading->net);
        const Findings& found = reading->found;
        EXPECT_TRUE(
            prieteni_test::same_bytes(reports_of(std::move(*reading->net), c.options), expected));
        EXPECT_EQ(found.outside.count, c.notes.outside);
        EXPECT_EQ(found.outside.first_line, c.notes.outside_line);
        EXPECT_EQ(found.self_pairs.count, c.notes.self_pairs);
        EXPECT_EQ(found.self_pairs.first_line, c.notes.self_pairs_line);
        EXPECT_EQ(found.zero_outside, c.notes.zero_outside);
        EXPECT_EQ(found.both_outside, found_whole(c.text, c.options).both_outside);
        // Every note a whole reading writes: column names, Matrix Market
        // entries, repeats.
        const std::string said = prieteni::warnings(found, c.options);
        EXPECT_EQ(said.empty() ? said : "\r\n" + said, run_on(c.text, c.options).err);
      }
    }
  }
}

TEST(InParts, WhatMustBeNamedByItsPlaceIsLeftToAWholeReading) {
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
      {"an edge-list line of one number", edges(), "1 2\n3\n2 3\n"},
      {"an edge-list user that is no number", edges(), "1 2\n3 y\n2 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const File file("", c.text);
    ASSERT_TRUE(file.written());
    for (const std::vector<std::int64_t>& cuts : every_cut(c.text, 0)) {
      SCOPED_TRACE(::testing::PrintToString(cuts));
      EXPECT_FALSE(in_parts(file.file(), c.options, cuts));
    }
  }
}

TEST(InParts, TheFuzzCorpusReadsAlikeInParts) {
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
        std::optional<prieteni::Reading> reading = in_parts(file.file(), options, cut);
        if (!reading || reading->net->n() > 100000) continue;
        ++read_in_parts;
        const prieteni_test::Outcome whole = run_on(input, options);
        EXPECT_EQ(whole.status, 0);
        EXPECT_TRUE(
            prieteni_test::same_bytes(reports_of(std::move(*reading->net), options), whole.out));
      }
    }
  }
  // Enough of them to mean something.
  EXPECT_GT(read_in_parts, 200);
}

TEST(InParts, CutsFallJustAfterLineFeedsInEqualShares) {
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
  // Lines ended by a carriage return alone are cut after it; a CR LF is
  // never cut between its two bytes, wherever they fall.
  std::string returns;
  while (returns.size() < (std::size_t{2} << 20)) returns += "123456 7654321 \r";
  const File macintosh("", returns);
  for (const std::int64_t cut : prieteni::cuts_for(macintosh.file(), 4)) {
    EXPECT_EQ(returns[static_cast<std::size_t>(cut) - 1], '\r');
  }
  EXPECT_EQ(prieteni::cuts_for(macintosh.file(), 4).size(), 3U);
  std::string windows;
  while (windows.size() < (std::size_t{2} << 20)) windows += "12345 7654321 \r\n";
  const File crlf("", windows);
  for (const std::int64_t cut : prieteni::cuts_for(crlf.file(), 7)) {
    EXPECT_EQ(windows[static_cast<std::size_t>(cut) - 1], '\n');
  }
  // The return the last byte of a block searched, its line feed the first
  // of the next: the cut after the line feed.
  const std::size_t half = std::size_t{1} << 19;
  std::string across;
  while (across.size() < half) across += "1 2\n";
  across += std::string(prieteni::FileRange::kBufferSize - 1, ' ') + "\r\n";
  while (across.size() < 2 * half) across += "1 2\n";
  const File split("", across);
  EXPECT_EQ(prieteni::cuts_for(split.file(), 2),
            std::vector<std::int64_t>{
                static_cast<std::int64_t>(half + prieteni::FileRange::kBufferSize + 1)});
}

TEST(InParts, ThroughTheRunAFileInPartsOrItsFallBackWritesWhatOneThreadDoes) {
  // About 1.5 MiB, parts of at least 256 KiB each on four threads: read in
  // parts through the run as main() opens a file, or, for what must be
  // named by its place, read again whole on one thread. Both write what a
  // reading of a stream on one thread writes, messages and status too.
  std::string relations;
  for (int h = 0; h < 150000; ++h) {
    relations += std::to_string(h % 9000 + 1) + " " + std::to_string((h * 7) % 9000 + 2) + "\n";
  }
  const std::string batch_text = "9001 150000 2\n" + relations;
  // All but the last relation.
  const std::string but_last =
      batch_text.substr(0, batch_text.rfind('\n', batch_text.size() - 2) + 1);
  const struct {
    const char* name;
    Options options;
    std::string text;
    int status;
  } cases[] = {
      {"batch mode", batch(), batch_text, 0},
      {"an edge list", edges(), relations + "0 5\n", 0},
      {"batch mode, ends outside", batch(), "9000 150000 2\n" + relations, 0},
      {"batch mode, a self pair last", batch(), but_last + "7 7\n", 1},
      {"batch mode, one relation short", batch(), but_last, 1},
      {"an edge list, a word late", edges(), relations + "1 x\n", 1},
      {"batch mode, a header over three lines and an end outside", batch(), "3\n1\n1\n1 5\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const prieteni_test::Outcome whole = run_on(c.text, c.options);
    EXPECT_EQ(whole.status, c.status) << whole.err;
    const prieteni_test::TemporaryFile file(c.text);
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const prieteni_test::Outcome run =
          prieteni_test::run_on_file(file.path(), prieteni_test::on_threads(c.options, threads));
      EXPECT_TRUE(prieteni_test::same_bytes(run.out, whole.out));
      EXPECT_EQ(run.err, whole.err);
      EXPECT_EQ(run.status, whole.status);
    }
  }
}

TEST(InParts, AFileWhoseSizeChangedIsLeftToAWholeReading) {
  // The size seen at the start is not what the file holds: it grew since,
  // or it was cut short while its parts were read (or says more than it
  // holds: a sysfs file says 4096). Parts read from two versions of a file
  // are never joined: the reading whole reads what it holds, to its end,
  // and gives the reports of what it read.
  std::string text;
  for (int h = 0; h < 300000; ++h)
    text += std::to_string(h % 997 + 1) + " " + std::to_string(h % 89 + 2) + "\n";
  const File file("", text);
  ASSERT_TRUE(file.written());
  const auto size = static_cast<std::int64_t>(text.size());
  prieteni::RegularFile grown = file.file();
  grown.end = static_cast<std::int64_t>(text.find('\n', text.size() / 2)) + 1;
  prieteni::RegularFile cut = file.file();
  cut.end = size + 100000;
  for (const prieteni::RegularFile& changed : {grown, cut}) {
    SCOPED_TRACE(changed.end);
    const std::vector<std::int64_t> cuts = prieteni::cuts_for(changed, 3);
    ASSERT_FALSE(cuts.empty());
    EXPECT_FALSE(in_parts(changed, edges(), cuts));
  }
  // Cut to a third once its parts are known: the second part ends early,
  // the third finds nothing.
  const File shrinking("", text);
  const std::vector<std::int64_t> cuts = prieteni::cuts_for(shrinking.file(), 3);
  ASSERT_EQ(cuts.size(), 2U);
  ASSERT_EQ(ftruncate(shrinking.file().descriptor, size / 3), 0);
  EXPECT_FALSE(in_parts(shrinking.file(), edges(), cuts));
  // Through the run, read whole: what the file holds now.
  const prieteni_test::Outcome whole = run_on(text, edges());
  EXPECT_EQ(whole.status, 0);
}

TEST(InParts, TheMeterIsToldWhenThePairsAreSortedReadWholeOrInParts) {
  // The progress line says when --distinct sorts the pairs, after reading:
  // once, however the file is read; never without --distinct.
  struct Told final : prieteni::ReadMeter {
    int sorts = 0;
    void bytes_read(std::int64_t /*bytes*/, bool /*drawing*/) override {}
    void reading_of_two(int /*which*/) override {}
    void sorting_pairs() override { ++sorts; }
  };
  const std::string text = "1 2\n2 1\n2 3\n3 1\n";
  const File file("", text);
  ASSERT_TRUE(file.written());
  for (const bool once : {true, false}) {
    SCOPED_TRACE(once ? "--distinct" : "every pair");
    const Options options = once ? distinct(edges()) : edges();
    Told whole;
    std::istringstream in(text);
    prieteni::TokenReader reader(in);
    prieteni::Destination relations;
    EXPECT_TRUE(prieteni::read_edge_list(reader, options, relations, &whole).complete());
    EXPECT_EQ(whole.sorts, once ? 1 : 0);
    Told parts;
    EXPECT_TRUE(prieteni::read_in_parts(file.file(), options, {8}, &parts, SIZE_MAX));
    EXPECT_EQ(parts.sorts, once ? 1 : 0);
  }
}

TEST(InParts, PartsJoinedHoldNoMoreRelationsThanOneReading) {
  // Three parts of 100000 pairs: a reading whole takes at most as many as
  // the limit, here set low to stand for 2147483647, and names the one too
  // many; so the parts, joined, give way past it.
  std::string text;
  for (int h = 0; h < 300000; ++h) text += std::to_string(h % 500 + 1) + " 501\n";
  const File file("", text);
  ASSERT_TRUE(file.written());
  const std::vector<std::int64_t> cuts = prieteni::cuts_for(file.file(), 3);
  ASSERT_EQ(cuts.size(), 2U);
  for (const std::size_t most : {std::size_t{300000}, std::size_t{299999}, std::size_t{150000}}) {
    SCOPED_TRACE(most);
    prieteni::Destination::TEST_hold_at_most(most);
    const bool read = in_parts(file.file(), edges(), cuts).has_value();
    prieteni::Destination::TEST_hold_at_most(0);
    EXPECT_EQ(read, most == 300000);
  }
}

}  // namespace

namespace {

TEST(InParts, TheNetworkOfAPlainTarReadInPartsWhereItLies) {
  // Among other members, after a long name's extended header, as KONECT
  // lays out its archives.
  std::string text = "% sym unweighted\n";
  for (int h = 0; h < 60000; ++h)
    text += std::to_string(h % 997 + 1) + " " + std::to_string(h % 89 + 2) + " 1\n";
  const std::string long_name = "net/" + std::string(150, 'x') + ".bin";
  const std::string tar =
      prieteni_test::archived(prieteni::ArchiveFormat::kTar, {{"net/README.net", "1 2\n"},
                                                              {long_name, "3 4\n"},
                                                              {"net/out.net", text},
                                                              {"net/meta.net", "5 6\n"}});
  if (tar.empty() || !prieteni::can_read_archives()) GTEST_SKIP() << "no libarchive";
  const File file("", tar);
  ASSERT_TRUE(file.written());
  const std::optional<prieteni::MemberRange> range = prieteni::tar_member_range(file.file(), "");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->path, "net/out.net");
  const prieteni::RegularFile& bytes = range->bytes;
  EXPECT_EQ(tar.substr(static_cast<std::size_t>(bytes.start),
                       static_cast<std::size_t>(bytes.end - bytes.start)),
            text);
  EXPECT_EQ(bytes.size, static_cast<std::int64_t>(tar.size()));
  // Read in parts, not given way for the bytes after the member.
  const std::vector<std::int64_t> cuts = prieteni::cuts_for(bytes, 3);
  ASSERT_FALSE(cuts.empty());
  std::optional<prieteni::Reading> reading = in_parts(bytes, edges(), cuts);
  ASSERT_TRUE(reading);
  EXPECT_TRUE(prieteni_test::same_bytes(reports_of(std::move(*reading->net), edges()),
                                        reports_read_whole(text, edges())));
  // Named by --member, the same; not in it, nothing.
  const std::optional<prieteni::MemberRange> named =
      prieteni::tar_member_range(file.file(), "out.net");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->bytes.start, bytes.start);
  EXPECT_FALSE(prieteni::tar_member_range(file.file(), "in.net"));
  // Left to the reading through, which names why: two networks, a member
  // cut short.
  const File two("", prieteni_test::archived(prieteni::ArchiveFormat::kTar,
                                             {{"a.txt", "1 2\n"}, {"b.txt", "2 3\n"}}));
  EXPECT_FALSE(prieteni::tar_member_range(two.file(), ""));
  const File cut("", tar.substr(0, static_cast<std::size_t>(bytes.start) + 1000));
  EXPECT_FALSE(prieteni::tar_member_range(cut.file(), ""));
}

}  // namespace
