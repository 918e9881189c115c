// Buffered output: numbers and texts wherever the buffer ends, and writes
// that fail.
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
  // A number or a text is written after every fill of the buffer from well
  // before its end to just past it.
  constexpr std::size_t kSize = Output::kBufferSize;
  for (std::size_t fill = kSize - 48; fill <= kSize + 4; ++fill) {
    SCOPED_TRACE(fill);
    std::ostringstream text;
    Output out(text);
    const std::string filler(fill, 'x');
    out.text(filler);
    out.number(-9223372036854775807 - 1);
    out.number(2147483647);
    out.text(" ");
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

TEST(Output, NothingIsWrittenAfterAFailedWrite) {
  // Room for 100 bytes: the first block fails part way, and what follows
  // is dropped, however large.
  ShortDisk disk(100);
  std::ostream stream(&disk);
  Output out(stream);
  out.text(std::string(70000, 'x'));
  EXPECT_TRUE(out.failed());
  out.text(std::string(10, 'z'));
  out.text(std::string(200000, 'y'));
  out.number(7);
  out.flush();
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(disk.taken(), std::string(100, 'x'));
}

}  // namespace
