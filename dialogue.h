// The console dialogue of prieteni, batch mode and edge-list mode: each
// reads the network, then writes the reports.
#ifndef PRIETENI_DIALOGUE_H_
#define PRIETENI_DIALOGUE_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace prieteni {

// How the network is read.
enum class Mode {
  // Each answer at its prompt; an answer that is refused is asked again.
  kDialogue,
  // The same answers in the same order, from a file or a pipe: no prompt,
  // and the first answer the dialogue would refuse ends the run, named by
  // its line, column and text. So does anything but white space after the
  // last relation.
  kBatch,
  // An edge list as network collections publish it: a relation a line,
  // its two users first; further columns, blank lines and comment lines
  // (first non-blank byte '#' or '%') are passed over, and so is a user
  // paired with himself. n is the highest user read, m the number of
  // pairs, k given on the command line.
  kEdges,
};

// How a run reads and writes, beyond its mode.
struct Options {
  Mode mode = Mode::kDialogue;
  // kEdges: the minimum number of friends.
  std::int32_t k = 0;
  // kEdges: the number of users, when given; otherwise the highest read.
  std::optional<std::int32_t> users;
  // kBatch, kEdges: the number of the first user, 1 or 0. The program
  // counts user u as its user u - first_user + 1, and names him u.
  std::int32_t first_user = 1;
  // kBatch, kEdges: a relation with an end outside the users ends the run,
  // named by its place, instead of being counted for its other end alone.
  bool strict = false;
  // kBatch, kEdges: a table of users in place of the two reports.
  bool table = false;
  // kBatch, kEdges: the threads that read a regular file, a part each,
  // and count its network; 1 reads it as a pipe.
  std::size_t threads = 1;
  // kBatch, kEdges: a line on `errors` that shows a long run is alive
  // (progress.h), for `errors` a terminal; never while the input is one.
  bool progress = false;
  // What a message calls the input: empty for standard input, else the
  // name of the file it comes from.
  std::string input_name;
};

// Reads the network from `input` as `options` say, then writes report a,
// the line break and report b on `output` (or the table); in the dialogue,
// asks for each answer on `output` first. What ends the run early is said
// on `errors`, and so, after a complete run in batch or edge-list mode,
// are the relations left out of the counts. Returns the exit status: 0
// after a complete run whose output was all written; 1 when the input
// ended or failed before the last answer, an answer was refused in batch
// or edge-list mode, or memory ran out (then no report and no part of one
// is written), or when `output` could not be written.
int run(std::istream& input, std::ostream& output, std::ostream& errors, const Options& options);

// The same, in `mode` with no other option.
int run(std::istream& input, std::ostream& output, std::ostream& errors,
        Mode mode = Mode::kDialogue);

}  // namespace prieteni

#endif  // PRIETENI_DIALOGUE_H_
