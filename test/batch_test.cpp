// Batch mode in-process: the dialogue's transcripts without their prompts,
// the answers it refuses and where, --strict, and the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mode_tests.h"

namespace {

// The transcripts are shared data, each with its input and expected outcome; expect_every_way
// carries out the runs in batch mode and compares them.
TEST(BatchMode, WritesTheDialoguesOutputWithoutItsPrompts) {
  const std::vector<prieteni_test::Transcript> runs = prieteni_test::batch_transcripts();
  // Guards against an empty or shrunken list, with which the loop below would pass while checking
  // little or nothing.
  ASSERT_GE(runs.size(), 20U);
  for (const auto& t : runs) {
    SCOPED_TRACE(t.name + ", input: " + testing::PrintToString(t.input));
    expect_every_way(t, Mode::kBatch);
  }
}

// Goes through the refusals as the test above goes through the good transcripts; here the expected
// error text and status carry the weight.
TEST(BatchMode, NamesTheFirstAnswerItRefuses) {
  for (const auto& t : prieteni_test::batch_refusals()) {
    SCOPED_TRACE(t.name + ", input: " + testing::PrintToString(t.input));
    expect_every_way(t, Mode::kBatch);
  }
}

// The model supplies the expected output, error text and status for the good and the faulty
// samples alike, so the place of a random fault need not be worked out here.
TEST(BatchMode, AgreesWithTheModelOnLargeFilesWithOneFault) {
  // Networks of about 300 KB, several blocks of the reader, with white
  // space of every kind, and one fault at a random place, or none.
  std::mt19937 random(211215);
  // The generator has a fixed seed, and its values are reduced with % instead of a library
  // distribution, so the same networks are built on every platform and a failing sample can be
  // repeated.
  const std::string separators[] = {" ", "\n", "\r\n", "\t", "  ", "\n\n", "\v", "\f"};
  // The 8 must stay equal to the number of separators above: a larger one would read past the
  // array, a smaller one would leave kinds of white space untested.
  const auto separator = [&] { return separators[random() % 8]; };
  for (int sample = 0; sample < 12; ++sample) {
    const int m = 30000;
    // The three leading answers: n = 3000, m, and a k from 0 to 3.
    std::vector<std::string> tokens = {"3000", std::to_string(m), std::to_string(random() % 4)};
    for (int h = 0; h < m; ++h) {
      const auto a = random() % 3000 + 1;
      tokens.push_back(std::to_string(a));
      // The second user starts at the one after a, with 3000 wrapping to 1, and lies up to 1999
      // further. It never equals a: for a = 2999 it is 3000 to 4999, for a = 3000 it is 1 to 2000.
      // Values above 3000 are users outside the network, which are accepted without --strict.
      tokens.push_back(std::to_string(a % 3000 + 1 + random() % 2000));
    }
    // Any of the 60003 tokens, so the fault may also fall on n, m or k.
    const std::size_t at = random() % tokens.size();
    // Twelve samples over four kinds give each kind three networks, the faultless kind included.
    switch (sample % 4) {
      case 0:
        break;
      case 1:
        // A control byte and a letter behind the digits, so the answer is no longer a number, and
        // the message has an unprintable byte to show.
        tokens[at] += "\x01z";
        break;
      case 2: {
        // The second user of a relation made its first.
        const std::size_t second = 4 + 2 * (at % m);
        // Tokens 0 to 2 are n, m and k, so relation 1 has its users at 3 and 4. With at % m from 0
        // to 29999 the index runs from 4 to 60002, the last token. Copying its left neighbour
        // makes a relation of a user with himself.
        tokens[second] = tokens[second - 1];
        break;
      }
      case 3:
        // One answer more than m promises; nothing may follow the last relation.
        tokens.push_back("9");
        break;
    }
    std::string input;
    // The separator goes in front of each token, so the input opens with white space and its last
    // answer ends at the end of the input with nothing behind it.
    for (const std::string& token : tokens) input += separator() + token;
    SCOPED_TRACE("sample " + std::to_string(sample));
    const prieteni_test::Expected expected = prieteni_test::model(input, 3000, true);
    const Outcome run = run_on(input, in_mode(Mode::kBatch));
    EXPECT_TRUE(same_bytes(run.out, expected.out));
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.status, expected.status);
  }
}

