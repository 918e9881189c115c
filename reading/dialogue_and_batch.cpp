// The dialogue and batch mode: n, m, k, then the m relations, asked at
// their prompts, or read as the same answers without them.
#include "reading/dialogue_and_batch.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "reading/reading.h"
#include "writing/output.h"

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
// again whole only for another number: formatting it anew for each prompt
// costs more than writing the prompts' bytes (bench/README.md, "the
// relation's number in the prompts moved a digit at a time").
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

// Asks the questions in `kMode` on `out` (the dialogue's prompts; none in
// batch mode), and reads their answers; in batch mode, keeps why it refused
// one. A template, so that neither mode tests the mode for every answer
// (bench/README.md, "the dialogue and batch mode compiled apart").
template <Mode kMode>
class Questions {
 public:
  // REQUIRES: `out` given in the dialogue.
  Questions(TokenReader& reader, Output* out, const Options& options)
      : reader_(reader), out_(out), options_(options) {
    assert(kBatch || out != nullptr);
  }

  // Reads one answer into `value`: in the dialogue after its prompt, asking
  // again after each refused token. False when reading stopped, or batch
  // mode refused the answer. Inlined into the loop of relations, where it
  // is most of the instructions, whatever the compiler's own choice as the
  // code around the loop changes (bench/README.md, "the questions' ask()
  // inlined into the loop of relations").
  [[gnu::always_inline]] bool ask(const Question& question, std::int32_t ordinal,
                                  std::int32_t& value) {
    for (;;) {
      if constexpr (!kBatch) {
        if (ordinal != 0) number_.write(ordinal, *out_);
        out_->text(question.prompt);
      }
      switch (reader_.read(value)) {
        case Scan::kNumber:
          return true;
        case Scan::kStopped:
          return false;
        case Scan::kRefused:
          if constexpr (kBatch) return refuse(Refusal::Kind::kNotANumber, question, ordinal);
          out_->text(kLineBreak);
          out_->text("Raspunsul trebuie sa fie ");
          out_->text(kWholeNumber);
          out_->text(", dati din nou !");
          out_->text(kLineBreak);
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

  const Options& options() const { return options_; }

  // Relation `ordinal`, whose second user, just read, is its first: true
  // when the relation is to be asked again.
  bool self_pair(std::int32_t ordinal) {
    if constexpr (kBatch) return refuse(Refusal::Kind::kSelfPair, kSecondUser, ordinal);
    out_->text(kLineBreak);
    out_->text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
    out_->text(kLineBreak);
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
    refusal_->relations = m;
    return false;
  }

  // Why reading ended before the network was whole: the answer batch mode
  // refused, or why the reader stopped.
  Ending ending() { return refusal_ ? Ending::refused(*refusal_) : Ending::stopped(reader_); }

  static constexpr bool kBatch = kMode == Mode::kBatch;

 private:
  // Keeps why the token just read is refused; false.
  bool refuse(Refusal::Kind kind, const Question& question, std::int32_t ordinal) {
    refusal_ = Refusal{kind, question.subject, ordinal, reader_.last_token(), 0};
    return false;
  }

  TokenReader& reader_;
  Output* out_;
  const Options& options_;
  std::optional<Refusal> refusal_;
  RelationNumber number_;
};

// What batch mode reads first: n, m and k.
struct Header {
  std::int32_t n = 0;
  std::int32_t m = 0;
  std::int32_t k = 0;
};

// Reads the m relations of a network of n users, passing each to keep(r),
// refusing a user paired with himself; in batch mode notes in `found` the
// relations with a user outside. False when reading stopped, or batch mode
// refused an answer, before the last; `found` then holds the relations
// read.
template <Mode kMode, typename Keep>
bool read_relations(Questions<kMode>& answers, const Header& header, Findings& found, Keep keep) {
  constexpr bool kBatch = Questions<kMode>::kBatch;
  // Batch mode's options, held here, where the loop keeps them in
  // registers: read through the Questions, which the compiler reads again
  // after every store, they take more instructions; compiled apart, in a
  // loop of their own, more still, as ask() is then inlined in neither.
  const bool from_zero = answers.options().first_user == 0;
  const bool strict = answers.options().strict;
  const std::int32_t n = header.n;
  for (std::int32_t i = 0; i < header.m;) {
    Relation r{};
    if (!answers.ask(kFirstUser, i + 1, r[0]) ||
        (kBatch && strict && !answers.among_users(kFirstUser, i + 1, n, r[0])) ||
        !answers.ask(kSecondUser, i + 1, r[1]) ||
        (kBatch && strict && !answers.among_users(kSecondUser, i + 1, n, r[1]))) {
      found.relations_read = i;
      return false;
    }
    if (r[0] == r[1]) {
      if (!answers.self_pair(i + 1)) return false;
      continue;
    }
    // A relation left out is noted on the line of its last answer.
    if constexpr (kBatch) count_as_read(r, n, from_zero, found, answers.line_of_last_answer());
    keep(r);
    ++i;
  }
  return answers.nothing_more(header.m);
}

// Reads n, m, k, then the m relations, into `relations`; or, in batch mode
// where they are stored as grouped ends and not counted as read, into the
// network itself.
template <Mode kMode>
Reading read_network(Questions<kMode>& answers, Destination& relations) {
  Header header;
  Reading reading;
  if (!answers.ask(kUsers, 0, header.n) || !answers.ask(kRelations, 0, header.m) ||
      !answers.ask(kMinimum, 0, header.k)) {
    reading.ending = answers.ending();
    return reading;
  }
  const auto [n, m, k] = header;
  if constexpr (Questions<kMode>::kBatch) {
    reading.found.declared_users = n;
    reading.found.announced = m;
  }
  relations.users_are(n);
  if (storage_for(n, m) == Storage::kGroupedEnds && !relations.counts_from_the_first()) {
    Network net(n, k, Storage::kGroupedEnds);
    if (!read_relations(answers, header, reading.found, [&](const Relation& r) { net.add(r); })) {
      reading.ending = answers.ending();
      return reading;
    }
    reading.net = std::move(net);
    return reading;
  }
  if (!read_relations(answers, header, reading.found,
                      [&](const Relation& r) { relations.push_back(r); })) {
    reading.ending = answers.ending();
    return reading;
  }
  return whole_network(n, k, relations, std::move(reading.found));
}

}  // namespace

Reading read_answers(TokenReader& reader, Output* prompts, const Options& options,
                     Destination& relations) {
  if (options.mode == Mode::kBatch) {
    reader.skip_byte_order_mark();
    Questions<Mode::kBatch> batch(reader, nullptr, options);
    return read_network(batch, relations);
  }
  assert(options.mode == Mode::kDialogue);
  Questions<Mode::kDialogue> dialogue(reader, prompts, options);
  return read_network(dialogue, relations);
}

}  // namespace prieteni
