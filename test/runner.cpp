// Test helper: the program's run in-process.
#include "runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/input.h"
#include "reports.h"
#include "run/messages.h"
#include "run/run.h"
#include "writing/output.h"

namespace prieteni_test {

// Runs the program inside the test process and hands back what it wrote as strings, with its exit
// status. A string input is wrapped in a stream and goes through the stream variant, while a path
// is opened by DescriptorInput and passed on with its buffer. The option builders take and return
// Options by value, so calls nest, as in from_zero(strict(edges(1))), and the caller's own options
// stay unchanged.
Outcome run_on(std::istream& in, const prieteni::Options& options) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = prieteni::run({in, nullptr, {}}, out, err, options);
  return {out.str(), err.str(), status};
}

Outcome run_on(const std::string& input, const prieteni::Options& options) {
  std::istringstream in(input);
  return run_on(in, options);
}

Outcome run_on_file(const std::string& path, const prieteni::Options& options) {
  prieteni::DescriptorInput buffer;
  std::ostringstream out;
  std::ostringstream err;
  const std::string reason = buffer.open(path.c_str());
  if (!reason.empty()) {
    // A file that cannot be opened never reaches run(): the status is what end_early() returns,
    // and `out` stays empty.
    const int status = prieteni::end_early(err, prieteni::file_not_opened(path, reason));
    return {out.str(), err.str(), status};
  }
  // The stream only borrows `buffer`, which must therefore outlive it; run() below gets both, over
  // the same open file.
  std::istream in(&buffer);
  const int status = prieteni::run({in, &buffer, path}, out, err, options);
  return {out.str(), err.str(), status};
}

prieteni::Options in_mode(prieteni::Mode mode) {
  prieteni::Options options;
  options.mode = mode;
  return options;
}

prieteni::Options edges(std::int32_t k, std::optional<std::int32_t> users) {
  prieteni::Options options = in_mode(prieteni::Mode::kEdges);
  options.k = k;
  options.users = users;
  return options;
}

prieteni::Options from_zero(prieteni::Options options) {
  options.first_user = 0;
  return options;
}

prieteni::Options strict(prieteni::Options options) {
  options.strict = true;
  return options;
}

prieteni::Options on_threads(prieteni::Options options, std::size_t threads) {
  options.threads = threads;
  return options;
}

std::string reports_of(prieteni::Network net, std::int32_t first_user) {
  // `net` is this function's own copy, so it can be moved from without touching a network the
  // caller keeps.
  const prieteni::Tally counted = prieteni::tally(std::move(net));
  std::ostringstream text;
  prieteni::Output out(text);
  prieteni::write_report_a(counted, out);
  prieteni::write_report_b(counted, out, first_user);
  // The text is taken only after the flush, so that it includes anything `out` still holds.
  out.flush();
  return text.str();
}

TemporaryFile::TemporaryFile(const std::string& text) {
  const char* const folder = std::getenv("TMPDIR");
  std::string name =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/prieteni-test-XXXXXX";
  // mkstemp() replaces the six X's in place, hence the writable string, and creates and opens the
  // file under that unique name.
  const int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  path_ = name;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  // The destructor does not run for an object whose constructor throws, so the file has to be
  // removed here; a short write counts as a failure too.
  if (!written) {
    std::remove(path_.c_str());
    throw std::runtime_error("the temporary file could not be written");
  }
}

TemporaryFile::~TemporaryFile() { std::remove(path_.c_str()); }

}  // namespace prieteni_test
