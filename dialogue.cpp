// The console dialogue of prieteni.
#include "dialogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

#include "answer_reader.h"
#include "network.h"
#include "output.h"
#include "reports.h"

namespace prieteni {

namespace {

// What is asked: the text, after the number of the relation when there is one.
struct Prompt {
  std::string_view text;
  std::int32_t ordinal = 0;  // 0: no number in front
};

// Writes the prompt and reads one answer into `value`, asking again after
// each refused token. False when reading stopped: reader.stop() says why.
bool ask(AnswerReader& reader, Output& out, Prompt prompt, std::int32_t& value) {
  for (;;) {
    if (prompt.ordinal != 0) out.number(prompt.ordinal);
    out.text(prompt.text);
    switch (reader.read(value)) {
      case Answer::kNumber:
        return true;
      case Answer::kStopped:
        return false;
      case Answer::kRefused:
        out.text(kLineBreak);
        out.text(
            "Raspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati din "
            "nou !");
        out.text(kLineBreak);
        break;
    }
  }
}

// Reads n, m, k, then the m relations, refusing a user paired with himself.
// The network once the dialogue is complete; nothing when reading stopped
// before: reader.stop() says why.
std::optional<Network> read_network(AnswerReader& reader, Output& out) {
  Network net;
  std::int32_t m = 0;
  if (!ask(reader, out, {"Numar de utilizatori="}, net.n) ||
      !ask(reader, out, {"Numar de relatii de prietenie="}, m) ||
      !ask(reader, out, {"Numar minim de prieteni="}, net.k)) {
    return std::nullopt;
  }
  // The table grows with the relations actually entered: a large m followed
  // by end of input costs nothing.
  for (std::int32_t i = 0; i < m;) {
    Relation r{};
    if (!ask(reader, out, {" Cuplu de prieteni, primul=", i + 1}, r[0]) ||
        !ask(reader, out, {" Cuplu de prieteni, al doilea=", i + 1}, r[1])) {
      return std::nullopt;
    }
    if (r[0] == r[1]) {
      out.text(kLineBreak);
      out.text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
      out.text(kLineBreak);
    } else {
      net.p.push_back(r);
      ++i;
    }
  }
  return net;
}

// How a run ends.
enum class Outcome {
  kComplete,      // both reports written
  kInputEnded,    // the input ended before the dialogue was complete
  kInputFailed,   // the input could not be read
  kOutputFailed,  // the output could not be written
  kOutOfMemory,   // memory ran out
};

// The outcome of a dialogue that stopped reading for `stop`.
Outcome outcome_of(Stop stop) {
  switch (stop) {
    case Stop::kReading:  // read_network() returns only once reading stopped
    case Stop::kInputEnded:
      return Outcome::kInputEnded;
    case Stop::kInputFailed:
      return Outcome::kInputFailed;
    case Stop::kOutputFailed:
      return Outcome::kOutputFailed;
  }
  return Outcome::kInputFailed;
}

// What standard error says when a run does not complete.
std::string_view message(Outcome outcome) {
  switch (outcome) {
    case Outcome::kComplete:
      break;
    case Outcome::kInputEnded:
      return "Intrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.";
    case Outcome::kInputFailed:
      return "Intrarea standard nu a putut fi citita; nu se scrie niciun raport.";
    case Outcome::kOutputFailed:
      return "Iesirea standard nu a putut fi scrisa.";
    case Outcome::kOutOfMemory:
      return "Memoria nu ajunge pentru aceasta retea; nu se scrie niciun raport.";
  }
  return {};
}

// Memory held back while the dialogue runs, given back when an allocation
// fails: throwing std::bad_alloc takes memory of its own, and when memory is
// short from the start, the C++ runtime's emergency pool for that may be
// empty. Taken with malloc, which fails without an exception (the library's
// nothrow new throws and catches one inside). Installed as the new-handler
// while it lives.
class MemoryReserve {
 public:
  MemoryReserve() : installed_(take()) {
    if (installed_) previous_ = std::set_new_handler(&give_back);
  }
  ~MemoryReserve() {
    if (!installed_) return;
    std::set_new_handler(previous_);
    std::free(held_);  // NOLINT(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
    held_ = nullptr;
  }
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

  // False when not even the reserve could be had.
  bool held() const { return installed_; }

 private:
  // Far more than an exception object and its header.
  static constexpr std::size_t kSize = 4096;

  // NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
  static bool take() {
    held_ = std::malloc(kSize);
    return held_ != nullptr;
  }
  static void give_back() {
    std::free(held_);
    held_ = nullptr;
    throw std::bad_alloc();
  }
  // NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

  // Static: a new-handler is a plain function.
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
  static inline void* held_ = nullptr;
  bool installed_;
  std::new_handler previous_ = nullptr;
};

// The whole dialogue and both reports: how it ended.
Outcome converse(std::istream& input, std::ostream& output) {
  Outcome outcome = Outcome::kComplete;
  try {
    Output out(output);
    AnswerReader reader(input, out);
    try {
      if (const std::optional<Network> net = read_network(reader, out)) {
        write_reports(*net, out);
      } else {
        outcome = outcome_of(reader.stop());
      }
    } catch (const std::bad_alloc&) {
      // Thrown before report a's first byte: the prompts written so far
      // still reach the console.
      outcome = Outcome::kOutOfMemory;
    }
    out.flush();
    if (out.failed()) outcome = Outcome::kOutputFailed;
  } catch (const std::bad_alloc&) {
    outcome = Outcome::kOutOfMemory;  // not even the buffers could be had
  }
  return outcome;
}

}  // namespace

int run(std::istream& input, std::ostream& output, std::ostream& errors) {
  const MemoryReserve reserve;
  // Without the reserve, not even an exception can be counted on.
  const Outcome outcome = reserve.held() ? converse(input, output) : Outcome::kOutOfMemory;
  if (outcome == Outcome::kComplete) return 0;
  errors << kLineBreak << message(outcome) << kLineBreak;
  return 1;
}

}  // namespace prieteni
