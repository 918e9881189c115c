// The dialogue and batch mode: n, m, k, then the m relations, asked at
// their prompts, or read as the same answers without them.
#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "reading/reading.h"

namespace prieteni {

namespace {

using Subject = Refusal::Subject;

// One question: its prompt, after the number of the relation when there is
// one (its ordinal, asked with it), and what it asks for, which batch mode
// names when it refuses the answer. Each is a constant: nothing is made for
// an answer on the quick path.
struct Question {
  // Read by the dialogue's instance of Questions, which cppcheck does not
  // see.
  // cppcheck-suppress unusedStructMember
  std::string_view prompt;
  // cppcheck-suppress unusedStructMember
  Subject subject;
};

constexpr Question kUsers{"Numar de utilizatori=", Subject::kUsers};
constexpr Question kRelations{"Numar de relatii de prietenie=", Subject::kRelations};
constexpr Question kMinimum{"Numar minim de prieteni=", Subject::kMinimum};
constexpr Question kFirstUser{" Cuplu de prieteni, primul=", Subject::kFirstUser};
constexpr Question kSecondUser{" Cuplu de prieteni, al doilea=", Subject::kSecondUser};

// The number of a relation, as its prompts write it: kept in decimal, and
// moved on a digit at a time, as relations are asked in order; written
// again whole only for another number. Formatting the number anew for each
// prompt took more instructions than writing the prompts' bytes.
class RelationNumber {
 public:
  // Writes `ordinal` in decimal on `out`.
  // REQUIRES: ordinal >= 1.
  void write(std::int32_t ordinal, Output& out) {
    assert(ordinal >= 1);
    if (ordinal != value_) {
      if (ordinal - 1 == value_ && value_ != 0) {
        next();
      } else {
        set(ordinal);
      }
    }
    // A copy of a fixed size, which compiles to a few moves: the digits,
    // then bytes that the next writes cover.
    char* const room = out.room(kRoom);
    std::memcpy(room, digits_.data() + first_, kRoom);
    out.commit(room + (kEnd - first_));
  }

 private:
  static constexpr std::size_t kEnd = 10;   // the digits end here: 2147483647 has ten
  static constexpr std::size_t kRoom = 16;  // what is copied

  void next() {
    std::size_t i = kEnd;
    while (i > first_ && digits_[i - 1] == '9') digits_[--i] = '0';
    if (i == first_) {
      digits_[--first_] = '1';
    } else {
      ++digits_[i - 1];
    }
    ++value_;
  }
  void set(std::int32_t ordinal) {
    std::array<char, kEnd> text{};
    const char* const last = std::to_chars(text.data(), text.data() + kEnd, ordinal).ptr;
    const auto length = static_cast<std::size_t>(last - text.data());
    first_ = kEnd - length;
    std::memcpy(digits_.data() + first_, text.data(), length);
    value_ = ordinal;
  }

  std::array<char, kEnd + kRoom> digits_{};
  std::size_t first_ = kEnd;
  std::int32_t value_ = 0;
};

// Asks the questions in `kMode`, and reads their answers; in batch mode,
// keeps in `reading` why it refused one. A template, so that neither mode
// tests the mode for every answer: with the mode a run-time value, batch
// mode runs 35 % more instructions on a million relations
// (bench/README.md).
template <Mode kMode>
class Questions {
 public:
  Questions(TokenReader& reader, Output& out, const Options& options, Reading& reading)
      : reader_(reader), out_(out), options_(options), reading_(reading) {}

  // Reads one answer into `value`: in the dialogue after its prompt, asking
  // again after each refused token. False when reading stopped, or batch
  // mode refused the answer. Inlined into the loop of relations, where it
  // is most of the instructions: called, it takes 80 M more of batch mode's
  // 280 M on a million relations (callgrind), which the compiler's own
  // choice gives or not as the code around the loop changes.
  [[gnu::always_inline]] bool ask(const Question& question, std::int32_t ordinal,
                                  std::int32_t& value) {
    for (;;) {
      if constexpr (!kBatch) {
        if (ordinal != 0) number_.write(ordinal, out_);
        out_.text(question.prompt);
      }
      switch (reader_.read(value)) {
        case Scan::kNumber:
          return true;
        case Scan::kStopped:
          return false;
        case Scan::kRefused:
          if constexpr (kBatch) return refuse(Refusal::Kind::kNotANumber, question, ordinal);
          out_.text(kLineBreak);
          out_.text(
              "Raspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati "
              "din nou !");
          out_.text(kLineBreak);
          break;
      }
    }
  }

  // Batch mode with --strict: false, refusing it, when user `u`, just read
  // for `question`, lies outside the n users.
  bool among_users(const Question& question, std::int32_t ordinal, std::int32_t n, std::int32_t u) {
    if (in_one_to(n, counted_as(u, options_.first_user))) return true;
    return refuse(Refusal::Kind::kOutside, question, ordinal);
  }

