// The console dialogue of prieteni, and its batch mode.
#include "dialogue.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "answer_reader.h"
#include "network.h"
#include "output.h"
#include "process.h"
#include "reports.h"

namespace prieteni {

namespace {

// One answer: its prompt, after the number of the relation when there is
// one, and what batch mode calls it when it is refused.
struct Question {
  // Read by the dialogue's instance of Answers, which cppcheck does not see.
  // cppcheck-suppress unusedStructMember
  std::string_view prompt;
  std::string_view subject;  // what is asked: "numarul de utilizatori", ...
  std::int32_t ordinal = 0;  // 0: no relation number
};

// Why batch mode refused its input.
struct Refusal {
  enum class Kind {
    kNotANumber,  // the token is not a signed 32-bit decimal
    kSelfPair,    // the second user of a relation is its first
    kMoreInput,   // something follows the last relation
  };
  Kind kind = Kind::kNotANumber;
  Question question;  // the answer refused; for kMoreInput, the last one
  Token token;
  std::int32_t relations = 0;  // for kMoreInput: the number of relations m
};

// Reads the answers in `kMode`; in batch mode, notes why it refused. A
// template, so that neither mode tests the mode for every answer: with the
// mode a run-time value, batch mode runs 35 % more instructions on a million
// relations (bench/README.md).
template <Mode kMode>
class Answers {
 public:
  // In batch mode, why an answer was refused goes to `refusal`.
  Answers(AnswerReader& reader, Output& out, std::optional<Refusal>& refusal)
      : reader_(reader), out_(out), refusal_(refusal) {}

  // Reads one answer into `value`: in the dialogue after its prompt, asking
  // again after each refused token. False when reading stopped, or batch
  // mode refused the answer.
  bool ask(const Question& question, std::int32_t& value) {
    for (;;) {
      if constexpr (!kBatch) {
        if (question.ordinal != 0) out_.number(question.ordinal);
        out_.text(question.prompt);
      }
      switch (reader_.read(value)) {
        case Answer::kNumber:
          return true;
        case Answer::kStopped:
          return false;
        case Answer::kRefused:
          if constexpr (kBatch) return refuse(Refusal::Kind::kNotANumber, question);
          out_.text(kLineBreak);
          out_.text(
              "Raspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati "
              "din nou !");
          out_.text(kLineBreak);
          break;
      }
    }
  }

  // A relation whose second user, just read for `second`, is its first:
  // true when the relation is to be asked again.
  bool self_pair(const Question& second) {
    if constexpr (kBatch) return refuse(Refusal::Kind::kSelfPair, second);
    out_.text(kLineBreak);
    out_.text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
    out_.text(kLineBreak);
    return true;
  }

  // After the last of `m` relations, whose last answer was `last`: true
  // when nothing but white space follows to the end of the input, or in the
  // dialogue, which reads no further.
  bool nothing_more(const Question& last, std::int32_t m) {
    if constexpr (!kBatch) return true;
    std::int32_t value = 0;
    if (reader_.read(value) == Answer::kStopped) return reader_.stop() == Stop::kInputEnded;
    return refuse(Refusal::Kind::kMoreInput, last, m);
  }

 private:
  // Keeps why the token just read is refused; false.
  bool refuse(Refusal::Kind kind, const Question& question, std::int32_t relations = 0) {
    refusal_ = Refusal{kind, question, reader_.last_token(), relations};
    return false;
  }

  static constexpr bool kBatch = kMode == Mode::kBatch;

