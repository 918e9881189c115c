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

// Runs `input` with `options` three ways: at once, as from a file; a byte
// at a time, as typed; and from a stream buffer that holds nothing of its
// own; expecting `expected` each time.
void expect_every_way(const std::string& input, const prieteni::Options& options,
                      const Outcome& expected) {
  std::istringstream whole(input);
  PiecewiseInput typed(input, {1});
  std::istream bytes(&typed);
  prieteni_test::UnbufferedInput unbuffered_input(input);
  std::istream unbuffered(&unbuffered_input);
  const struct {
    const char* way;
    std::istream* in;
  } ways[] = {{"at once", &whole}, {"a byte at a time", &bytes}, {"unbuffered", &unbuffered}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    std::ostringstream out;
    std::ostringstream err;
    const int status = prieteni::run(*w.in, out, err, options);
    EXPECT_TRUE(same_bytes(out.str(), expected.out));
    EXPECT_EQ(err.str(), expected.err);
    EXPECT_EQ(status, expected.status);
  }
}

// Runs `t` in `mode` three ways, as above.
void expect_every_way(const prieteni_test::Transcript& t, prieteni::Mode mode) {
  prieteni::Options options;
  options.mode = mode;
  expect_every_way(t.input, options, {t.out, t.err, t.status});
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

namespace {

using prieteni::Mode;
using prieteni::Options;

Options edges(std::int32_t k) {
  Options options;
  options.mode = Mode::kEdges;
  options.k = k;
  return options;
}

Options from_zero(Options options) {
  options.first_user = 0;
  return options;
}

Options of_three_users(Options options) {
  options.users = 3;
  return options;
}
Options strict(Options options) {
  options.strict = true;
  return options;
}

Outcome run_with(const std::string& input, const Options& options) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = prieteni::run(in, out, err, options);
  return {out.str(), err.str(), status};
}

using prieteni_test::modelled;

TEST(EdgeList, FilesAsCollectionsPublishThem) {
  const std::string typical = "a) 2 2 3 1 \r\nb) 1 2 3 ";
  const std::string no_warning;
  const struct {
    const char* name;
    std::string input;
    Options options;
    std::string out;
    std::string err;
  } cases[] = {
      {"pairs, a line each", "1 2\n2 3\n3 1\n3 4\n", edges(2), typical, no_warning},
      {"comments of both kinds, before and between, blanks before them",
       "# Directed graph\n% sym unweighted\n1 2\n  # note\n2 3\n\t%x\n3 1\n3 4\n", edges(2),
       typical, no_warning},
      {"tabs, and further columns of weights and times",
       "1\t2\t0.5\t1200\n2\t3 1\n3 1 x y\n3 4 7\n", edges(2), typical, no_warning},
      {"CR LF line ends", "1 2\r\n2 3\r\n3 1\r\n3 4\r\n", edges(2), typical, no_warning},
      {"no final line break, blank lines, blanks around", "\n1 2\n\n  2   3  \n3 1\n3 4", edges(2),
       typical, no_warning},
      {"an empty file", "", edges(1), "a) \r\nb) NU", no_warning},
      {"comments only", "# nothing\n% at all\n", edges(0), "a) \r\nb) NU", no_warning},
      {"a pair repeated and reversed counts again", "1 2\n2 1\n1 2\n", edges(3),
       "a) 3 3 \r\nb) 1 2 ", no_warning},
      {"users numbered from 0, counted from 0", "0 1\n0 2\n1 2\n", from_zero(edges(2)),
       "a) 2 2 2 \r\nb) 0 1 2 ", no_warning},
      {"users numbered from 0, counted from 1: user 0 left out, and said", "0 1\n0 2\n1 2\n",
       edges(1), "a) 2 2 \r\nb) 1 2 ",
       "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 1 in sus; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1. Utilizatorii numerotati "
       "de la 0 se numara cu --first-user 0.\r\n"},
      {"self pairs passed over, and said", "1 1\n1 2\n# x\n2 2\n2 3\n", edges(1),
       "a) 1 2 1 \r\nb) 1 2 3 ",
       "\r\nAtentie: 2 perechi ale unui utilizator cu el insusi au fost sarite; prima la linia "
       "1.\r\n"},
      {"both kinds left out", "-1 2\n3 3\n", edges(1), "a) 0 1 \r\nb) NU",
       "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii de la 1 in sus; "
       "ea se numara doar pentru celalalt utilizator; linia 1.\r\nAtentie: 1 pereche a unui "
       "utilizator cu el insusi a fost sarita; linia 2.\r\n"},
      {"the largest and smallest numbers, with --users", "2147483647 1\n-2147483648 2\n",
       of_three_users(edges(1)), "a) 1 1 0 \r\nb) NU",
       "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 1 la 3; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1.\r\n"},
      {"nine and ten digits, with --users", "100000001 2\n2\t999999999 5\n3 1\n1000000000 3\n",
       of_three_users(edges(1)), "a) 1 2 2 \r\nb) 1 3 ",
       "\r\nAtentie: 3 relatii au un utilizator care nu este printre utilizatorii de la 1 la 3; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1.\r\n"},
      {"the largest number from 0 is no user", "2147483647 1\n", from_zero(edges(1)),
       "a) 0 1 \r\nb) NU",
       "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii de la 0 in sus; "
       "ea se numara doar pentru celalalt utilizator; linia 1.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", input: " + testing::PrintToString(c.input));
    expect_every_way(c.input, c.options, {c.out, c.err, 0});
    const prieteni_test::Expected expected =
        prieteni_test::model(c.input, 1000000, modelled(c.options));
    EXPECT_EQ(expected.out, c.out) << "the model";
    EXPECT_EQ(expected.err, c.err) << "the model";
  }
}

TEST(EdgeList, ALineItCannotReadEndsTheRun) {
  const auto refusal = [](const std::string& where) {
    return "\r\nLinia " + where + "; nu se scrie niciun raport.\r\n";
  };
  const struct {
    const char* name;
    std::string input;
    Options options;
    std::string err;
  } cases[] = {
      {"one number on a line", "1 2\n3\n4 5\n", edges(1),
       refusal("2, coloana 1: \"3\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"one number, then the end", "1 2\n  3", edges(1),
       refusal("2, coloana 3: \"3\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"one number, blanks, then the end of its line", "1 2\n3 \t\r\n4 5\n", edges(1),
       refusal("2, coloana 1: \"3\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"a header line without a comment mark", "FromNodeId\tToNodeId\n1 2\n", edges(1),
       refusal("1, coloana 1: \"FromNodeId\", utilizatorul din prima coloana, nu este un numar "
               "intreg intre -2147483648 si 2147483647")},
      {"a name in the second column", "1 2\n2 bob\n", edges(1),
       refusal("2, coloana 3: \"bob\", utilizatorul din a doua coloana, nu este un numar intreg "
               "intre -2147483648 si 2147483647")},
      {"a number past the 32-bit range", "1 2147483648\n", edges(1),
       refusal("1, coloana 3: \"2147483648\", utilizatorul din a doua coloana, nu este un numar "
               "intreg intre -2147483648 si 2147483647")},
      {"a comment mark after the first column", "1 #2\n", edges(1),
       refusal("1, coloana 3: \"#2\", utilizatorul din a doua coloana, nu este un numar intreg "
               "intre -2147483648 si 2147483647")},
      {"--strict: a user numbered 0", "1 2\n0 2\n", strict(edges(1)),
       refusal("2, coloana 1: \"0\", utilizatorul din prima coloana, nu este printre "
               "utilizatorii de la 1 in sus")},
      {"--strict: a user above --users", "1 2\n2 5\n",
       [] {
         Options o = strict(edges(1));
         o.users = 4;
         return o;
       }(),
       refusal("2, coloana 3: \"5\", utilizatorul din a doua coloana, nu este printre "
               "utilizatorii de la 1 la 4")},
      {"--strict: a self pair", "1 2\n2 2\n", strict(edges(1)),
       refusal("2, coloana 3: \"2\", utilizatorul din a doua coloana, este chiar primul "
               "utilizator al relatiei: un utilizator nu poate fi prieten cu el insusi")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", input: " + testing::PrintToString(c.input));
    expect_every_way(c.input, c.options, {"", c.err, 1});
    const prieteni_test::Expected expected =
        prieteni_test::model(c.input, 1000000, modelled(c.options));
    EXPECT_EQ(expected.err, c.err) << "the model";
  }
}

// An edge list of `m` pairs among users up to `n`, in every shape the
// collections use, with self pairs and ends outside 1..n; and the batch
// input that holds the same network once prepared by hand.
struct EdgeListAndPrepared {
  std::string edge_list;
  std::string prepared;
};

EdgeListAndPrepared random_edge_list(std::mt19937& random, long n, long m, long k) {
  const std::string blanks[] = {" ", "\t", "  ", " \t"};
  const std::string ends[] = {"\n", "\r\n", "\t0.25\n", " 1 1234567\n", "  \n"};
  std::string edge_list = random() % 2 == 0 ? "# a network\n# FromNodeId\tToNodeId\n" : "% sym\n";
  std::string pairs;
  long kept = 0;
  long highest = 0;
  for (long h = 0; h < m; ++h) {
    const long a = static_cast<long>(random() % static_cast<unsigned long>(n)) + 1;
    long b = static_cast<long>(random() % static_cast<unsigned long>(n)) + 1;
    if (random() % 50 == 0) b = a;  // a self pair
    if (random() % 7 == 0) edge_list += random() % 2 == 0 ? "# between\n" : "\n";
    edge_list += std::to_string(a) + blanks[random() % 4] + std::to_string(b) + ends[random() % 5];
    if (a == b) continue;
    pairs += std::to_string(a) + " " + std::to_string(b) + "\n";
    ++kept;
    highest = std::max({highest, a, b});
  }
  return {edge_list, std::to_string(highest) + " " + std::to_string(kept) + " " +
                         std::to_string(k) + "\n" + pairs};
}

TEST(EdgeList, TheSameReportsAsBatchModeOnTheFilePreparedByHand) {
  // Users numbered up to a little over the relations (counted in tables)
  // and far wider (counted by grouped ends, chosen once the file is read).
  std::mt19937 random(2712);
  const struct {
    long n;
    long m;
  } sizes[] = {{50, 300}, {3000, 20000}, {2000000, 20000}};
  for (const auto& s : sizes) {
    for (const long k : {0L, 1L, 2L, 5L}) {
      SCOPED_TRACE(std::to_string(s.n) + " users, " + std::to_string(s.m) +
                   " pairs, k = " + std::to_string(k));
      const EdgeListAndPrepared files = random_edge_list(random, s.n, s.m, k);
      Options batch;
      batch.mode = Mode::kBatch;
      const Outcome prepared = run_with(files.prepared, batch);
      ASSERT_EQ(prepared.status, 0) << prepared.err;
      const Outcome read = run_with(files.edge_list, edges(static_cast<std::int32_t>(k)));
      EXPECT_EQ(read.status, 0);
      EXPECT_TRUE(same_bytes(read.out, prepared.out));
      if (s.n > 3000) continue;
      Options table = edges(static_cast<std::int32_t>(k));
      table.table = true;
      Options batch_table = batch;
      batch_table.table = true;
      EXPECT_TRUE(same_bytes(run_with(files.edge_list, table).out,
                             run_with(files.prepared, batch_table).out));
    }
  }
}

TEST(EdgeList, AgreesWithTheModelInPiecesWithOneFault) {
  std::mt19937 random(1712);
  int refused = 0;
  for (int sample = 0; sample < 12; ++sample) {
    EdgeListAndPrepared files = random_edge_list(random, 400, 3000, sample % 4);
    std::string& input = files.edge_list;
    const std::size_t at = random() % input.size();
    switch (sample % 4) {
      case 0:
        break;
      case 1:
        input.insert(at, "\x01z");
        break;
      case 2:
        input.insert(at, "\n7\n");
        break;
      case 3:
        input.insert(at, "\n0 -5 0\n");
        break;
    }
    Options options = edges(sample % 4);
    options.first_user = sample % 3 == 0 ? 0 : 1;
    options.strict = sample % 5 == 0;
    if (sample % 6 == 0) options.users = 300;
    SCOPED_TRACE("sample " + std::to_string(sample));
    const prieteni_test::Expected expected =
        prieteni_test::model(input, 1000000, modelled(options));
    PiecewiseInput pieces(input, {1, 4096, 7, 2, 64, 13, 3});
    std::istream in(&pieces);
    std::ostringstream out;
    std::ostringstream err;
    const int status = prieteni::run(in, out, err, options);
    EXPECT_TRUE(same_bytes(out.str(), expected.out));
    EXPECT_EQ(err.str(), expected.err);
    EXPECT_EQ(status, expected.status);
    refused += status;
  }
  // Some faults end the run, some are passed over with a warning.
  EXPECT_GE(refused, 3);
  EXPECT_LE(refused, 9);
}

TEST(Table, SaysWhatTheReportsSay) {
  // Every batch transcript with its reports, and the table of the same
  // input: a line for each user with his count from report a and whether
  // report b lists him.
  for (const auto& t : prieteni_test::batch_transcripts()) {
    if (t.status != 0) continue;
    SCOPED_TRACE(t.name);
    Options options;
    options.mode = Mode::kBatch;
    options.table = true;
    const Outcome table = run_with(t.input, options);
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, t.batch_err);
    // Report a's counts and report b's users, read back.
    const std::size_t b_at = t.out.rfind("\r\nb) ");
    std::istringstream counts(t.out.substr(t.out.rfind("a) ") + 3, b_at - t.out.rfind("a) ") - 3));
    std::istringstream users(t.out.substr(b_at + 5));
    std::vector<long long> listed;
    for (long long u = 0; users >> u;) listed.push_back(u);
    std::string expected = "utilizator\tprieteni\traportul_b\n";
    long long u = 0;
    for (long long count = 0; counts >> count;) {
      ++u;
      const bool in_b = std::find(listed.begin(), listed.end(), u) != listed.end();
      expected +=
          std::to_string(u) + "\t" + std::to_string(count) + "\t" + (in_b ? "1" : "0") + "\n";
    }
    EXPECT_TRUE(same_bytes(table.out, expected));
  }
}

TEST(BatchMode, StrictRefusesAUserOutsideTheNetwork) {
  Options options;
  options.mode = Mode::kBatch;
  options.strict = true;
  const auto refusal = [](const std::string& where) {
    return "\r\nLinia " + where + "; nu se scrie niciun raport.\r\n";
  };
  const struct {
    const char* name;
    std::string input;
    std::int32_t first_user;
    std::string err;
  } cases[] = {
      {"above n", "3 2 1\n1 2\n2 4\n", 1,
       refusal("3, coloana 3: \"4\", raspunsul pentru al doilea utilizator al relatiei 2, nu "
               "este printre utilizatorii de la 1 la 3")},
      {"0 among users from 1", "3 1 1\n0 2\n", 1,
       refusal("2, coloana 1: \"0\", raspunsul pentru primul utilizator al relatiei 1, nu este "
               "printre utilizatorii de la 1 la 3")},
      {"n among users from 0", "3 1 1\n0 3\n", 0,
       refusal("2, coloana 3: \"3\", raspunsul pentru al doilea utilizator al relatiei 1, nu "
               "este printre utilizatorii de la 0 la 2")},
      {"no users at all", "0 1 1\n1 2\n", 1,
       refusal("2, coloana 1: \"1\", raspunsul pentru primul utilizator al relatiei 1, nu este "
               "printre utilizatorii unei retele fara utilizatori")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options.first_user = c.first_user;
    expect_every_way(c.input, options, {"", c.err, 1});
    EXPECT_EQ(prieteni_test::model(c.input, 100, modelled(options)).err, c.err) << "the model";
  }
  // Within the users, --strict changes nothing.
  options.first_user = 0;
  expect_every_way("3 3 1\n0 1\n1 2\n2 0\n", options, {"a) 2 2 2 \r\nb) 0 1 2 ", "", 0});
}

}  // namespace
