// The console dialogue of prieteni.
#include "dialogue.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "answer_reader.h"
#include "network.h"
#include "output.h"
#include "reports.h"

namespace prieteni {

namespace {

enum class Status { kAnswered, kInputEnded, kInputFailed, kOutputFailed };

// What is asked: the text, after the number of the relation when there is one.
struct Prompt {
  std::string_view text;
  std::int32_t ordinal = 0;  // 0: no number in front
};

// Writes the prompt and reads one answer into `value`, asking again after
// each refused token.
Status ask(AnswerReader& reader, Output& out, Prompt prompt, std::int32_t& value) {
  for (;;) {
    if (prompt.ordinal != 0) out.number(prompt.ordinal);
    out.text(prompt.text);
    const Answer answer = reader.read(value);
    if (out.failed()) return Status::kOutputFailed;
    switch (answer) {
      case Answer::kNumber:
        return Status::kAnswered;
      case Answer::kEnd:
        return Status::kInputEnded;
      case Answer::kFailed:
        return Status::kInputFailed;
      case Answer::kOutputFailed:
        return Status::kOutputFailed;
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

// Reads m relations into `net`, refusing a user paired with himself.
Status read_relations(AnswerReader& reader, Output& out, std::int32_t m, Network& net) {
  // The table grows with the relations actually entered: a large m followed
  // by end of input costs nothing.
  for (std::int32_t i = 0; i < m;) {
    Relation r{};
    Status s = ask(reader, out, {" Cuplu de prieteni, primul=", i + 1}, r[0]);
    if (s == Status::kAnswered)
      s = ask(reader, out, {" Cuplu de prieteni, al doilea=", i + 1}, r[1]);
    if (s != Status::kAnswered) return s;
    if (r[0] == r[1]) {
      out.text(kLineBreak);
      out.text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
      out.text(kLineBreak);
    } else {
      net.p.push_back(r);
      ++i;
    }
  }
  return Status::kAnswered;
}

// Reads n, m, k, then the relations; the network once the dialogue is
// complete, nothing otherwise, with the reason in `s`.
std::optional<Network> read_network(AnswerReader& reader, Output& out, Status& s) {
  std::int32_t n = 0;
  std::int32_t m = 0;
  std::int32_t k = 0;
  s = ask(reader, out, {"Numar de utilizatori="}, n);
  if (s == Status::kAnswered) s = ask(reader, out, {"Numar de relatii de prietenie="}, m);
  if (s == Status::kAnswered) s = ask(reader, out, {"Numar minim de prieteni="}, k);
  if (s != Status::kAnswered) return std::nullopt;
  Network net{n, k, {}};
  s = read_relations(reader, out, m, net);
  if (s != Status::kAnswered) return std::nullopt;
  return net;
}

}  // namespace

int run(std::istream& in, std::ostream& out, std::ostream& err) {
  Output o(out);
  AnswerReader reader(in, o);
  Status s = Status::kAnswered;
  if (const std::optional<Network> net = read_network(reader, o, s)) {
    write_reports(*net, o);
  }
  o.flush();
  if (o.failed()) {
    err << kLineBreak << "Iesirea standard nu a putut fi scrisa." << kLineBreak;
    return 1;
  }
  switch (s) {
    case Status::kInputEnded:
      err << kLineBreak
          << "Intrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport."
          << kLineBreak;
      return 1;
    case Status::kInputFailed:
      err << kLineBreak << "Intrarea standard nu a putut fi citita; nu se scrie niciun raport."
          << kLineBreak;
      return 1;
    case Status::kAnswered:
    case Status::kOutputFailed:  // reported above
      break;
  }
  return 0;
}

}  // namespace prieteni
