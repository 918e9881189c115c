// Reads the input as tokens: the answers of the dialogue and batch mode,
// white-space-separated signed 32-bit decimals, and the lines of an edge
// list.
#ifndef PRIETENI_READING_TOKEN_READER_H_
#define PRIETENI_READING_TOKEN_READER_H_

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "reading/digits.h"
#include "writing/output.h"

namespace prieteni {

// Why the reader stopped reading.
enum class Stop {
  kNotStopped,    // it goes on
  kInputEnded,    // the input ended: a read returned no bytes
  kInputFailed,   // the input could not be read
  kOutputFailed,  // the output could not be written
};

// What one read() found.
enum class Scan {
  kNumber,   // a valid answer; its value is stored
  kRefused,  // a token that is not a signed 32-bit decimal; it is discarded
  kStopped,  // nothing more is read; stop() says why
};

// Told of the bytes each block of input holds as it is read, on the
// thread that reads it: `drawing` for the one reader whose thread may also
// show them; and, where the input is read twice, which reading this is.
// The run's progress line is one.
class ReadMeter {
 public:
  ReadMeter() = default;
  ReadMeter(const ReadMeter&) = delete;
  ReadMeter& operator=(const ReadMeter&) = delete;
  virtual ~ReadMeter() = default;

  virtual void bytes_read(std::int64_t bytes, bool drawing) = 0;
  // The input is read twice, and this is reading `which`, 1 or 2; the
  // second starts from the start of the input. Told on the drawing thread.
  virtual void reading_of_two(int which) = 0;
  // The input is read, and its pairs are being sorted (--distinct). Told
  // on the program's own thread.
  virtual void sorting_pairs() = 0;
};

// Where a token starts: the line, counted from 1, a line ending at a line
// feed; and the column, counted in bytes from 1.
struct Place {
  std::int64_t line = 1;
  std::int64_t column = 1;
};

// The token read last, as the reader can name it.
struct Token {
  // The most bytes kept of a token: as many as a message shows.
  static constexpr std::size_t kKeptBytes = kShownBytes;

  Place place;
  std::string text;  // its first kKeptBytes bytes
  bool cut = false;  // true when the token is longer than `text`
};

// Splits the input into tokens at blank, tab, line feed, vertical tab, form
// feed and carriage return. A token is a number when it is an optional "+"
// or "-" followed by decimal digits only, with a value from -2147483648 to
// 2147483647. Input is taken in large blocks. Where prompts are written
// before the answers, their output is flushed whenever the reader has used
// up what it holds and would have to wait for more, so every prompt is on
// the console while the program waits; once a write to it has failed, the
// reader takes no more input, rather than wait for answers to prompts
// nobody sees. Any stream buffer will do, one that holds no bytes of its own
// too.
class TokenReader {
 public:
  // The most input held at once: what standard input hands over in one
  // read at the most (DescriptorInput::kBufferSize). Larger would not be
  // filled; smaller would cut each read in pieces. Nothing breaks if the
  // two differ.
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  // Reads `in`, copying each block of its stream buffer into the reader's
  // own; flushes `prompts`, when given, before it waits.
  explicit TokenReader(std::istream& in, Output* prompts = nullptr) : in_(&in), prompts_(prompts) {
    kept_.text.reserve(Token::kKeptBytes);
  }
  // Reads `blocks` where each block lies, without a copy: the program's
  // own input buffers (bench/README.md, "blocks of the program's own input
  // buffers scanned where they lie").
  // What `blocks` handed before, to a reader before this one (a first
  // reading of a file read twice), is not this reader's to tell.
  explicit TokenReader(BlockInput& blocks, Output* prompts = nullptr)
      : blocks_(&blocks), prompts_(prompts), metered_(blocks.input_bytes()) {
    kept_.text.reserve(Token::kKeptBytes);
  }
  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // Reads the next token. Stores its value in `value` only for kNumber.
  // A token of any length is read in constant memory. After kStopped,
  // every later call returns the same. Inlined into the readers' loops,
  // whatever the compiler would choose: its quick path is most of their
  // instructions.
  [[gnu::always_inline]] Scan read(std::int32_t& value) {
    // Most answers are one separator, then at most nine digits ended by a
    // separator within the held input: those are read here, inline, eight
    // bytes at once. Everything else goes to read_token(), which gives the
    // same answers.
    const char* p = pos_;
    if (digits::is_separator(*p)) ++p;
    const digits::Digits d = digits::digits_at(p);
    // Eight digits end at end_ at the latest: a separator there is held.
    const char* q = p + d.count;
    if (d.count != 0 && q != end_ && digits::is_separator(*q)) {
      token_start_ = p;
      pos_ = q;
      value = digits::value_of(d);
      return Scan::kNumber;
    }
    // A ninth digit, and a separator held after it: tested only here, off
    // the path of shorter numbers.
    if (d.count == 8 && digits::is_digit(*q) && q + 1 != end_ && digits::is_separator(q[1])) {
      token_start_ = p;
      pos_ = q + 1;
      value = digits::value_of(d) * 10 + (*q - '0');
      return Scan::kNumber;
    }
    return read_token(value);
  }

