// libFuzzer target: the whole dialogue and both reports, in-process, on
// arbitrary bytes handed over in uneven pieces, then the same bytes in batch
// mode. Checks what must always hold, and compares what is written with a
// plain model of the rules, built without the program's code: every byte for
// networks of up to 100000 users, the dialogue, the size and the ends of the
// output above that. Batch and edge-list modes read it compressed too,
// against the same bytes plain.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "compress.h"
#include "fake_streams.h"
#include "model.h"
#include "run/run.h"
#include "runner.h"
#include "texts.h"

namespace {

// Reports are spelled out and compared up to this many users.
constexpr long long kMaxSpelledUsers = 100000;
// Above that, the program still runs while its output stays below this
// size, counted rather than kept: a few milliseconds of output an input,
// far below libFuzzer's -timeout=10 even on a loaded machine, where four
// times as much once took longer than that.
constexpr long long kMaxCountedOutput = 2 << 20;

// Keeps the first `keep` bytes written and the last few; counts them all.
class CountingSink : public std::streambuf {
 public:
  explicit CountingSink(std::size_t keep) : keep_(keep) {}

  const std::string& head() const { return head_; }
  const std::string& tail() const { return tail_; }
  long long size() const { return size_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::string_view text(s, static_cast<std::size_t>(n));
    if (head_.size() < keep_) head_ += text.substr(0, keep_ - head_.size());
    tail_ += text.substr(text.size() - std::min<std::size_t>(text.size(), kTail));
    if (tail_.size() > kTail) tail_.erase(0, tail_.size() - kTail);
    size_ += n;
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    xsputn(&one, 1);
    return c;
  }

 private:
  static constexpr std::size_t kTail = 8;
  std::size_t keep_;
  std::string head_;
  std::string tail_;
  long long size_ = 0;
};

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz_dialogue: %s\n", what);
    std::abort();
  }
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs `input` with `options` and checks what it writes against the model;
// false, with nothing run, where the output would be too large.
bool check(const std::string& input, const prieteni::Options& options) {
  using prieteni_test::kUsers;
  const bool dialogue = options.mode == prieteni::Mode::kDialogue;
  const prieteni_test::Expected expected =
      prieteni_test::model(input, kMaxSpelledUsers, prieteni_test::modelled(options));
  // The model gives the size of the reports, not of a table.
  if (options.table && !expected.reports_written) return false;
  // The output's size, from the dialogue and the reports' sizes.
  const long long expected_size = static_cast<long long>(expected.out.size()) +
                                  (expected.reports_written ? 0 : expected.reports_size);
  if (expected_size > kMaxCountedOutput) return false;

  // Uneven pieces, so that tokens straddle the reader's refills.
  prieteni_test::PiecewiseInput pieces(input, {1, 4096, 7, 2, 64, 13, 3});
  std::istream in(&pieces);
  // Everything is kept when the reports are spelled out; else the dialogue
  // and the start of report a.
  CountingSink written(expected.reports_written ? SIZE_MAX : expected.out.size() + 3);
  std::ostream out(&written);
  std::ostringstream err;
  const int status = prieteni::run({in, nullptr, {}}, out, err, options);

  if (dialogue) {
    require(written.head().compare(0, kUsers.size(), kUsers) == 0,
            "the output starts with the first prompt");
  }
  if (status == 0) {
    if (options.table) {
      require(ends_with(written.tail(), "\n"), "a table ends with a line feed");
    } else {
      require(ends_with(written.tail(), " ") || ends_with(written.tail(), "NU"),
              "a complete run ends with a listed user or NU");
    }
    if (dialogue) require(err.str().empty(), "the dialogue writes nothing on standard error");
    if (!dialogue) {
      require(written.head().compare(0, 3, options.table ? "uti" : "a) ") == 0,
              "batch and edge-list modes start with a report or the table");
    }
  } else {
    require(status == 1, "a failed run returns 1");
    require(written.head().find("a) ") == std::string::npos, "a failed run writes no report");
    if (!dialogue)
      require(written.size() == 0, "batch and edge-list modes write nothing on failure");
  }
  require(status == expected.status, "exit status as modelled");
  require(err.str() == expected.err, "standard error as modelled");
  require(written.size() == expected_size, "output size as modelled");
  if (expected.reports_written) {
    require(written.head() == expected.out, "output as modelled");
  } else {
    require(written.head() == expected.out + "a) ", "dialogue as modelled");
  }
  return true;
}

// Runs `input` compressed in a format drawn from its size, as a file,
// against the same file plain: the same bytes, messages and status; then
// with a byte of the compressed file changed: no report, or the same one.
void check_compressed(const std::string& input, const prieteni::Options& options) {
  const prieteni::Format format = prieteni_test::kFormats[input.size() % 4];
  // Bytes that start as a compressed file does are read as one: unpacked,
  // they would be read as text.
  if (!prieteni::can_decode(format) || prieteni::format_of(input) != prieteni::Format::kPlain) {
    return;
  }
  std::string packed = prieteni_test::compressed(input, format);
  if (packed.empty()) return;
  const prieteni_test::TemporaryFile plain_file(input);
  const prieteni_test::Outcome plain = prieteni_test::run_on_file(plain_file.path(), options);
  const prieteni_test::TemporaryFile packed_file(packed);
  const prieteni_test::Outcome unpacked = prieteni_test::run_on_file(packed_file.path(), options);
  // The file's name differs only where a message names it.
  require(unpacked.status == plain.status, "compressed: the plain file's status");
  require(unpacked.out == plain.out, "compressed: the plain file's output");
  if (plain.err.find(plain_file.path()) == std::string::npos) {
    require(unpacked.err == plain.err, "compressed: the plain file's messages");
  }
  char& changed_byte = packed[input.size() * 7919 % packed.size()];
  changed_byte =
      static_cast<char>(static_cast<unsigned char>(changed_byte) ^ (1 + input.size() % 255));
  // A changed magic number makes another file, read as text.
  if (prieteni::format_of(packed) != format) return;
  const prieteni_test::TemporaryFile changed_file(packed);
  const prieteni_test::Outcome changed = prieteni_test::run_on_file(changed_file.path(), options);
  require(changed.status == 0 || changed.status == 1, "changed: status 0 or 1");
  require(changed.status == 0 ? changed.out == plain.out : changed.out.empty(),
          "changed: the plain file's report, or none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  prieteni::Options options;
  check(input, options);
  // Batch and edge-list modes with options drawn from the input's size.
  options.mode = prieteni::Mode::kBatch;
  options.first_user = size % 2 == 0 ? 1 : 0;
  options.strict = size % 5 == 0;
  options.table = size % 3 == 0;
  check(input, options);
  options.mode = prieteni::Mode::kEdges;
  options.k = static_cast<std::int32_t>(size % 4);
  if (size % 7 == 0) options.users = static_cast<std::int32_t>(size % 50);
  check(input, options);
  options.distinct = size % 11 == 0;
  if (check(input, options)) check_compressed(input, options);
  return 0;
}
