// Buffered output: numbers and texts wherever the buffer ends, and writes
// that fail.
#include "writing/output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fake_streams.h"
#include "same_bytes.h"

namespace {

using prieteni::Output;
using prieteni_test::same_bytes;
using prieteni_test::ShortDisk;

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