TEST(BatchMode, FailuresAreNamedAsInTheDialogue) {
  {
    SCOPED_TRACE("a read error");
    // The input stops right after the digit 2, where more digits could still follow. The answer
    // must not be taken as complete just because the stream failed there.
    InputThatStops input("2 1 1 1 2", InputThatStops::Then::kReadError);
    std::istream in(&input);
    const Outcome run = run_on(in, in_mode(Mode::kBatch));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kInputFailed);
    EXPECT_EQ(run.status, 1);
  }
  {
    SCOPED_TRACE("a read error after the last relation");
    // The space completes the last answer, so every relation is known. The program still has to
    // read on to learn that nothing follows, and an error there counts as a failed input, not as
    // its end.
    InputThatStops input("2 1 1 1 2 ", InputThatStops::Then::kReadError);
    std::istream in(&input);
    const Outcome run = run_on(in, in_mode(Mode::kBatch));
    EXPECT_EQ(run.err, kInputFailed);
    EXPECT_EQ(run.status, 1);
  }
  {
    SCOPED_TRACE("output that cannot be written");
    // A good network, so the only thing that can fail is the writing. prieteni::run is called
    // directly here to give it the stream that refuses the output.
    std::istringstream in("4 4 2\n1 2\n2 3\n3 1\n3 4\n");
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(prieteni::run({in, nullptr, {}}, out, err, in_mode(Mode::kBatch)), 1);
    EXPECT_EQ(err.str(), kOutputFailed);
  }
}

// The expected table is rebuilt from the reports in the transcript, so the two forms of output are
// held to each other and no second set of expected texts has to be kept.
TEST(Table, SaysWhatTheReportsSay) {
  // Every batch transcript with its reports, and the table of the same
  // input: a line for each user with his count from report a and whether
  // report b lists him.
  for (const auto& t : prieteni_test::batch_transcripts()) {
    // A refused input has no reports to read back.
    if (t.status != 0) continue;
    SCOPED_TRACE(t.name);
    Options options;
    options.mode = Mode::kBatch;
    options.table = true;
    const Outcome table = run_on(t.input, options);
    EXPECT_EQ(table.status, 0);
    // The table replaces the reports on standard output only; the warnings stay as they are in
    // batch mode.
    EXPECT_EQ(table.err, t.batch_err);
    // Report a's counts and report b's users, read back.
    const std::size_t b_at = t.out.rfind("\r\nb) ");
    // rfind takes the last "a) ", and 3 is its length. In "a) 2 2 2 \r\nb) 0 1 2 " the break
    // before b stands at 9, so the counts are the 6 characters from 3 on.
    std::istringstream counts(t.out.substr(t.out.rfind("a) ") + 3, b_at - t.out.rfind("a) ") - 3));
    std::istringstream users(t.out.substr(b_at + 5));
    std::vector<long long> listed;
    // When report b is "NU", no number can be read, the list stays empty and every user gets 0 in
    // the last column.
    for (long long u = 0; users >> u;) listed.push_back(u);
    std::string expected = "utilizator\tprieteni\traportul_b\n";
    // Users are numbered from 1 here, as the options leave first_user at its default. With no
    // counts the expected table is its heading line alone.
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
  // Frames the message about one answer; `where` begins with the line number, right after the word
  // Linia.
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
    // No output, the message and status 1, however the input is delivered.
    expect_every_way(c.input, options, {"", c.err, 1});
    // The model is checked against the same texts, since other tests take their expected results
    // from it.
    EXPECT_EQ(prieteni_test::model(c.input, 100, modelled(options)).err, c.err) << "the model";
  }
  // Within the users, --strict changes nothing.
  options.first_user = 0;
  // Three users from 0 in a triangle: all are inside, so the reports come out as usual and nothing
  // is said.
  expect_every_way("3 3 1\n0 1\n1 2\n2 0\n", options, {"a) 2 2 2 \r\nb) 0 1 2 ", "", 0});
}

}  // namespace

