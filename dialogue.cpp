// The console dialogue of prieteni, its batch mode, and the end of every
// run: the reports, and what standard error says.
#include "dialogue.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "answer_reader.h"
#include "file_parts.h"
#include "network.h"
#include "output.h"
#include "platform.h"
#include "process.h"
#include "progress.h"
#include "reading.h"
#include "reports.h"

namespace prieteni {

namespace {

// One answer: its prompt, after the number of the relation when there is
// one (its ordinal, asked with it), and what batch mode calls it when it is
// refused. Each is a constant: nothing is made for an answer on the quick
// path.
struct Question {
  // Read by the dialogue's instance of Answers, which cppcheck does not see.
  // cppcheck-suppress unusedStructMember
  std::string_view prompt;
  std::string_view subject;  // what is asked: "numarul de utilizatori", ...
};

constexpr Question kUsers{"Numar de utilizatori=", "numarul de utilizatori"};
constexpr Question kRelations{"Numar de relatii de prietenie=", "numarul de relatii de prietenie"};
constexpr Question kMinimum{"Numar minim de prieteni=", "numarul minim de prieteni"};
constexpr Question kFirstUser{" Cuplu de prieteni, primul=", "primul utilizator al relatiei"};
constexpr Question kSecondUser{" Cuplu de prieteni, al doilea=",
                               "al doilea utilizator al relatiei"};

// What a question asks for, as a message names it: "numarul de
// utilizatori", "primul utilizator al relatiei 3", ...; `ordinal` 0 for a
// question of no relation.
std::string subject_of(const Question& question, std::int32_t ordinal) {
  std::string subject(question.subject);
  if (ordinal != 0) subject += " " + std::to_string(ordinal);
  return subject;
}

// The number of a relation, as its prompts write it: kept in decimal, and
// moved on a digit at a time, as relations are asked in order; written
// again whole only for another number. Formatting the number anew for each
// prompt took more instructions than writing the prompts' bytes.
class RelationNumber {
 public:
  // Writes `ordinal` in decimal on `out`.
  // REQUIRES: ordinal >= 1.
  void write(std::int32_t ordinal, Output& out) {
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

// Reads the answers in `kMode`; in batch mode, notes why it refused, and
// the relations it counts for one end alone. A template, so that neither
// mode tests the mode for every answer: with the mode a run-time value,
// batch mode runs 35 % more instructions on a million relations
// (bench/README.md).
template <Mode kMode>
class Answers {
 public:
  // In batch mode, why an answer was refused goes to `refusal`, and what
  // is noted to `found`.
  Answers(AnswerReader& reader, Output& out, const Options& options, Findings& found,
          std::optional<Refusal>& refusal)
      : reader_(reader), out_(out), options_(options), found_(found), refusal_(refusal) {}

  // Reads one answer into `value`: in the dialogue after its prompt, asking
  // again after each refused token. False when reading stopped, or batch
  // mode refused the answer.
  bool ask(const Question& question, std::int32_t ordinal, std::int32_t& value) {
    for (;;) {
      if constexpr (!kBatch) {
        if (ordinal != 0) number_.write(ordinal, out_);
        out_.text(question.prompt);
      }
      switch (reader_.read(value)) {
        case Answer::kNumber:
          return true;
        case Answer::kStopped:
          return false;
        case Answer::kRefused:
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

  // Batch mode: notes relation `given`, as the input numbers its users, one
  // of whom lies outside the users.
  void note_outside(const Relation& given, bool from_zero) {
    prieteni::note_outside(found_, line_of_last_token(reader_), given[0], given[1], from_zero);
  }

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
    if (reader_.read(value) == Answer::kStopped) return reader_.stop() == Stop::kInputEnded;
    if (m > 0) {
      refuse(Refusal::Kind::kMoreInput, kSecondUser, m);
    } else {
      refuse(Refusal::Kind::kMoreInput, kMinimum, 0);
    }
    refusal_->relations = m;
    return false;
  }

  static constexpr bool kBatch = kMode == Mode::kBatch;

 private:
  // Keeps why the token just read is refused; false.
  bool refuse(Refusal::Kind kind, const Question& question, std::int32_t ordinal) {
    refusal_ = Refusal{kind, subject_of(question, ordinal), true, reader_.last_token()};
    return false;
  }

  AnswerReader& reader_;
  Output& out_;
  const Options& options_;
  Findings& found_;
  std::optional<Refusal>& refusal_;
  RelationNumber number_;
};

// Reads n, m, k, then the m relations, refusing a user paired with himself.
// The network once every answer is in; nothing when reading stopped, or
// batch mode refused an answer, before that.
template <Mode kMode>
std::optional<Network> read_network(Answers<kMode>& answers, const Options& options,
                                    Findings& found) {
  constexpr bool kBatch = Answers<kMode>::kBatch;
  // Batch mode's options, held here, where the loop keeps them in
  // registers: on a million relations the checks below take 20 M of batch
  // mode's 277 M instructions; read through the Answers, which the compiler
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
    found.announced = m;
    found.users.last = std::int64_t{n} + found.users.first - 1;
  }
  Network net(n, k, m);
  for (std::int32_t i = 0; i < m;) {
    Relation r{};
    if (!answers.ask(kFirstUser, i + 1, r[0]) ||
        (kBatch && strict && !answers.among_users(kFirstUser, i + 1, n, r[0])) ||
        !answers.ask(kSecondUser, i + 1, r[1]) ||
        (kBatch && strict && !answers.among_users(kSecondUser, i + 1, n, r[1]))) {
      found.relations_read = i;
      return std::nullopt;
    }
    if (r[0] == r[1]) {
      if (!answers.self_pair(i + 1)) return std::nullopt;
      continue;
    }
    if constexpr (kBatch) {
      // The users as counted, and one test for both ends, which the quick
      // path passes; a relation left out is noted on the line of its last
      // answer.
      const Relation given = r;
      if (from_zero) r = {counted_as(r[0], 0), counted_as(r[1], 0)};
      if (!in_one_to(n, r[0]) || !in_one_to(n, r[1])) {
        answers.note_outside(given, from_zero);
      }
    }
    net.add(r);
    ++i;
  }
  if (!answers.nothing_more(m)) return std::nullopt;
  return net;
}

// `count` things, with "de" where Romanian puts it between a number and
// what it counts: 1 relatie, 19 relatii, 20 de relatii, 101 relatii.
std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
  const std::int64_t last_two = count % 100;
  std::string said = std::to_string(count);
  if (count == 1) return said + " " + std::string(one);
  if (count >= 20 && (last_two == 0 || last_two >= 20)) said += " de";
  return said + " " + std::string(many);
}

// The users, as a message names them: "de la 1 la 4", "de la 0 in sus".
std::string users_named(const UserNumbers& users) {
  const std::string from = "de la " + std::to_string(users.first);
  if (!users.last) return from + " in sus";
  if (*users.last < users.first) return "unei retele fara utilizatori";
  return from + " la " + std::to_string(*users.last);
}

// What standard error says when batch or edge-list mode refuses its input.
std::string describe(const Refusal& refusal, const UserNumbers& users) {
  const std::string subject =
      refusal.is_answer ? "raspunsul pentru " + refusal.subject : refusal.subject;
  const Place& place = refusal.token.place;
  const std::string shown = quoted(refusal.token.text, refusal.token.cut);
  std::string said = "Linia " + std::to_string(place.line);
  if (refusal.kind != Refusal::Kind::kTooManyRelations) {
    said += ", coloana " + std::to_string(place.column) + ": " + shown;
  }
  switch (refusal.kind) {
    case Refusal::Kind::kNotANumber:
      said += ", " + subject + ", nu este un numar intreg intre -2147483648 si 2147483647";
      break;
    case Refusal::Kind::kSelfPair:
      said += ", " + subject +
              ", este chiar primul utilizator al relatiei: un utilizator nu poate fi prieten cu "
              "el insusi";
      break;
    case Refusal::Kind::kMoreInput:
      said += " urmeaza dupa ultimul raspuns asteptat, " + refusal.subject +
              ": numarul de relatii anuntat este " + std::to_string(refusal.relations);
      break;
    case Refusal::Kind::kOutside:
      said += ", " + subject + ", nu este printre utilizatorii " + users_named(users);
      break;
    case Refusal::Kind::kOneNumber:
      said += " este singurul numar al liniei: o relatie are doi utilizatori";
      break;
    case Refusal::Kind::kTooManyRelations:
      said += ": relatia 2147483648; o retea are cel mult 2147483647 de relatii";
      break;
  }
  return said + "; nu se scrie niciun raport.";
}

// How a run ends.
enum class Outcome {
  kComplete,      // both reports written
  kInputEnded,    // the input ended before the last answer
  kInputFailed,   // the input could not be read
  kRefused,       // batch or edge-list mode refused an answer
  kOutputFailed,  // the output could not be written
  kOutOfMemory,   // memory ran out
};

// How a run ended, what was refused, and what was noted while reading.
struct Ending {
  Outcome outcome = Outcome::kComplete;
  std::optional<Refusal> refusal;
  Findings found;
  std::int64_t last_line = 0;  // kInputEnded: the input's last line
};

// Writes the reports on `net` as `options` say, counted on `threads`
// threads; the progress line, if any, goes first.
void write_reports_of(Network net, const Options& options, std::size_t threads, Output& out,
                      std::optional<Progress>& progress) {
  const Tally tallied = tally(std::move(net), threads);
  if (progress) progress->erase();
  if (options.table) {
    write_table(tallied, out, options.first_user);
  } else {
    write_report_a(tallied, out);
    write_report_b(tallied, out, options.first_user);
  }
}

// Reads the network from `reader` as `options` say, on one thread.
std::optional<Network> read_whole(AnswerReader& reader, Output& out, const Options& options,
                                  Ending& ending) {
  if (options.mode == Mode::kDialogue) {
    Answers<Mode::kDialogue> dialogue(reader, out, options, ending.found, ending.refusal);
    return read_network(dialogue, options, ending.found);
  }
  if (options.mode == Mode::kBatch) {
    Answers<Mode::kBatch> batch(reader, out, options, ending.found, ending.refusal);
    return read_network(batch, options, ending.found);
  }
  return read_edge_list(reader, options, ending.found, ending.refusal);
}

// Where `input` is the program's input and a regular file, that file.
struct Source {
  StandardInput* input = nullptr;
  std::optional<RegularFile> file;
};
Source source_of(std::istream& input, const Options& options) {
  Source source;
  if (options.mode == Mode::kDialogue) return source;
  source.input = dynamic_cast<StandardInput*>(input.rdbuf());
  if (source.input != nullptr) source.file = source.input->regular_file();
  return source;
}

// True when a run shows the progress line: batch and edge-list mode as
// `options` ask, but not where answers are typed: it would be drawn over
// them.
bool shows_progress(const Options& options, const Source& source) {
  return options.progress && options.mode != Mode::kDialogue &&
         !(source.input != nullptr && source.input->is_terminal());
}

// The network as read, and the threads to count it on.
struct Read {
  std::optional<Network> net;
  std::size_t threads = 1;  // as many as read it in parts
  bool rewound = true;      // false when a file could not be read again
};

// Reads the network as `options` say: a regular file in batch or edge-list
// mode in parts on options.threads threads; when a reading in parts gives
// way, the file again, whole; anything else whole, from `reader`.
Read read_network_of(const Source& source, AnswerReader& reader, Output& out,
                     const Options& options, Ending& ending, Progress* progress) {
  Read read;
  if (source.file && options.threads > 1) {
    read.net = read_in_parts(*source.file, options, cuts_for(*source.file, options.threads),
                             ending.found, progress);
    if (read.net) {
      read.threads = options.threads;
      return read;
    }
    read.rewound = source.input->rewind();
    if (progress != nullptr) progress->restart();
    if (!read.rewound) return read;
  }
  read.net = read_whole(reader, out, options, ending);
  return read;
}

// Reads the network and writes the reports. Of what may go wrong, the
// first that applies decides how the run ends: a failed write (nobody saw
// what came after it), then memory that ran out, then a refused answer or
// why reading stopped.
Ending converse(std::istream& input, std::ostream& output, std::ostream& errors,
                const Options& options) {
  Ending ending;
  ending.found.users.first = options.first_user;
  bool output_failed = false;
  bool out_of_memory = false;
  bool complete = false;
  Stop stop = Stop::kNotStopped;
  const Source source = source_of(input, options);
  // Erased when it goes, before any message.
  std::optional<Progress> progress;
  if (shows_progress(options, source)) {
    progress.emplace(errors, source.file ? source.file->end - source.file->start : -1);
  }
  try {
    Output out(output);
    AnswerReader reader(input, out);
    if (progress) reader.report_to(*progress, true);
    try {
      Read read =
          read_network_of(source, reader, out, options, ending, progress ? &*progress : nullptr);
      if (!read.net && reader.stop() == Stop::kInputEnded) ending.last_line = reader.last_line();
      if (read.net) {
        if (progress) progress->counting();
        write_reports_of(std::move(*read.net), options, read.threads, out, progress);
        complete = true;
      } else if (!read.rewound) {
        stop = Stop::kInputFailed;
      }
    } catch (const std::bad_alloc&) {
      // Thrown before report a's first byte: the prompts written so far
      // still reach the console.
      out_of_memory = true;
    }
    out.flush();
    output_failed = out.failed();
    if (stop == Stop::kNotStopped) stop = reader.stop();
  } catch (const std::bad_alloc&) {
    out_of_memory = true;  // not even the buffers could be had
  }
  if (output_failed) {
    ending.outcome = Outcome::kOutputFailed;
  } else if (out_of_memory) {
    ending.outcome = Outcome::kOutOfMemory;
    // Set in the try block above, through branches cppcheck does not follow.
    // cppcheck-suppress knownConditionTrueFalse
  } else if (complete) {
    ending.outcome = Outcome::kComplete;
  } else if (ending.refusal) {
    ending.outcome = Outcome::kRefused;
  } else {
    ending.outcome = stop == Stop::kInputFailed ? Outcome::kInputFailed : Outcome::kInputEnded;
  }
  return ending;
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

// The detailed message of a run that did not complete, where there is one:
// what was refused, where a batch input ended early, which file could not
// be read.
std::optional<std::string> details(const Ending& ending, const Options& options) {
  if (ending.refusal) return describe(*ending.refusal, ending.found.users);
  if (ending.outcome == Outcome::kInputEnded && options.mode == Mode::kBatch &&
      ending.found.announced >= 0) {
    return "Intrarea s-a incheiat la linia " + std::to_string(ending.last_line) + ", dupa " +
           std::to_string(ending.found.relations_read) + " din " +
           counted(ending.found.announced, "relatie anuntata", "relatii anuntate") +
           "; nu se scrie niciun raport.";
  }
  if (ending.outcome == Outcome::kInputFailed && !options.input_name.empty()) {
    return "Fisierul " + quoted(options.input_name) +
           " nu a putut fi citit; nu se scrie niciun raport.";
  }
  return std::nullopt;
}

// What standard error says after a complete run in batch or edge-list mode
// that left relations out of the counts, in part or whole: a line for each
// kind; nothing when none was.
std::string warnings(const Findings& found) {
  std::string said;
  if (found.outside.count > 0) {
    const bool one = found.outside.count == 1;
    said += "Atentie: " + counted(found.outside.count, "relatie are", "relatii au") +
            " un utilizator care nu este printre utilizatorii " + users_named(found.users) + "; " +
            (one ? "ea se numara" : "ele se numara") + " doar pentru celalalt utilizator; " +
            (one ? "linia " : "prima la linia ") + std::to_string(found.outside.first_line) + ".";
    if (found.zero_outside) {
      said += " Utilizatorii numerotati de la 0 se numara cu --first-user 0.";
    }
    said += kLineBreak;
  }
  if (found.self_pairs.count > 0) {
    const bool one = found.self_pairs.count == 1;
    said += "Atentie: " +
            counted(found.self_pairs.count, "pereche a unui utilizator cu el insusi a fost sarita",
                    "perechi ale unui utilizator cu el insusi au fost sarite") +
            "; " + (one ? "linia " : "prima la linia ") +
            std::to_string(found.self_pairs.first_line) + ".";
    said += kLineBreak;
  }
  return said;
}

}  // namespace

int run(std::istream& input, std::ostream& output, std::ostream& errors, const Options& options) {
  const Ending ending = converse(input, output, errors, options);
  if (ending.outcome == Outcome::kComplete) {
    try {
      const std::string said = warnings(ending.found);
      if (!said.empty()) errors << kLineBreak << said;
    } catch (const std::bad_alloc&) {
      // The reports are written; the warning cannot be.
    }
    return 0;
  }
  try {
    if (const std::optional<std::string> said = details(ending, options)) {
      return end_early(errors, *said);
    }
  } catch (const std::bad_alloc&) {
    // The message without its details.
  }
  return end_early(errors, message(ending.outcome));
}

int run(std::istream& input, std::ostream& output, std::ostream& errors, Mode mode) {
  Options options;
  options.mode = mode;
  return run(input, output, errors, options);
}

}  // namespace prieteni
