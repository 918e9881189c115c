// Test helper: a plain model of the whole dialogue and both reports.
#include "model.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "texts.h"

namespace prieteni_test {

namespace {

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

long long digits(long long v) { return static_cast<long long>(std::to_string(v).size()); }

// A token as batch mode's messages quote it.
std::string shown(const std::string& token) {
  std::string s = "\"";
  for (std::size_t i = 0; i < token.size() && i < 32; ++i) {
    const auto byte = static_cast<unsigned char>(token[i]);
    if (byte == '"' || byte == '\\') {
      s += '\\';
      s += token[i];
    } else if (byte >= 32 && byte <= 126) {
      s += token[i];
    } else {
      const char* const hex = "0123456789abcdef";
      s += "\\x";
      s += hex[byte / 16];
      s += hex[byte % 16];
    }
  }
  s += "\"";
  if (token.size() > 32) s += "...";
  return s;
}

struct Token {
  std::string text;
  long long line = 0;
  long long column = 0;
};

}  // namespace

Expected model(const std::string& input, long long max_users, bool batch) {
  // The tokens one at a time, each with its place: a network of many
  // relations is not held twice.
  std::size_t at = 0;
  long long line = 1;
  std::size_t line_start = 0;
  Token token;  // the last one read
  const auto next_token = [&] {
    for (; at < input.size() && is_separator(input[at]); ++at) {
      if (input[at] == '\n') {
        ++line;
        line_start = at + 1;
      }
    }
    if (at == input.size()) return false;
    std::size_t end = at;
    while (end < input.size() && !is_separator(input[end])) ++end;
    token = {input.substr(at, end - at), line, static_cast<long long>(at - line_start) + 1};
    at = end;
    return true;
  };
  Expected e;
  bool refused = false;  // in batch mode
  // What an answer is for, in batch mode's messages.
  std::string answer;
  auto ask = [&](const std::string& prompt, long long& value) {
    for (;;) {
      if (!batch) e.out += prompt;
      if (!next_token()) return false;
      if (parse(token.text, value)) return true;
      if (batch) {
        e.err = batch_not_a_number(token.line, token.column, shown(token.text), answer);
        refused = true;
        return false;
      }
      e.out += kRefused;
    }
  };
  auto ended = [&] {
    e.status = 1;
    if (!refused) e.err = kInputEnded;
    return e;
  };
  long long n = 0;
  long long m = 0;
  long long k = 0;
  answer = "numarul de utilizatori";
  if (!ask(kUsers, n)) return ended();
  answer = "numarul de relatii de prietenie";
  if (!ask(kRelations, m)) return ended();
  answer = "numarul minim de prieteni";
  if (!ask(kMinimum, k)) return ended();
  std::vector<std::pair<long long, long long>> p;
  for (long long i = 0; i < m;) {
    long long a = 0;
    long long b = 0;
    answer = "primul utilizator al relatiei " + std::to_string(i + 1);
    if (!ask(first_user_prompt(i + 1), a)) return ended();
    answer = "al doilea utilizator al relatiei " + std::to_string(i + 1);
    if (!ask(second_user_prompt(i + 1), b)) return ended();
    if (a == b && batch) {
      e.err = batch_self_pair(token.line, token.column, shown(token.text), answer);
      refused = true;
      return ended();
    }
    if (a == b) {
      e.out += kSelfPair;
    } else {
      p.emplace_back(a, b);
      ++i;
    }
  }
  if (batch && next_token()) {
    e.err = batch_more_input(token.line, token.column, shown(token.text), answer, m);
    refused = true;
    return ended();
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
  std::map<long long, long long> qualifying;
  for (const auto& [a, b] : p) {
    if (friends_of(a) >= k && friends_of(b) >= k) {
      ++qualifying[a];
      ++qualifying[b];
    }
  }
  auto qualifies = [&](long long u) {
    const auto it = qualifying.find(u);
    return (it == qualifying.end() ? 0 : it->second) >= k;
  };
  if (n > max_users) {
    // Sizes only: "a) ", a count and a blank for each user, "\r\n", "b) ",
    // then the users listed or "NU".
    e.reports_written = false;
    const long long users = n > 0 ? n : 0;
    e.reports_size = 3 + 2 * users + 2 + 3;
    for (const auto& [u, count] : friends) e.reports_size += digits(count) - 1;
    long long listed_size = 0;
    if (k <= 0) {
      for (long long low = 1; low <= users; low *= 10) {
        const long long high = std::min(users, low * 10 - 1);
        listed_size += (high - low + 1) * (digits(low) + 1);
      }
    } else {
      for (const auto& [u, count] : qualifying) {
        if (in_range(u) && count >= k) listed_size += digits(u) + 1;
      }
    }
    e.reports_size += listed_size == 0 ? 2 : listed_size;
    return e;
  }
  e.out += "a) ";
  for (long long u = 1; u <= n; ++u) e.out += std::to_string(friends_of(u)) + " ";
  e.out += "\r\nb) ";
  int listed = 0;
  for (long long u = 1; u <= n; ++u) {
    if (qualifies(u)) {
      e.out += std::to_string(u) + " ";
      ++listed;
    }
  }
  if (listed == 0) e.out += "NU";
  return e;
}

}  // namespace prieteni_test
