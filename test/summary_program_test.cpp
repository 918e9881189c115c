// The built program's --summary: the figures of each kind of network, and
// how many times the input was read, as asked or as the memory at hand
// chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using prieteni_test::as_written;
using prieteni_test::Finished;
using prieteni_test::run_program;
using prieteni_test::without_time;
using prieteni_test::write_file;

// The summary as standard error holds it, without its time: a line for
// each figure.
std::string summary(const std::vector<std::string>& lines) {
  // A single line "utilizatori: 2" gives "\r\nRezumat\r\n  utilizatori: 2\r\n": a blank line, the
  // heading, then each figure indented by two spaces.
  std::string said = "\r\nRezumat\r\n";
  for (const std::string& line : lines) said += "  " + line + "\r\n";
  return as_written(said);
}

// Each case goes through a real input file and a separate run of the program; the summary on
// standard error must match whole, in order, and the status must be 0. The reports themselves are
// not compared here.
TEST(SummaryProgram, FiguresAsTheNetworkHasThem) {
  const prieteni_test::TempDir folder;
  const std::string outside =
      "relatii cu un utilizator din afara retelei, numarate doar pentru "
      "celalalt: 0";
  // Expected in the edge-list cases (-e) alone; the batch cases (-b) leave this line out.
  const std::string self_pairs = "perechi ale unui utilizator cu el insusi, sarite: 0";
  const std::string both = "relatii cu ambii utilizatori din afara retelei, nenumarate: 0";
  const struct {
    const char* name;
    // In batch mode the first line holds the users, the relations and the minimum k: "4 1 0" is 4
    // users, 1 relation and k of 0, so all 4 users are in report b. An edge list has no such line:
    // without --users, the highest number met, 123456789 in the first case, is the number of
    // users.
    std::string text;
    std::vector<std::string> options;
    // The average is twice the relations over the users, as a relation gives a friend to both its
    // ends: 1 relation among 4 users is 2 / 4 = 0,50, and among 3000000 it rounds to 0,00.
    std::vector<std::string> lines;
  } cases[] = {
      {"a nine-digit first user, on the reader's quick path",
       "123456789 100000000\n123456789 100000001\n",
       {"-e", "-k", "1"},
       {"utilizatori: 123456789", "relatii numarate: 2", outside, both, self_pairs,
        "utilizatori in raportul b: 3",
        "cel mai mare numar de prieteni: 2 (utilizatorul 123456789)",
        "numarul mediu de prieteni: 0,00", "citiri ale intrarii: 1"}},
      {"k of 0 lists every user, with friends or not",
       "1 2\n",
       {"-e", "-k", "0", "--users", "2000000"},
       {"utilizatori: 2000000", "relatii numarate: 1", outside, both, self_pairs,
        "utilizatori in raportul b: 2000000", "cel mai mare numar de prieteni: 1 (utilizatorul 1)",
        "numarul mediu de prieteni: 0,00", "citiri ale intrarii: 1"}},
      {"batch mode names user 1 as the one with most friends",
       "2 1 1\n1 2\n",
       {"-b"},
       {"utilizatori: 2", "relatii numarate: 1", outside, both, "utilizatori in raportul b: 2",
        "cel mai mare numar de prieteni: 1 (utilizatorul 1)", "numarul mediu de prieteni: 1,00",
        "citiri ale intrarii: 1"}},
      {"users from 0 are named as the input numbers them",
       "2 1 1\n0 1\n",
       {"-b", "--first-user", "0"},
       {"utilizatori: 2", "relatii numarate: 1", outside, both, "utilizatori in raportul b: 2",
        "cel mai mare numar de prieteni: 1 (utilizatorul 0)", "numarul mediu de prieteni: 1,00",
        "citiri ale intrarii: 1"}},
      {"read twice as asked, though its users are numbered widely",
       "3000000 1 1\n1 2\n",
       {"-b", "--passes", "2"},
       {"utilizatori: 3000000", "relatii numarate: 1", outside, both,
        "utilizatori in raportul b: 2", "cel mai mare numar de prieteni: 1 (utilizatorul 1)",
        "numarul mediu de prieteni: 0,00", "citiri ale intrarii: 2"}},
      {"read once when k is 0: report b needs no second reading",
       "4 1 0\n1 2\n",
       {"-b", "--passes", "2"},
       {"utilizatori: 4", "relatii numarate: 1", outside, both, "utilizatori in raportul b: 4",
        "cel mai mare numar de prieteni: 1 (utilizatorul 1)", "numarul mediu de prieteni: 0,50",
        "citiri ale intrarii: 1"}},
  };
  const bool windows = prieteni_test::program_under_test().windows;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Looked up in the options, not in the expected figures, so the case with k of 0 counts as
    // well, though it expects a single reading.
    const bool twice = std::find(c.options.begin(), c.options.end(), "--passes") != c.options.end();
    // A file is read twice on Linux and macOS alone.
    if (windows && twice) continue;
    const std::string path = write_file(folder, "network.txt", c.text);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--summary", path});
    // Report a of 123456789 users, 247 MB, goes where nobody keeps it; the
    // others to a file (Wine writes to a device such as /dev/null slowly).
    prieteni_test::Streams streams;
    // The case is recognised by the words "nine-digit" in its name: renaming it without them would
    // send its huge report to the folder.
    const bool huge = std::string(c.name).find("nine-digit") != std::string::npos;
    streams.stdout_path = huge ? "/dev/null" : folder.path() + "/reports";
    const Finished run = run_program(arguments, "", streams);
    // A mismatch does not stop the test: the status is still checked and the remaining cases still
    // run, with the trace above telling which case failed.
    EXPECT_EQ(without_time(run.err), summary(c.lines));
    EXPECT_EQ(run.status, 0);
  }
}

}  // namespace
