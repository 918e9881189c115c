// The console dialogue of prieteni.
#include "dialogue.h"

#include <cstdint>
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

// What standard error says when a run stops early; nothing for kReading.
std::string_view message(Stop stop) {
  switch (stop) {
    case Stop::kReading:
      break;
    case Stop::kInputEnded:
      return "Intrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.";
    case Stop::kInputFailed:
      return "Intrarea standard nu a putut fi citita; nu se scrie niciun raport.";
    case Stop::kOutputFailed:
      return "Iesirea standard nu a putut fi scrisa.";
    case Stop::kOutOfMemory:
      return "Memoria nu ajunge pentru aceasta retea; nu se scrie niciun raport.";
  }
  return {};
}

}  // namespace

int run(std::istream& input, std::ostream& output, std::ostream& errors) {
  Stop stop = Stop::kReading;
  try {
    Output out(output);
    AnswerReader reader(input, out);
    try {
      if (const std::optional<Network> net = read_network(reader, out)) {
        write_reports(*net, out);
      } else {
        stop = reader.stop();
      }
    } catch (const std::bad_alloc&) {
      // Thrown before report a's first byte: the prompts written so far
      // still reach the console.
      stop = Stop::kOutOfMemory;
    }
    out.flush();
    if (out.failed()) stop = Stop::kOutputFailed;
  } catch (const std::bad_alloc&) {
    stop = Stop::kOutOfMemory;  // not even the buffers could be had
  }
  if (stop == Stop::kReading) return 0;
  errors << kLineBreak << message(stop) << kLineBreak;
  return 1;
}

}  // namespace prieteni