  // The line of the last answer read, for note().
  auto line_of_last_answer() { return line_of_last_token(reader_); }

  // Notes how many relations were read when reading stopped.
  void stopped_after(std::int32_t relations) { reading_.found.relations_read = relations; }

  // Relation `ordinal`, whose second user, just read, is its first: true
  // when the relation is to be asked again.
  bool self_pair(std::int32_t ordinal) {
    if constexpr (kBatch) return refuse(Refusal::Kind::kSelfPair, kSecondUser, ordinal);
    out_.text(kLineBreak);
    out_.text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
    out_.text(kLineBreak);
    return true;
  }

  // After the last of `m` relations: true when nothing but white space
  // follows to the end of the input, or in the dialogue, which reads no
  // further.
  bool nothing_more(std::int32_t m) {
    if constexpr (!kBatch) return true;
    std::int32_t value = 0;
    if (reader_.read(value) == Scan::kStopped) return reader_.stop() == Stop::kInputEnded;
    if (m > 0) {
      refuse(Refusal::Kind::kMoreInput, kSecondUser, m);
    } else {
      refuse(Refusal::Kind::kMoreInput, kMinimum, 0);
    }
    reading_.refusal->relations = m;
    return false;
  }

  static constexpr bool kBatch = kMode == Mode::kBatch;

 private:
  // Keeps why the token just read is refused; false.
  bool refuse(Refusal::Kind kind, const Question& question, std::int32_t ordinal) {
    reading_.refusal = Refusal{kind, question.subject, ordinal, reader_.last_token(), 0};
    return false;
  }

  TokenReader& reader_;
  Output& out_;
  const Options& options_;
  Reading& reading_;
  RelationNumber number_;
};

// An empty relation table that sends its relations to `intake`.
RelationTable sent_to(Intake* intake) {
  RelationTable p;
  p.send_to(intake);
  return p;
}

// Reads n, m, k, then the m relations, refusing a user paired with himself.
// The network once every answer is in; nothing when reading stopped, or
// batch mode refused an answer, before that.
template <Mode kMode>
std::optional<Network> read_network(Questions<kMode>& answers, const Options& options,
                                    Findings& found, Intake* intake) {
  constexpr bool kBatch = Questions<kMode>::kBatch;
  // Batch mode's options, held here, where the loop keeps them in
  // registers: on a million relations the checks below take 20 M of batch
  // mode's 277 M instructions; read through the Questions, which the compiler
  // reads again after every store, they took 36 M. (Compiled apart, in a
  // loop of their own, they cost more: the compiler no longer inlines
  // ask() in either.)
  const bool from_zero = options.first_user == 0;
  const bool strict = options.strict;
  std::int32_t n = 0;
  std::int32_t m = 0;
  std::int32_t k = 0;
  if (!answers.ask(kUsers, 0, n) || !answers.ask(kRelations, 0, m) ||
      !answers.ask(kMinimum, 0, k)) {
    return std::nullopt;
  }
  if constexpr (kBatch) {
    found.declared_users = n;
    found.announced = m;
  }
  Network net = intake != nullptr && (storage_for(n, m) == Storage::kTables || !intake->keeps(0))
                    ? Network(n, k, sent_to(intake))
                    : Network(n, k, m);
  for (std::int32_t i = 0; i < m;) {
    Relation r{};
    if (!answers.ask(kFirstUser, i + 1, r[0]) ||
        (kBatch && strict && !answers.among_users(kFirstUser, i + 1, n, r[0])) ||
        !answers.ask(kSecondUser, i + 1, r[1]) ||
        (kBatch && strict && !answers.among_users(kSecondUser, i + 1, n, r[1]))) {
      answers.stopped_after(i);
      return std::nullopt;
    }
    if (r[0] == r[1]) {
      if (!answers.self_pair(i + 1)) return std::nullopt;
      continue;
    }
    // A relation left out is noted on the line of its last answer.
    if constexpr (kBatch) count_as_read(r, n, from_zero, found, answers.line_of_last_answer());
    net.add(r);
    ++i;
  }
  if (!answers.nothing_more(m)) return std::nullopt;
  return net;
}

}  // namespace

Reading read_answers(TokenReader& reader, Output& out, const Options& options, Intake* intake) {
  Reading reading;
  if (options.mode == Mode::kBatch) {
    reader.skip_byte_order_mark();
    Questions<Mode::kBatch> batch(reader, out, options, reading);
    reading.net = read_network(batch, options, reading.found, intake);
  } else {
    assert(options.mode == Mode::kDialogue);
    Questions<Mode::kDialogue> dialogue(reader, out, options, reading);
    reading.net = read_network(dialogue, options, reading.found, nullptr);
  }
  if (!reading.net) {
    reading.stop = reader.stop();
    if (reading.stop == Stop::kInputEnded) reading.last_line = reader.last_line();
  }
  return reading;
}

}  // namespace prieteni
