// Test helper: a plain model of the whole dialogue and both reports, written
// apart from the program, for checking it on inputs too many to spell out.
#ifndef PRIETENI_TEST_MODEL_H_
#define PRIETENI_TEST_MODEL_H_

#include <string>

#include "reading/options.h"

namespace prieteni_test {

// What the program must do with an input.
struct Expected {
  int status = 0;
  std::string out;  // complete only when `reports_written`
  std::string err;
  // False when the dialogue is complete but n is above `max_users`: `out`
  // then holds the dialogue alone, and `reports_size` the number of bytes
  // the two reports and the line break between them take.
  bool reports_written = true;
  long long reports_size = 0;
};

// How the program is run, as its options say.
struct ModelOptions {
  bool batch = false;  // batch mode
  bool edges = false;  // edge-list mode, with k below
  long long k = 0;
  long long users = -1;  // edge-list mode: the number of users when not -1
  long long first_user = 1;
  bool strict = false;
  bool table = false;
  bool distinct = false;  // edge-list mode: each pair once
};

// The model's answer for `input`; reports are spelled out for at most
// `max_users` users. In batch mode there are no prompts, and the first
// answer the dialogue would refuse, or anything after the last relation,
// ends the run; so, with --strict, does a user outside the network. In
// edge-list mode a line holds a relation, comments and further columns are
// passed over, and the first line that is neither ends the run.
Expected model(const std::string& input, long long max_users, const ModelOptions& options);

// The model's options for the program's `options`.
ModelOptions modelled(const prieteni::Options& options);
Expected model(const std::string& input, long long max_users, bool batch = false);

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_MODEL_H_
