// The token reader on strings, on input that arrives in pieces, and on the
// program's own input buffers, read where they hold each block.
#include "reading/token_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fake_streams.h"
#include "platform/input.h"
#include "runner.h"
#include "writing/output.h"

namespace {

using prieteni::Output;
using prieteni::Scan;
using prieteni::Stop;
using prieteni::TokenReader;
using prieteni_test::FullDisk;
using prieteni_test::InputThatStops;
using prieteni_test::PiecewiseInput;

// A file open for reading while it is in scope; its descriptor -1 where it
// could not be opened.
struct Opened {
  explicit Opened(const std::string& path) : descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  ~Opened() {
    if (descriptor >= 0) close(descriptor);
  }
  const int descriptor;
};

// Reads every answer in `input`; numbers as their value, refusals as "?",
// then "input failed" or "output failed" when reading stopped on a failure
// rather than at the end.
std::vector<std::string> answers_in(std::istream& in) {
  std::ostringstream sink;
  Output out(sink);
  TokenReader reader(in, &out);
  std::vector<std::string> seen;
  for (;;) {
    std::int32_t value = 0;
    const Scan answer = reader.read(value);
    if (answer == Scan::kStopped) {
      if (reader.stop() == Stop::kInputFailed) seen.push_back("input failed");
      if (reader.stop() == Stop::kOutputFailed) seen.push_back("output failed");
      return seen;
    }
    seen.push_back(answer == Scan::kNumber ? std::to_string(value) : "?");
  }
}

std::vector<std::string> answers_in(const std::string& input) {
  std::istringstream in(input);
  return answers_in(in);
}

TEST(TokenReader, TakesSignedDecimalsInRange) {
  const struct {
    const char* token;
    std::int32_t value;
  } cases[] = {{"0", 0},
               {"7", 7},
               {"-7", -7},
               {"+7", 7},
               {"007", 7},
               {"-0", 0},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"000000000000000000002147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(answers_in(c.token), std::vector<std::string>{std::to_string(c.value)});
  }
}

TEST(TokenReader, RefusesWholeTokensThatAreNotNumbers) {
  const std::string refused[] = {
      // Signs without digits, misplaced signs.
      "+", "-", "--1", "+-1", "1-",
      // Digits followed by other characters, and other notations.
      "12abc", "abc", "1e3", "0x10", "3.0", "1\x01", "3\x7f", "\x1b[A",
      // The neighbours of the digits and of the separators.
      "/", ":", "1/", "1:", "1\b2", "\b", "1\0162", "\x0e",
      // Outside the signed 32-bit range.
      "2147483648", "-2147483649", "4294967296", "99999999999999999999999",
      // Bytes outside ASCII, and NUL, inside a token or alone.
      "\2001", "\3103", "\xff", "\xc8\x99", std::string("1\0002", 3), std::string(1, '\0')};
  for (const std::string& token : refused) {
    SCOPED_TRACE(testing::PrintToString(token));
    // The token is dropped whole: the next one is read as usual.
    EXPECT_EQ(answers_in(token + " 5"), (std::vector<std::string>{"?", "5"}));
  }
}

TEST(TokenReader, EndOrReadErrorWhereverItComes) {
  const struct {
    const char* name;
    const char* text;
    InputThatStops::Then then;
    std::vector<std::string> answers;
  } cases[] = {
      // No bytes from a read is the end of the input, whatever was claimed.
      {"ends though more is claimed",
       "1 2",
       InputThatStops::Then::kEndsThoughMoreIsClaimed,
       {"1", "2"}},
      {"nothing at all, more claimed", "", InputThatStops::Then::kEndsThoughMoreIsClaimed, {}},
      // A token cut short by a read error is no answer.
      {"read error inside a token",
       "2 1 1 1 2",
       InputThatStops::Then::kReadError,
       {"2", "1", "1", "1", "input failed"}},
      {"read error after a separator",
       "7 ",
       InputThatStops::Then::kReadError,
       {"7", "input failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputThatStops input(c.text, c.then);
    std::istream in(&input);
    EXPECT_EQ(answers_in(in), c.answers);
  }
}

TEST(TokenReader, SeparatorsAreTheSixWhiteSpaceCharacters) {
  EXPECT_EQ(answers_in(" 1\t2\n3\v4\f5\r6\r\n7 \n"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_TRUE(answers_in("").empty());
  EXPECT_TRUE(answers_in(" \r\n\t").empty());
}

TEST(TokenReader, TokenOfAnyLengthIsReadWhole) {
  // Far longer than the reader's buffer: one refusal, then the next answer.
  const std::string digits(1 << 20, '9');
  EXPECT_EQ(answers_in(digits + " 3"), (std::vector<std::string>{"?", "3"}));
  const std::string zeros(1 << 20, '0');
  EXPECT_EQ(answers_in(zeros + "12 3"), (std::vector<std::string>{"12", "3"}));
}

TEST(TokenReader, InputInPiecesOfAnySize) {
  // A token split between pieces, or a stream buffer that holds nothing
  // of its own, gives the same answers.
  const std::string text = "  123 -45 +6x 2147483647 ";
  const std::vector<std::string> answers = {"123", "-45", "?", "2147483647"};
  for (const std::size_t piece : {1U, 2U, 3U}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    PiecewiseInput pieces(text, {piece});
    std::istream in(&pieces);
    EXPECT_EQ(answers_in(in), answers);
  }
  SCOPED_TRACE("a stream buffer that holds nothing");
  prieteni_test::UnbufferedInput bytes(text);
  std::istream in(&bytes);
  EXPECT_EQ(answers_in(in), answers);
}

TEST(TokenReader, ShortAndLongTokensReadAlikeWhereverTheInputIsCut) {
  // Up to nine digits ended within the held input are read by a quick
  // scan, everything else by the general one: both give the same answers at
  // the eight-, nine- and ten-digit boundaries, whether a token ends inside
  // the held input, straddles its end, or ends with the input.
  const struct {
    const char* token;
    const char* answer;
  } cases[] = {
      {"99999999", "99999999"},     {"100000000", "100000000"}, {"00000007", "7"},
      {"999999999", "999999999"},   {"000000001", "1"},         {"1000000000", "1000000000"},
      {"2147483647", "2147483647"}, {"2147483648", "?"},        {"4294967296", "?"},
      {"4294967297", "?"},          {"9999999999", "?"},        {"12345678a", "?"},
      {"-999999999", "-999999999"}, {"123456789a", "?"},        {"0123456789", "123456789"},
      {"134217728", "134217728"}};
  for (const auto& c : cases) {
    // The first answer fills the held input; the token is read from there.
    const std::string input = std::string("1 ") + c.token + " 7";
    for (std::size_t cut = 1; cut <= input.size(); ++cut) {
      SCOPED_TRACE(std::string(c.token) + " cut after " + std::to_string(cut) + " bytes");
      PiecewiseInput pieces(input, {cut, input.size()});
      std::istream in(&pieces);
      EXPECT_EQ(answers_in(in), (std::vector<std::string>{"1", c.answer, "7"}));
    }
    SCOPED_TRACE(std::string(c.token) + " at the end of the input");
    EXPECT_EQ(answers_in(std::string("1 ") + c.token), (std::vector<std::string>{"1", c.answer}));
  }
}

TEST(TokenReader, NamesThePlaceAndTheTextOfEachToken) {
  // Lines end at line feeds; columns count bytes, carriage returns and tabs
  // too. Long tokens are kept to their first 32 bytes.
  const std::string long_token = "1" + std::string(39, 'x');
  const std::string text = "12 -3\n\n\t +4\r\nab\xff\n  " + long_token + " 5\r\n\n7";
  const struct {
    const char* text;
    std::int64_t line;
    std::int64_t column;
    bool cut;
  } tokens[] = {{"12", 1, 1, false},     {"-3", 1, 4, false},   {"+4", 3, 3, false},
                {"ab\xff", 4, 1, false}, {nullptr, 5, 3, true}, {"5", 5, 44, false},
                {"7", 7, 1, false}};
  const auto check = [&](std::istream& in) {
    std::ostringstream sink;
    Output out(sink);
    TokenReader reader(in, &out);
    for (const auto& t : tokens) {
      const std::string want = t.text != nullptr ? t.text : long_token.substr(0, 32);
      SCOPED_TRACE(testing::PrintToString(want));
      std::int32_t value = 0;
      ASSERT_NE(reader.read(value), Scan::kStopped);
      const prieteni::Token token = reader.last_token();
      EXPECT_EQ(token.place.line, t.line);
      EXPECT_EQ(token.place.column, t.column);
      EXPECT_EQ(token.text, want);
      EXPECT_EQ(token.cut, t.cut);
    }
  };
  for (const std::size_t piece : {1U, 2U, 3U, 5U, 4096U}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    PiecewiseInput pieces(text, {piece});
    std::istream in(&pieces);
    check(in);
  }
  {
    SCOPED_TRACE("a stream buffer that holds nothing");
    prieteni_test::UnbufferedInput bytes(text);
    std::istream in(&bytes);
    check(in);
  }
}

TEST(TokenReader, CountsLinesAcrossFullBlocks) {
  // Lines and a token that straddle the reader's blocks, in their middle
  // and at their edges.
  const std::size_t block = TokenReader::kBlock;
  for (const std::size_t before : {block - 3, block - 2, block - 1, block, 3 * block}) {
    SCOPED_TRACE(std::to_string(before) + " bytes of short lines first");
    std::string text;
    std::int64_t lines = 0;
    while (text.size() + 2 <= before) {
      text += "1\n";
      ++lines;
    }
    text += std::string(before - text.size(), ' ') + "  yz";
    std::istringstream in(text);
    std::ostringstream sink;
    Output out(sink);
    TokenReader reader(in, &out);
    std::int32_t value = 0;
    for (std::int64_t i = 0; i < lines; ++i) ASSERT_EQ(reader.read(value), Scan::kNumber);
    ASSERT_EQ(reader.read(value), Scan::kRefused);
    const prieteni::Token token = reader.last_token();
    EXPECT_EQ(token.place.line, lines + 1);
    EXPECT_EQ(token.place.column, static_cast<std::int64_t>(text.size()) - 2 - 2 * lines + 1);
    EXPECT_EQ(token.text, "yz");
  }
}

TEST(TokenReader, InputOfExactlyOneBlock) {
  // The held input fills the reader's buffer to its last byte: the quick
  // path reads eight bytes from there, past the '\0' that ends it. Under
  // AddressSanitizer, a buffer with no room for both fails here.
  const std::size_t block = TokenReader::kBlock;
  for (const std::size_t size : {block, block - 1, block - 7}) {
    SCOPED_TRACE(size);
    std::string text(size, ' ');
    for (std::size_t i = 0; i + 3 <= size; i += 3) text.replace(i, 2, "12");
    text[size - 1] = '5';  // the last token ends with the block
    std::istringstream in(text);
    const std::vector<std::string> answers = answers_in(in);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.size(), (size - 1) / 3 + 1);
    EXPECT_EQ(answers.front(), "12");
    EXPECT_EQ(answers.back(), text[size - 2] == '2' ? "125" : "5");
  }
}

// Writes "A=", "B=", ... on `screen` before each read of an answer from
// `input`, until the input ends.
void prompt_for_every_answer_to_the_end(std::streambuf& input, std::ostream& screen) {
  std::istream in(&input);
  Output out(screen);
  TokenReader reader(in, &out);
  std::int32_t value = 0;
  for (char prompt = 'A'; prompt <= 'Z'; ++prompt) {
    out.text(std::string(1, prompt) + "=");
    if (reader.read(value) == Scan::kStopped) break;
  }
  EXPECT_EQ(reader.stop(), Stop::kInputEnded);
}

TEST(TokenReader, FlushesOutputBeforeEveryWait) {
  {
    SCOPED_TRACE("input in pieces of two bytes");
    std::ostringstream screen;
    std::vector<std::string> screens;  // what the screen held at each wait
    PiecewiseInput lines("1\n2 3\n", {2}, [&] { screens.push_back(screen.str()); });
    prompt_for_every_answer_to_the_end(lines, screen);
    // Each wait saw every prompt written before it: "B=" was on the screen
    // when the reader went for "2 ", "C=" only when it went for "3\n".
    EXPECT_EQ(screens, (std::vector<std::string>{"A=", "A=B=", "A=B=C=", "A=B=C=D="}));
  }
  {
    SCOPED_TRACE("a stream buffer that holds nothing, a byte arriving at a time");
    std::ostringstream screen;
    std::vector<std::string> screens;
    prieteni_test::UnbufferedInput bytes("12\n5\n", [&] { screens.push_back(screen.str()); });
    prompt_for_every_answer_to_the_end(bytes, screen);
    // A byte arrives only when asked for: a reader that asked for two at
    // once would wait for the second with the next prompt unseen.
    EXPECT_EQ(screens, (std::vector<std::string>{"A=", "A=", "A=", "A=B=", "A=B=", "A=B=C="}));
  }
}

TEST(TokenReader, EndAndFailureAreFinal) {
  std::istringstream empty("");
  std::ostringstream sink;
  Output out(sink);
  TokenReader reader(empty, &out);
  std::int32_t value = 42;
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(reader.read(value), Scan::kStopped);
    EXPECT_EQ(reader.stop(), Stop::kInputEnded);
  }
  EXPECT_EQ(value, 42);

  std::istream broken(nullptr);  // no stream buffer: every read fails
  TokenReader failing(broken, &out);
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(failing.read(value), Scan::kStopped);
    EXPECT_EQ(failing.stop(), Stop::kInputFailed);
  }
}

TEST(TokenReader, StopsOnceAWriteHasFailed) {
  // Whether the write fails at the flush before a wait, or was noted
  // before the read, and however much input is held or still to come.
  for (const char* input : {"", "1 2 3", "1 2 3 "}) {
    for (const bool written_before : {false, true}) {
      SCOPED_TRACE(std::string("input \"") + input + "\"" +
                   (written_before ? ", failed before the read" : ", failed at the flush"));
      std::istringstream in(input);
      FullDisk full;
      std::ostream stream(&full);
      Output out(stream);
      out.text("A=");
      if (written_before) out.flush();
      TokenReader reader(in, &out);
      std::int32_t value = 0;
      Scan answer = Scan::kNumber;
      for (int read = 0; read < 5 && answer != Scan::kStopped; ++read) answer = reader.read(value);
      EXPECT_EQ(answer, Scan::kStopped);
      EXPECT_EQ(reader.stop(), Stop::kOutputFailed);
    }
  }
}

TEST(TokenReader, ReadsAnInputBufferWhereItLiesAsItReadsAStream) {
  // Tokens of every length, some longer than a block, numbers and not,
  // across the blocks of a file of some 600 KiB: read in place from the
  // file's blocks, each token is what a reading of the same bytes as a
  // stream finds, with its place and its text, and so is the end.
  std::mt19937 random(1712);
  std::string text;
  const std::string separators[] = {" ", "\n", "\r\n", "\t", "  \n"};
  while (text.size() < 600000) {
    const auto kind = random() % 64;
    if (kind == 0) {
      text += std::string(random() % (3 * TokenReader::kBlock / 2), '7') + "x";
    } else if (kind < 8) {
      text += "-" + std::to_string(random() % 2147483649U);
    } else if (kind < 12) {
      text += "+" + std::to_string(random() % 10000000000U) + (kind == 11 ? "y" : "");
    } else {
      text += std::to_string(random() % 1000000000U);
    }
    text += separators[random() % 5];
  }
  // The last block is short, and ends in a number: what the block before
  // left after it in the buffer, digits and a blank here, is no part of it.
  text += "4321";
  text.replace(text.size() - TokenReader::kBlock, 5, "5555 ");
  const prieteni_test::TemporaryFile file(text);
  const Opened opened(file.path());
  ASSERT_GE(opened.descriptor, 0);
  const prieteni::RegularFile whole{opened.descriptor, 0, static_cast<std::int64_t>(text.size())};
  prieteni::FileRange blocks(whole, 0, whole.end);
  std::istringstream stream(text);
  TokenReader in_place(blocks);
  TokenReader copied(stream);
  int tokens = 0;
  for (;; ++tokens) {
    std::int32_t a = 0;
    std::int32_t b = 0;
    const Scan scan = in_place.read(a);
    ASSERT_EQ(scan, copied.read(b)) << "token " << tokens;
    if (scan == Scan::kStopped) break;
    EXPECT_EQ(a, b);
    const prieteni::Token x = in_place.last_token();
    const prieteni::Token y = copied.last_token();
    ASSERT_EQ(x.place.line, y.place.line) << "token " << tokens;
    EXPECT_EQ(x.place.column, y.place.column);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.cut, y.cut);
  }
  EXPECT_EQ(in_place.stop(), Stop::kInputEnded);
  EXPECT_EQ(copied.stop(), Stop::kInputEnded);
  EXPECT_EQ(in_place.last_line(), copied.last_line());
  EXPECT_GT(tokens, 500);
}

TEST(FileRange, CutShortWhereTheFileEndsBeforeItsRange) {
  // A file cut while its parts are read: the range that ends past its end
  // gives what the file holds, and says it was cut short; one within it
  // does not.
  const prieteni_test::TemporaryFile file("1 2\n3 4\n");
  const Opened opened(file.path());
  ASSERT_GE(opened.descriptor, 0);
  const prieteni::RegularFile said{opened.descriptor, 0, 100};
  for (const std::int64_t to : {std::int64_t{8}, std::int64_t{100}}) {
    SCOPED_TRACE(to);
    prieteni::FileRange range(said, 4, to);
    std::string read;
    for (std::string_view block; !(block = range.next_block()).empty();) read += block;
    EXPECT_EQ(read, "3 4\n");
    EXPECT_EQ(range.cut_short(), to > 8);
  }
}

}  // namespace