namespace {

// `err` with the time of a summary's last line made "T".
std::string without_time(const std::string& err) {
  // The running time is the one part that differs between runs. The pattern insists on a comma and
  // two decimals, so a time in another form stays as it is and the comparison fails.
  return std::regex_replace(err, std::regex("  timp: [0-9]+,[0-9][0-9] s\r\n"), "  timp: T s\r\n");
}

TEST(Summary, AfterTheReportsAndTheirWarnings) {
  // Repeats are dropped with distinct, so the edge list case can fill all the lines about what was
  // left out.
  Options edge_list = edges(1);
  edge_list.distinct = true;
  edge_list.summary = true;
  Options batch = from_zero(in_mode(Mode::kBatch));
  batch.summary = true;
  // In the first case 2 1 repeats 1 2 and 3 3 is skipped, which leaves three relations. 0 4 counts
  // for user 4 alone, so the counts are 1 2 1 1 and the mean is 5 / 4 = 1,25. User 4 has a friend
  // but no relation inside the network, so report b has three users.
  const struct {
    const char* name;
    std::string input;
    Options options;
    std::string out;
    std::string err;
  } cases[] = {
      {"an edge list: a repeat, a self pair, a user outside", "1 2\n2 1\n3 3\n2 3\n0 4\n",
       edge_list, "a) 1 2 1 1 \r\nb) 1 2 3 ",
       "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii de la 1 in sus; "
       "ea se numara doar pentru celalalt utilizator; linia 5. Utilizatorii numerotati de la 0 se "
       "numara cu --first-user 0.\r\n"
       "Atentie: 1 pereche a unui utilizator cu el insusi a fost sarita; linia 3.\r\n"
       "1 pereche repetata a fost sarita (--distinct): fiecare pereche de utilizatori se numara o "
       "data.\r\n"
       "Rezumat\r\n"
       "  utilizatori: 4\r\n"
       "  relatii numarate: 3\r\n"
       "  relatii cu un utilizator din afara retelei, numarate doar pentru celalalt: 1\r\n"
       "  relatii cu ambii utilizatori din afara retelei, nenumarate: 0\r\n"
       "  perechi ale unui utilizator cu el insusi, sarite: 1\r\n"
       "  perechi repetate, sarite: 1\r\n"
       "  utilizatori in raportul b: 3\r\n"
       "  cel mai mare numar de prieteni: 2 (utilizatorul 2)\r\n"
       "  numarul mediu de prieteni: 1,25\r\n"
       "  citiri ale intrarii: 1\r\n"
       "  timp: T s\r\n"},
      {"batch mode, users from 0, named as the input names them",
       "\xef\xbb\xbf"
       "3 2 1\n0 1\n1 2\n",
       batch, "a) 1 2 1 \r\nb) 0 1 2 ",
       "\r\nRezumat\r\n"
       "  utilizatori: 3\r\n"
       "  relatii numarate: 2\r\n"
       "  relatii cu un utilizator din afara retelei, numarate doar pentru celalalt: 0\r\n"
       "  relatii cu ambii utilizatori din afara retelei, nenumarate: 0\r\n"
       "  utilizatori in raportul b: 3\r\n"
       "  cel mai mare numar de prieteni: 2 (utilizatorul 1)\r\n"
       "  numarul mediu de prieteni: 1,33\r\n"
       "  citiri ale intrarii: 1\r\n"
       "  timp: T s\r\n"},
      {"a relation of two users outside, counted for no one", "3 3 1\n1 2\n0 7\n9 -1\n", batch,
       "a) 1 1 1 \r\nb) 1 2 ",
       "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 0 la 2; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 3.\r\n"
       "Rezumat\r\n"
       "  utilizatori: 3\r\n"
       "  relatii numarate: 3\r\n"
       "  relatii cu un utilizator din afara retelei, numarate doar pentru celalalt: 1\r\n"
       "  relatii cu ambii utilizatori din afara retelei, nenumarate: 1\r\n"
       "  utilizatori in raportul b: 2\r\n"
       "  cel mai mare numar de prieteni: 1 (utilizatorul 0)\r\n"
       "  numarul mediu de prieteni: 1,00\r\n"
       "  citiri ale intrarii: 1\r\n"
       "  timp: T s\r\n"},
      {"a mean of two thirds, rounded half up", "3 1 1\n1 2\n", batch, "a) 0 1 1 \r\nb) 1 2 ",
       "\r\nRezumat\r\n"
       "  utilizatori: 3\r\n"
       "  relatii numarate: 1\r\n"
       "  relatii cu un utilizator din afara retelei, numarate doar pentru celalalt: 0\r\n"
       "  relatii cu ambii utilizatori din afara retelei, nenumarate: 0\r\n"
       "  utilizatori in raportul b: 2\r\n"
       "  cel mai mare numar de prieteni: 1 (utilizatorul 1)\r\n"
       "  numarul mediu de prieteni: 0,67\r\n"
       "  citiri ale intrarii: 1\r\n"
       "  timp: T s\r\n"},
      {"no users", "0 0 1\n", batch, "a) \r\nb) NU",
       "\r\nRezumat\r\n"
       "  utilizatori: 0\r\n"
       "  relatii numarate: 0\r\n"
       "  relatii cu un utilizator din afara retelei, numarate doar pentru celalalt: 0\r\n"
       "  relatii cu ambii utilizatori din afara retelei, nenumarate: 0\r\n"
       "  utilizatori in raportul b: 0\r\n"
       "  cel mai mare numar de prieteni: 0 (niciun utilizator nu are prieteni)\r\n"
       "  numarul mediu de prieteni: 0,00\r\n"
       "  citiri ale intrarii: 1\r\n"
       "  timp: T s\r\n"},
  };
  // The other cases: counts 1 2 1 give 4 / 3 = 1,33 and 0 1 1 give 2 / 3 = 0,67. In a tie for most
  // friends the lowest user is named. A relation with both users outside adds to no count but
  // stays among the relations counted. Without users the mean is 0,00, with no division by n.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const prieteni_test::Outcome run = run_on(c.input, c.options);
    EXPECT_EQ(run.out, c.out);
    // The exact comparison also fixes the order: warnings first, then the summary, all on standard
    // error.
    EXPECT_EQ(without_time(run.err), c.err);
    EXPECT_EQ(run.status, 0);
  }
}

}  // namespace
