// Buffered output: numbers and texts wherever the buffer ends, runs of
// zeros, and writes that fail.
#include "output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "same_bytes.h"

namespace {

using prieteni::Output;
using prieteni_test::same_bytes;

// A stream buffer that takes `room` bytes, then fails every write.
class ShortDisk : public std::streambuf {
 public:
  explicit ShortDisk(std::size_t room) : room_(room) {}
  const std::string& taken() const { return taken_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t now = std::min(static_cast<std::size_t>(n), room_ - taken_.size());
    taken_.append(s, now);
    return static_cast<std::streamsize>(now);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room_;
  std::string taken_;
};

TEST(Output, NumbersAndTextsWhereverTheBufferEnds) {
  // The buffer holds 65536 bytes: a number or a text is written after
  // every fill from well before its end to just past it.
  for (std::size_t fill = 65536 - 48; fill <= 65536 + 4; ++fill) {
    SCOPED_TRACE(fill);
    std::ostringstream text;
    Output out(text);
    const std::string filler(fill, 'x');
    out.text(filler);
    out.number(-9223372036854775807 - 1);
    out.list_entry(2147483647);
    out.number(0);
    out.text("NU");
    out.flush();
    EXPECT_TRUE(same_bytes(text.str(), filler + "-9223372036854775808" + "2147483647 0NU"));
    EXPECT_FALSE(out.failed());
  }
}

TEST(Output, TextsLargerThanTheBuffer) {
  std::ostringstream text;
  Output out(text);
  const std::string large(200000, 'y');
  out.text("a) ");
  out.text(large);
  out.text(" ");
  out.flush();
  EXPECT_TRUE(same_bytes(text.str(), "a) " + large + " "));
}

TEST(Output, RunsOfZeros) {
  for (const long long count : {-3LL, 0LL, 1LL, 2048LL, 2049LL, 100000LL}) {
    SCOPED_TRACE(count);
    std::ostringstream text;
    Output out(text);
    out.text("a) ");
    out.zeros(count);
    out.list_entry(5);
    out.flush();
    std::string expected = "a) ";
    for (long long i = 0; i < count; ++i) expected += "0 ";
    EXPECT_TRUE(same_bytes(text.str(), expected + "5 "));
  }
}

TEST(Output, NothingIsWrittenAfterAFailedWrite) {
  // Room for 100 bytes: the first block fails part way, and what follows
  // is dropped, however large.
  ShortDisk disk(100);
  std::ostream stream(&disk);
  Output out(stream);
  out.text(std::string(70000, 'x'));
  EXPECT_TRUE(out.failed());
  out.zeros(100000);
  out.text(std::string(200000, 'y'));
  out.number(7);
  out.flush();
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(disk.taken(), std::string(100, 'x'));
}

}  // namespace
