// libFuzzer target: the whole dialogue and both reports, in-process, on
// arbitrary bytes. Checks what must always hold, and compares every byte
// written with a plain model of the rules, built without the program's code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "piecewise_input.h"

namespace {

const std::string kUsers = "Numar de utilizatori=";
const std::string kRefused =
    "\r\nRaspunsul trebuie sa fie un numar intreg intre -2147483648 si 2147483647, dati din nou "
    "!\r\n";
const std::string kSelfPair =
    "\r\nUn utilizator nu poate fi prieten cu el insusi, dati drum din nou !\r\n";
const std::string kInputEnded =
    "\r\nIntrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.\r\n";

// Networks with more users than this are not modelled: report a alone would
// take too long to compare.
constexpr long long kMaxModelledUsers = 100000;

struct Expected {
  int status = 0;
  std::string out;
  std::string err;
  bool modelled = true;
};

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when `token` is a signed 32-bit decimal; its value goes to `value`.
bool parse(const std::string& token, long long& value) {
  std::size_t at = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) at = 1;
  if (at == token.size()) return false;
  for (std::size_t i = at; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
  }
  std::size_t first = token.find_first_not_of('0', at);
  if (first == std::string::npos) first = token.size() - 1;  // all zeros: keep one
  if (token.size() - first > 10) return false;
  const long long magnitude = std::stoll(token.substr(first));
  if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

Expected model(const std::string& input) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < input.size();) {
    if (is_separator(input[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < input.size() && !is_separator(input[j])) ++j;
    tokens.push_back(input.substr(i, j - i));
    i = j;
  }
  Expected e;
  std::size_t next = 0;
  auto ask = [&](const std::string& prompt, long long& value) {
    for (;;) {
      e.out += prompt;
      if (next == tokens.size()) return false;
      if (parse(tokens[next++], value)) return true;
      e.out += kRefused;
    }
  };
  auto ended = [&] {
    e.status = 1;
    e.err = kInputEnded;
    return e;
  };
  long long n = 0;
  long long m = 0;
  long long k = 0;
  if (!ask(kUsers, n) || !ask("Numar de relatii de prietenie=", m) ||
      !ask("Numar minim de prieteni=", k)) {
    return ended();
  }
  std::vector<std::pair<long long, long long>> p;
  for (long long i = 0; i < m;) {
    const std::string ordinal = std::to_string(i + 1);
    long long a = 0;
    long long b = 0;
    if (!ask(ordinal + " Cuplu de prieteni, primul=", a)) return ended();
    if (!ask(ordinal + " Cuplu de prieteni, al doilea=", b)) return ended();
    if (a == b) {
      e.out += kSelfPair;
    } else {
      p.emplace_back(a, b);
      ++i;
    }
  }
  if (n > kMaxModelledUsers) {
    e.modelled = false;
    return e;
  }
  auto in_range = [&](long long u) { return u >= 1 && u <= n; };
  std::map<long long, long long> friends;
  for (const auto& [a, b] : p) {
    if (in_range(a)) ++friends[a];
    if (in_range(b)) ++friends[b];
  }
  auto friends_of = [&](long long u) {
    const auto it = friends.find(u);
    return it == friends.end() ? 0 : it->second;
  };
  e.out += "a) ";
  for (long long u = 1; u <= n; ++u) e.out += std::to_string(friends_of(u)) + " ";
  e.out += "\r\nb) ";
  std::map<long long, long long> qualifying;
  for (const auto& [a, b] : p) {
    if (friends_of(a) >= k && friends_of(b) >= k) {
      ++qualifying[a];
      ++qualifying[b];
    }
  }
  int listed = 0;
  for (long long u = 1; u <= n; ++u) {
    const auto it = qualifying.find(u);
    if ((it == qualifying.end() ? 0 : it->second) >= k) {
      e.out += std::to_string(u) + " ";
      ++listed;
    }
  }
  if (listed == 0) e.out += "NU";
  return e;
}

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz_dialogue: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const Expected expected = model(input);
  if (!expected.modelled) return 0;

  // Uneven pieces, so that tokens straddle the reader's refills.
  prieteni_test::PiecewiseInput pieces(input, {1, 4096, 7, 2, 64, 13, 3});
  std::istream in(&pieces);
  std::ostringstream out;
  std::ostringstream err;
  const int status = prieteni::run(in, out, err);
  const std::string written = out.str();

  require(written.compare(0, kUsers.size(), kUsers) == 0,
          "the output starts with the first prompt");
  if (status == 0) {
    const std::size_t a = written.rfind("a) ");
    require(a != std::string::npos && written.find("\r\nb) ", a) != std::string::npos,
            "a complete run ends with both reports");
    require(err.str().empty(), "a complete run writes nothing on standard error");
  } else {
    require(status == 1, "a failed run returns 1");
    require(written.find("a) ") == std::string::npos, "a failed run writes no report");
  }
  require(status == expected.status, "exit status as modelled");
  require(written == expected.out, "output as modelled");
  require(err.str() == expected.err, "standard error as modelled");
  return 0;
}