  // Edge-list mode: commas and semicolons separate tokens too, as in CSV
  // files.
  void separate_by_commas() { commas_ = true; }

  // Passes over a UTF-8 byte-order mark at the start of the input; columns
  // are then counted from the byte after it.
  // REQUIRES: nothing read yet.
  void skip_byte_order_mark();

  // The next byte of the input, not taken; -1 when the input ends or fails
  // first.
  int peek() {
    if (pos_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(*pos_);
  }

  // Edge-list mode's quick path: reads a line of the held input that holds
  // two numbers of up to nine digits, between them one blank or tab, and
  // after them its line end, or a blank or tab before further columns and
  // its line end; passes over the line and its line end. False, with nothing read, for a line of
  // any other form, which start_line() and the calls after it read. REQUIRES: at the start of a
  // line, or at the end of the input held.
  bool read_pair(std::int32_t& a, std::int32_t& b) {
    assert(pos_ == base_ || pos_ == end_ || pos_[-1] == '\n' || pos_[-1] == '\r' ||
           pos_ == after_mark_);
    const digits::Digits first = digits::digits_at(pos_);
    const char* const between = pos_ + first.count;
    // '\0' at end_ is neither a blank nor a digit. A number of nine digits
    // goes the longer way, off the path of shorter numbers.
    if (first.count == 0 || (*between != ' ' && *between != '\t' && !comma(*between))) {
      return first.count == 8 && read_nine_digit_pair(a, b);
    }
    const digits::Digits second = digits::digits_at(between + 1);
    if (second.count == 0) return false;
    const char* const next = pair_line_end(between + 1 + second.count);
    if (next == nullptr) return second.count == 8 && read_nine_digit_pair(a, b);
    a = digits::value_of(first);
    b = digits::value_of(second);
    token_start_ = between + 1;
    pos_ = next;
    return true;
  }

  // Edge lists are read a line at a time: at the start of a line,
  // start_line() passes over blank lines and comment lines, and blanks
  // before a token; after the first token, on_this_line() tells whether
  // another token follows on its line; after the last token wanted,
  // skip_line() passes over the rest of the line. A line ends at a line
  // feed, a carriage return and a line feed, or a carriage return alone
  // (as spreadsheets write "CSV (Macintosh)"): is_line_end().

  // Moves to the first token of the next line that has one and is not a
  // comment (its first token starts with '#' or '%'); false when the input
  // ends or fails first, and then stop() tells why.
  bool start_line() {
    const char c = *pos_;
    commas_passed_ = 0;
    if (digits::is_digit(c) || c == '-' || c == '+') return true;
    return start_line_slowly();
  }

  // True when a token follows the last one read on its line; then read()
  // reads it. The quick path: one blank or tab, then no separator.
  bool on_this_line() {
    commas_passed_ = 0;
    if ((*pos_ == ' ' || *pos_ == '\t') && !separates(pos_[1]) && pos_ + 1 != end_) return true;
    return on_this_line_slowly();
  }

  // Edge-list mode, after start_line() or on_this_line() found a token: the
  // commas and semicolons passed over before it on its line, as CSV
  // separates fields. Each after the first, or each at the start of a line,
  // closes a field left empty.
  int commas_passed() const { return commas_passed_; }
  // The place of comma `i` of those, counted from 0; of the last kept
  // where more were passed over.
  // REQUIRES: commas_passed() > 0.
  const Place& comma_place(int i) const {
    return comma_places_[static_cast<std::size_t>(std::min(i, kCommasKept - 1))];
  }

  // Passes over the rest of the line, and its line end.
  void skip_line() {
    if (const char* const after = past_line_end(pos_)) {
      pos_ = after;
      return;
    }
    skip_line_slowly();
  }

  // The line of the last byte of the input, counted from 1; at its end,
  // the last line that a line feed ends, or the line after it when bytes
  // follow that line feed.
  // REQUIRES: stop() == Stop::kInputEnded.
  std::int64_t last_line();

  // The line ends of the input, all read.
  // REQUIRES: stop() == Stop::kInputEnded.
  std::int64_t line_ends_read() {
    assert(stop_ == Stop::kInputEnded);
    count_lines_to(end_);
    return line_ - 1;
  }

  // The offset in the input of the byte after the last token read.
  std::int64_t offset() const { return held_from_ + (pos_ - base_); }

  // Tells `meter` of each block read, as the drawing reader when `drawing`.
  void report_to(ReadMeter& meter, bool drawing) {
    meter_ = &meter;
    drawing_ = drawing;
  }

  // Why reading stopped; kNotStopped while it goes on.
  Stop stop() const { return stop_; }

  // The token of the last read(), where it starts and what it says; after
  // read_pair(), its second number.
  // REQUIRES: the last read() returned kNumber or kRefused, or the last
  // read_pair() true.
  Token last_token();

 private:
  // A comma or semicolon that separates tokens: in edge-list mode.
  bool comma(char c) const { return commas_ && (c == ',' || c == ';'); }
  // True for a byte that separates tokens.
  bool separates(char c) const { return digits::is_separator(c) || comma(c); }

  // read_pair() for numbers of up to nine digits.
  bool read_nine_digit_pair(std::int32_t& a, std::int32_t& b);

  // Where the line end at `p` ends: after a line feed, a carriage return
  // and a line feed, or a carriage return alone; nullptr where `p` holds
  // none, or a carriage return last in the held input, whose line feed may
  // follow.
  const char* past_line_end(const char* p) const {
    // The '\0' at end_ is no line end.
    if (*p == '\n') return p + 1;
    if (*p != '\r' || p + 1 >= end_) return nullptr;
    return p[1] == '\n' ? p + 2 : p + 1;
  }
  // Where the line of read_pair() whose second number ends at `after` ends,
  // its line end passed over: at once, or after a blank or tab and further
  // columns; nullptr for a line of any other form, or one whose line end
  // the held input does not hold.
  const char* pair_line_end(const char* after) const {
    if (const char* const past = past_line_end(after)) return past;
    if (*after != ' ' && *after != '\t' && !comma(*after)) return nullptr;
    const char* p = after;
    while (p != end_ && *p != '\n' && *p != '\r') ++p;
    return past_line_end(p);
  }
  // Reads any token, the input arriving piece by piece. A token that is not
  // a number is read to its end, and refused whole.
  Scan read_token(std::int32_t& value);

  // Makes pos_ < end_ true, or returns false when nothing more is read;
  // then stop_ tells why.
  bool refill();

  // The cases of start_line(), on_this_line() and skip_line() off their
  // quick paths, where the input held may run out.
  bool start_line_slowly();
  bool on_this_line_slowly();
  void skip_line_slowly();
  // Moves past separators other than line ends, counting the commas and
  // semicolons among them (commas_passed_), the place of each of the first
  // kCommasKept kept; false when the input ends or fails first.
  bool skip_blanks();
  // The place in the input of the held byte at `p`, at or after the last
  // one counted.
  Place place_of(const char* p);

  // Notes why the input gave no bytes: its end, or a read error.
  void note_no_more_input();

  // True once reading stopped on a failure, not at the end of the input: a
  // token cut short there is no answer.
  bool failed() const { return stop_ == Stop::kInputFailed || stop_ == Stop::kOutputFailed; }

  // Moves pos_ to the start of the next token; false when there is none.
  bool skip_separators();

  // Counts the lines of the held input up to `p`, a place at or after the
  // last one counted.
  void count_lines_to(const char* p);
  // True when a carriage return ended the held input, counted as a line
  // end: a line feed that starts the next block is then its own.
  bool return_last_ = false;

  // Keeps the place and the first bytes of the token begun at token_start_
  // and held up to `last`, before the input held moves on.
  void keep_token(const char* last);
  // Keeps more of that token, up to Token::kKeptBytes in all.
  void keep_more(const char* first, const char* last);

  // What is read: a stream, or the blocks of an input buffer of the
  // program's own.
  std::istream* in_ = nullptr;
  BlockInput* blocks_ = nullptr;
  Output* prompts_;
  // The input held, from pos_ to end_, then a '\0' that ends the scans of
  // separators and digits without a bounds check; pos_ == end_ tells it
  // from a '\0' in the input, and the scans that may meet any byte check
  // for end_ themselves. At least seven bytes more follow the '\0': eight
  // are read at once from any place up to end_. The block starts at base_:
  // in the reader's own buffer, copied from the stream, or where the input
  // buffer holds it. Before the first block, nothing: kNothing.
  static constexpr std::array<char, BlockInput::kPadding> kNothing{};
  // On the heap: the program runs on a small stack. Only where a stream is
  // read.
  std::vector<char> buf_ =
      std::vector<char>(in_ != nullptr ? kBlock + BlockInput::kPadding : 0, '\0');
  const char* base_ = kNothing.data();
  const char* pos_ = base_;
  const char* end_ = base_;
  Stop stop_ = Stop::kNotStopped;

  // Lines are counted as late as can be: up to a token when its place is
  // asked for, and the rest of the held input when it moves on; one scan of
  // the input in all, and none of it on the quick path above.
  std::int64_t held_from_ = 0;  // the input's offset of base_[0]
  const char* counted_to_ = base_;
  std::int64_t line_ = 1;        // the line of counted_to_
  std::int64_t line_start_ = 0;  // the input's offset of that line's first byte

  // The token read last: its first byte while it lies in the held input;
  // nullptr once the input held has moved on, and kept_ holds it.
  const char* token_start_ = nullptr;
  Token kept_;

  bool commas_ = false;
  // Where skip_blanks() last passed over commas or semicolons: how many,
  // and the places of the first kCommasKept.
  static constexpr int kCommasKept = 32;
  int commas_passed_ = 0;
  std::array<Place, kCommasKept> comma_places_{};
  // Just after a byte-order mark passed over, the start of the first line.
  const char* after_mark_ = nullptr;

  ReadMeter* meter_ = nullptr;
  bool drawing_ = false;
  std::int64_t metered_ = 0;  // the bytes of the input told to meter_
};

}  // namespace prieteni

#endif  // PRIETENI_READING_TOKEN_READER_H_
