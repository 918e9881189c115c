// How a run reads its network and writes the reports: the modes, and the
// options the command line sets.
#ifndef PRIETENI_READING_OPTIONS_H_
#define PRIETENI_READING_OPTIONS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
  // paired with himself. Commas and semicolons separate columns too; a
  // first line of column names, a byte-order mark and a Matrix Market
  // coordinate file's banner and size line are read as such. n is the
  // highest user read (a Matrix Market file's larger size), m the number
  // of pairs, k given on the command line.
  kEdges,
};

// How many times a regular file is read.
enum class Passes {
  // Once, unless its relations would not fit the memory at hand: then
  // twice.
  kChosen,
  // Once, its relations held until they are counted.
  kOne,
  // Twice, none of its relations held: first the friend counts, then the
  // relations that count for report b.
  kTwo,
};

// How a run reads and writes, beyond its mode.
struct Options {
  Mode mode = Mode::kDialogue;
  // kEdges: the minimum number of friends.
  std::int32_t k = 0;
  // kEdges: the number of users, when given; otherwise the highest read.
  std::optional<std::int32_t> users;
  // kEdges: the columns the two users of a line stand in, counted from 1,
  // different; further columns, before or after them, are passed over. 0
  // where the column is named, in column_names, until the header line is
  // read.
  std::array<std::int32_t, 2> columns{1, 2};
  // kEdges: the names of the users' columns on the input's first line, its
  // header, where --columns gives names; empty where it gives a number.
  std::array<std::string, 2> column_names;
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
  // kBatch, kEdges: a line on standard error that shows a long run is
  // alive, where it is a terminal; never while the input is one.
  bool progress = false;
  // kEdges: each pair of users counted once, however often and in
  // whichever order the input gives it.
  bool distinct = false;
  // kBatch, kEdges: how many times a regular file, or one compressed, is
  // read; any other input is read once.
  Passes passes = Passes::kChosen;
  // kBatch, kEdges: a few lines about the network on standard error after
  // the reports.
  bool summary = false;
  // kBatch, kEdges: the member of an archive to read, by its path or its
  // file name; empty: the one network among its members.
  std::string member;
};

// True when --columns names a column of the header line.
inline bool named_columns(const Options& options) {
  return !options.column_names[0].empty() || !options.column_names[1].empty();
}

}  // namespace prieteni

#endif  // PRIETENI_READING_OPTIONS_H_
