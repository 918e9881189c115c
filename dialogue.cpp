// The console dialogue of prieteni.
#include "dialogue.h"

#include <cstdint>
#include <string_view>

#include "answer_reader.h"
#include "network.h"
#include "output.h"
#include "reports.h"

namespace prieteni {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Counts 1, 2, 3, ... in decimal text: adding 1 touches only the digits that
// change, which is cheaper than formatting the number anew.
class Ordinal {
 public:
  std::string_view text() const {
    return {digits_ + first_, sizeof digits_ - static_cast<std::size_t>(first_)};
  }
  void next() {
    int i = static_cast<int>(sizeof digits_) - 1;
    for (; digits_[i] == '9'; --i) digits_[i] = '0';
    ++digits_[i];
    if (i < first_) first_ = i;
  }

 private:
  // Right-aligned, '0' to the left of the first digit. Ten digits hold any
  // relation number, at most 2147483647.
  char digits_[10] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '1'};
  int first_ = 9;
};

enum class Status { kAnswered, kInputEnded, kInputFailed, kOutputFailed };

// Writes `ordinal`, then the prompt, and reads one answer into `value`,
// asking again after each refused token. The prompt's length is known at
// compile time, so writing it costs a few moves.
template <std::size_t N>
Status ask(AnswerReader& reader, Output& out, std::string_view ordinal, const char (&prompt)[N],
           std::int32_t& value) {
  for (;;) {
    out.text(ordinal);
    out.text(std::string_view(prompt, N - 1));
    const Answer answer = reader.read(value);
    if (out.failed()) return Status::kOutputFailed;
    switch (answer) {
      case Answer::kNumber:
        return Status::kAnswered;
      case Answer::kEnd:
        return Status::kInputEnded;
      case Answer::kFailed:
        return Status::kInputFailed;
      case Answer::kRefused:
        out.text(kLineBreak);
        out.text("Raspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati din nou !");
        out.text(kLineBreak);
        break;
    }
  }
}

// Reads n, m, k and the m relations into `net`, refusing a user paired with
// himself.
Status read_network(AnswerReader& reader, Output& out, Network& net) {
  Status s = ask(reader, out, {}, "Numar de utilizatori=", net.n);
  net.p = RelationTable(net.n);
  if (s == Status::kAnswered) s = ask(reader, out, {}, "Numar de relatii de prietenie=", net.m);
  if (s == Status::kAnswered) s = ask(reader, out, {}, "Numar minim de prieteni=", net.k);
  // The table grows with the relations actually entered: a large m followed
  // by end of input costs nothing.
  Ordinal ordinal;  // i + 1
  for (std::int32_t i = 0; s == Status::kAnswered && i < net.m;) {
    Relation r{};
    s = ask(reader, out, ordinal.text(), " Cuplu de prieteni, primul=", r[0]);
    if (s == Status::kAnswered) s = ask(reader, out, ordinal.text(), " Cuplu de prieteni, al doilea=", r[1]);
    if (s != Status::kAnswered) break;
    if (r[0] == r[1]) {
      out.text(kLineBreak);
      out.text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
      out.text(kLineBreak);
    } else {
      net.p.push_back(r);
      ++i;
      ordinal.next();
    }
  }
  return s;
}

}  // namespace

int run(std::istream& in, std::ostream& out, std::ostream& err) {
  Output o(out);
  AnswerReader reader(in, o);
  Network net;
  const Status s = read_network(reader, o, net);
  if (s == Status::kAnswered) {
    UserTally unp(net.n, net.p.size());
    report_friend_counts(net, unp, o);
    report_well_connected(net, unp, o);
  }
  o.flush();
  if (o.failed()) {
    err << "\r\nIesirea standard nu a putut fi scrisa.\r\n";
    return 1;
  }
  switch (s) {
    case Status::kInputEnded:
      err << "\r\nIntrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.\r\n";
      return 1;
    case Status::kInputFailed:
      err << "\r\nIntrarea standard nu a putut fi citita; nu se scrie niciun raport.\r\n";
      return 1;
    default:
      return 0;
  }
}

}  // namespace prieteni
