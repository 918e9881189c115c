// Test helper: a run in-process three ways, as from a file, as typed a
// byte at a time, and from a stream buffer that holds nothing of its own.
#ifndef PRIETENI_TEST_EVERY_WAY_H_
#define PRIETENI_TEST_EVERY_WAY_H_

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fake_streams.h"
#include "reading/options.h"
#include "run/run.h"
#include "runner.h"
#include "same_bytes.h"
#include "transcripts.h"

namespace prieteni_test {

// Runs `input` with `options` three ways: at once, as from a file; a byte
// at a time, as typed; and from a stream buffer that holds nothing of its
// own; expecting `expected` each time.
inline void expect_every_way(const std::string& input, const prieteni::Options& options,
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
    const int status = prieteni::run({*w.in, nullptr, {}}, out, err, options);
    EXPECT_TRUE(same_bytes(out.str(), expected.out));
    EXPECT_EQ(err.str(), expected.err);
    EXPECT_EQ(status, expected.status);
  }
}

// Runs `t` in `mode` three ways, as above.
inline void expect_every_way(const Transcript& t, prieteni::Mode mode) {
  expect_every_way(t.input, in_mode(mode), {t.out, t.err, t.status});
}

inline std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int t = 0; t < times; ++t) all += text;
  return all;
}

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_EVERY_WAY_H_
