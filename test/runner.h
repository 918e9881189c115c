// Test helper: the program's run in-process, on a stream or on a file as
// main() opens it, with the options tests give it; the reports of a
// network; temporary files.
#ifndef PRIETENI_TEST_RUNNER_H_
#define PRIETENI_TEST_RUNNER_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "network.h"
#include "reading/options.h"

namespace prieteni_test {

// What a run wrote, and its exit status.
struct Outcome {
  std::string out;
  std::string err;
  int status;
};

// Runs run() on `in`, a stream with no buffer of the program's own.
Outcome run_on(std::istream& in, const prieteni::Options& options = {});
Outcome run_on(const std::string& input, const prieteni::Options& options = {});

// Runs run() on the file at `path` as main() does: opened by the
// program's own input buffer, so that a regular file is read in parts, and
// named in messages.
Outcome run_on_file(const std::string& path, const prieteni::Options& options);

// The options of `mode`, and nothing else.
prieteni::Options in_mode(prieteni::Mode mode);
// Edge-list mode with minimum k, and `users` when given.
prieteni::Options edges(std::int32_t k, std::optional<std::int32_t> users = std::nullopt);
// `options` with users numbered from 0; with --strict; on `threads` threads.
prieteni::Options from_zero(prieteni::Options options);
prieteni::Options strict(prieteni::Options options);
prieteni::Options on_threads(prieteni::Options options, std::size_t threads);

// Both reports on `net`, as the run writes them, its users named from
// `first_user`.
std::string reports_of(prieteni::Network net, std::int32_t first_user = 1);

// A file of the temporary folder holding `text`, removed when it goes.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& text);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_RUNNER_H_
