// The console dialogue of prieteni.
#include "dialogue.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

#include "answer_reader.h"
#include "network.h"
#include "output.h"
#include "reports.h"

namespace prieteni {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A relation's prompt with the relation number in front, as in
// "1 Cuplu de prieteni, primul=". Moving to the next number touches only the
// digits that change, so the prompt is never formatted anew.
class NumberedPrompt {
 public:
  explicit NumberedPrompt(std::string_view text) : size_(kDigits + text.size()) {
    assert(size_ <= chars_.size());
    std::fill(chars_.begin(), chars_.begin() + kDigits, '0');
    chars_[kDigits - 1] = '1';
    std::copy(text.begin(), text.end(), chars_.begin() + kDigits);
  }
  std::string_view text() const { return {chars_.data() + first_, size_ - first_}; }
  void next() {
    std::size_t i = kDigits - 1;
    for (; chars_[i] == '9'; --i) chars_[i] = '0';
    ++chars_[i];
    first_ = std::min(first_, i);
  }

 private:
  // The number, right-aligned in the first kDigits chars with '0' to its
  // left, then the text. Ten digits hold any relation number, at most
  // 2147483647.
  static constexpr std::size_t kDigits = 10;
  std::array<char, kDigits + 32> chars_{};
  std::size_t first_ = kDigits - 1;  // where the number starts
  std::size_t size_;
};

enum class Status { kAnswered, kInputEnded, kInputFailed, kOutputFailed };

// Writes the prompt and reads one answer into `value`, asking again after
// each refused token.
inline Status ask(AnswerReader& reader, Output& out, std::string_view prompt, std::int32_t& value) {
  for (;;) {
    out.text(prompt);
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
        out.text(
            "Raspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati din "
            "nou !");
        out.text(kLineBreak);
        break;
    }
  }
}

// Reads n, m, k and the m relations into `net`, refusing a user paired with
// himself.
Status read_network(AnswerReader& reader, Output& out, Network& net) {
  Status s = ask(reader, out, "Numar de utilizatori=", net.n);
  if (s == Status::kAnswered) s = ask(reader, out, "Numar de relatii de prietenie=", net.m);
  if (s == Status::kAnswered) s = ask(reader, out, "Numar minim de prieteni=", net.k);
  net.p = RelationTable(net.n);
  // Both show the number of the relation being read, i + 1.
  NumberedPrompt first(" Cuplu de prieteni, primul=");
  NumberedPrompt second(" Cuplu de prieteni, al doilea=");
  // The table grows with the relations actually entered: a large m followed
  // by end of input costs nothing.
  for (std::int32_t i = 0; s == Status::kAnswered && i < net.m;) {
    Relation r{};
    s = ask(reader, out, first.text(), r[0]);
    if (s == Status::kAnswered) s = ask(reader, out, second.text(), r[1]);
    if (s != Status::kAnswered) break;
    if (r[0] == r[1]) {
      out.text(kLineBreak);
      out.text("Un utilizator nu poate fi prieten cu el insusi, dati drum din nou !");
      out.text(kLineBreak);
    } else {
      net.p.push_back(r);
      ++i;
      first.next();
      second.next();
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
      err << "\r\nIntrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun "
             "raport.\r\n";
      return 1;
    case Status::kInputFailed:
      err << "\r\nIntrarea standard nu a putut fi citita; nu se scrie niciun raport.\r\n";
      return 1;
    case Status::kAnswered:
    case Status::kOutputFailed:  // reported above
      break;
  }
  return 0;
}

}  // namespace prieteni
