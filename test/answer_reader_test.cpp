// The answer reader on strings and on input that arrives in pieces.
#include "answer_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output.h"
#include "piecewise_input.h"

namespace {

using prieteni::Answer;
using prieteni::AnswerReader;
using prieteni::Output;
using prieteni_test::PiecewiseInput;

// Reads every answer in `input`; numbers as their value, refusals as "?".
std::vector<std::string> answers_in(std::istream& in) {
  std::ostringstream sink;
  Output out(sink);
  AnswerReader reader(in, out);
  std::vector<std::string> seen;
  for (;;) {
    std::int32_t value = 0;
    const Answer answer = reader.read(value);
    if (answer == Answer::kEnd) return seen;
    if (answer == Answer::kFailed) {
      seen.push_back("failed");
      return seen;
    }
    seen.push_back(answer == Answer::kNumber ? std::to_string(value) : "?");
  }
}

std::vector<std::string> answers_in(const std::string& input) {
  std::istringstream in(input);
  return answers_in(in);
}

TEST(AnswerReader, TakesSignedDecimalsInRange) {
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

TEST(AnswerReader, RefusesWholeTokensThatAreNotNumbers) {
  const std::string refused[] = {
      "+",          "-",           "--1",        "+-1",   "1-",
      "12abc",      "abc",         "1e3",        "0x10",  "3.0",
      "2147483648", "-2147483649", "4294967296", "\2001", std::string("1\0002", 3)};
  for (const std::string& token : refused) {
    SCOPED_TRACE(token);
    // The token is dropped whole: the next one is read as usual.
    EXPECT_EQ(answers_in(token + " 5"), (std::vector<std::string>{"?", "5"}));
  }
}

TEST(AnswerReader, SeparatorsAreTheSixWhiteSpaceCharacters) {
  EXPECT_EQ(answers_in(" 1\t2\n3\v4\f5\r6\r\n7 \n"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_TRUE(answers_in("").empty());
  EXPECT_TRUE(answers_in(" \r\n\t").empty());
}

TEST(AnswerReader, TokenOfAnyLengthIsReadWhole) {
  // Far longer than the reader's buffer: one refusal, then the next answer.
  const std::string digits(1 << 20, '9');
  EXPECT_EQ(answers_in(digits + " 3"), (std::vector<std::string>{"?", "3"}));
  const std::string zeros(1 << 20, '0');
  EXPECT_EQ(answers_in(zeros + "12 3"), (std::vector<std::string>{"12", "3"}));
}

TEST(AnswerReader, NumbersSplitAcrossPiecesOfInput) {
  for (const std::size_t piece : {1U, 2U, 3U}) {
    SCOPED_TRACE(piece);
    PiecewiseInput pieces("  123 -45 +6x 2147483647 ", {piece});
    std::istream in(&pieces);
    EXPECT_EQ(answers_in(in), (std::vector<std::string>{"123", "-45", "?", "2147483647"}));
  }
}

TEST(AnswerReader, FlushesOutputBeforeEveryWait) {
  std::ostringstream screen;
  std::vector<std::string> screens;  // what the screen held at each wait
  PiecewiseInput lines("1\n2 3\n", {2}, [&] { screens.push_back(screen.str()); });
  std::istream in(&lines);
  Output out(screen);
  AnswerReader reader(in, out);
  std::int32_t value = 0;
  out.text("A=");
  ASSERT_EQ(reader.read(value), Answer::kNumber);
  out.text("B=");
  ASSERT_EQ(reader.read(value), Answer::kNumber);
  out.text("C=");
  ASSERT_EQ(reader.read(value), Answer::kNumber);
  EXPECT_EQ(value, 3);
  out.text("D=");
  EXPECT_EQ(reader.read(value), Answer::kEnd);
  // Each wait saw every prompt written before it: "B=" was on the screen
  // when the reader went for "2 ", "C=" only when it went for "3\n".
  EXPECT_EQ(screens, (std::vector<std::string>{"A=", "A=B=", "A=B=C=", "A=B=C=D="}));
}

TEST(AnswerReader, EndAndFailureAreFinal) {
  std::istringstream empty("");
  std::ostringstream sink;
  Output out(sink);
  AnswerReader reader(empty, out);
  std::int32_t value = 42;
  EXPECT_EQ(reader.read(value), Answer::kEnd);
  EXPECT_EQ(reader.read(value), Answer::kEnd);
  EXPECT_EQ(value, 42);

  std::istream broken(nullptr);  // no stream buffer: every read fails
  AnswerReader failing(broken, out);
  EXPECT_EQ(failing.read(value), Answer::kFailed);
  EXPECT_EQ(failing.read(value), Answer::kFailed);
}

}  // namespace