  AnswerReader& reader_;
  Output& out_;
  std::optional<Refusal>& refusal_;
};

// Reads n, m, k, then the m relations, refusing a user paired with himself.
// The network once every answer is in; nothing when reading stopped, or
// batch mode refused an answer, before that.
template <Mode kMode>
std::optional<Network> read_network(Answers<kMode>& answers) {
  static constexpr Question kUsers{"Numar de utilizatori=", "numarul de utilizatori"};
  static constexpr Question kRelations{"Numar de relatii de prietenie=",
                                       "numarul de relatii de prietenie"};
  static constexpr Question kMinimum{"Numar minim de prieteni=", "numarul minim de prieteni"};
  std::int32_t n = 0;
  std::int32_t m = 0;
  std::int32_t k = 0;
  if (!answers.ask(kUsers, n) || !answers.ask(kRelations, m) || !answers.ask(kMinimum, k)) {
    return std::nullopt;
  }
  const auto first = [](std::int32_t ordinal) {
    return Question{" Cuplu de prieteni, primul=", "primul utilizator al relatiei", ordinal};
  };
  const auto second = [](std::int32_t ordinal) {
    return Question{" Cuplu de prieteni, al doilea=", "al doilea utilizator al relatiei", ordinal};
  };
  Network net(n, k, m);
  for (std::int32_t i = 0; i < m;) {
    Relation r{};
    if (!answers.ask(first(i + 1), r[0]) || !answers.ask(second(i + 1), r[1])) {
      return std::nullopt;
    }
    if (r[0] == r[1]) {
      if (!answers.self_pair(second(i + 1))) return std::nullopt;
    } else {
      net.add(r);
      ++i;
    }
  }
  if (!answers.nothing_more(m > 0 ? second(m) : kMinimum, m)) return std::nullopt;
  return net;
}

// What a question asks for, as a message names it: "numarul de
// utilizatori", "primul utilizator al relatiei 3", ...
std::string subject_of(const Question& question) {
  std::string subject(question.subject);
  if (question.ordinal != 0) subject += " " + std::to_string(question.ordinal);
  return subject;
}

// What standard error says when batch mode refuses its input.
std::string describe(const Refusal& refusal) {
  const Place& place = refusal.token.place;
  std::string said = "Linia " + std::to_string(place.line) + ", coloana " +
                     std::to_string(place.column) + ": " +
                     quoted(refusal.token.text, refusal.token.cut);
  switch (refusal.kind) {
    case Refusal::Kind::kNotANumber:
      said += ", raspunsul pentru " + subject_of(refusal.question) +
              ", nu este un numar intreg intre -2147483648 si 2147483647";
      break;
    case Refusal::Kind::kSelfPair:
      said += ", raspunsul pentru " + subject_of(refusal.question) +
              ", este chiar primul utilizator al relatiei: un utilizator nu poate fi prieten cu "
              "el insusi";
      break;
    case Refusal::Kind::kMoreInput:
      said += " urmeaza dupa ultimul raspuns asteptat, " + subject_of(refusal.question) +
              ": numarul de relatii anuntat este " + std::to_string(refusal.relations);
      break;
  }
  return said + "; nu se scrie niciun raport.";
}

// How a run ends.
enum class Outcome {
  kComplete,      // both reports written
  kInputEnded,    // the input ended before the last answer
  kInputFailed,   // the input could not be read
  kRefused,       // batch mode refused an answer
  kOutputFailed,  // the output could not be written
  kOutOfMemory,   // memory ran out
};

// How a run ended, and in batch mode what was refused.
struct Ending {
  Outcome outcome = Outcome::kComplete;
  std::optional<Refusal> refusal;
};

// Reads the answers and writes both reports. Of what may go wrong, the
// first that applies decides how the run ends: a failed write (nobody saw
// what came after it), then memory that ran out, then a refused answer or
// why reading stopped.
Ending converse(std::istream& input, std::ostream& output, Mode mode) {
  bool output_failed = false;
  bool out_of_memory = false;
  bool complete = false;
  Stop stop = Stop::kNotStopped;
  std::optional<Refusal> refusal;
  try {
    Output out(output);
    AnswerReader reader(input, out);
    Answers<Mode::kDialogue> dialogue(reader, out, refusal);
    Answers<Mode::kBatch> batch(reader, out, refusal);
    try {
      std::optional<Network> net =
          mode == Mode::kBatch ? read_network(batch) : read_network(dialogue);
      if (net) {
        write_reports(std::move(*net), out);
        complete = true;
      }
    } catch (const std::bad_alloc&) {
      // Thrown before report a's first byte: the prompts written so far
      // still reach the console.
      out_of_memory = true;
    }
    out.flush();
    output_failed = out.failed();
    stop = reader.stop();
  } catch (const std::bad_alloc&) {
    out_of_memory = true;  // not even the buffers could be had
  }
  if (output_failed) return {Outcome::kOutputFailed, std::nullopt};
  if (out_of_memory) return {Outcome::kOutOfMemory, std::nullopt};
  if (complete) return {Outcome::kComplete, std::nullopt};
  if (refusal) return {Outcome::kRefused, std::move(refusal)};
  return {stop == Stop::kInputFailed ? Outcome::kInputFailed : Outcome::kInputEnded, std::nullopt};
}

// What standard error says when a run does not complete: texts that take no
// memory to write. For a refused answer, the text used when its details
// (describe()) cannot be had.
std::string_view message(Outcome outcome) {
  switch (outcome) {
    case Outcome::kComplete:
      break;
    case Outcome::kInputEnded:
      return kInputEndedMessage;
    case Outcome::kInputFailed:
      return kInputFailedMessage;
    case Outcome::kRefused:
      return "Intrarea nu poate fi citita ca retea; nu se scrie niciun raport.";
    case Outcome::kOutputFailed:
      return kOutputFailedMessage;
    case Outcome::kOutOfMemory:
      return kOutOfMemoryMessage;
  }
  return {};
}

}  // namespace

int run(std::istream& input, std::ostream& output, std::ostream& errors, Mode mode) {
  const Ending ending = converse(input, output, mode);
  if (ending.outcome == Outcome::kComplete) return 0;
  if (ending.refusal) {
    try {
      return end_early(errors, describe(*ending.refusal));
    } catch (const std::bad_alloc&) {
      // The refusal, without its details.
    }
  }
  return end_early(errors, message(ending.outcome));
}

}  // namespace prieteni
