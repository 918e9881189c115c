// Test helper: a plain model of the whole dialogue and both reports.
#include "model.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "texts.h"

namespace prieteni_test {

namespace {

// The same six bytes separate tokens in the dialogue, batch mode and edge lists; a NUL or any
// other control byte is part of a token, so parse() rejects it there.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when `token` is a signed 32-bit decimal; its value goes to `value`.
bool parse(const std::string& token, long long& value) {
  // `at` is where the digits begin. An empty token and a lone "-" or "+" both leave nothing after
  // it and are rejected, while "+5" is read as 5.
  std::size_t at = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) at = 1;
  if (at == token.size()) return false;
  for (std::size_t i = at; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
  }
  // Leading zeros don't count toward the length, so "-0000000000012" is -12 although it has more
  // than ten digits.
  std::size_t first = token.find_first_not_of('0', at);
  if (first == std::string::npos) first = token.size() - 1;  // all zeros: keep one
  // Rejecting more than ten digits first keeps std::stoll within long long, so it cannot throw. At
  // most 9999999999 reaches the range check below.
  if (token.size() - first > 10) return false;
  const long long magnitude = std::stoll(token.substr(first));
  // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
  if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

// Counts the characters of the decimal form, so 0 takes 1 and 120 takes 3; a minus sign would
// count as well.
long long digits(long long v) { return static_cast<long long>(std::to_string(v).size()); }

// A token as batch mode's messages quote it.
std::string shown(const std::string& token) {
  std::string s = "\"";
  // The limit of 32 is on the token's bytes, not on the quoted text: a token of 32 bytes that all
  // need "\x.." becomes 128 characters between the quotes.
  for (std::size_t i = 0; i < token.size() && i < 32; ++i) {
    // Without the unsigned type, bytes from 128 up could be negative and index outside `hex`
    // below.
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

// A token with its place, line and column both counted from 1. The column counts bytes, so a UTF-8
// letter of two bytes moves what follows by two.
struct Token {
  std::string text;
  long long line = 0;
  long long column = 0;
};

// True when a line ends at input[at]: a line feed, or a carriage return no
// line feed follows (that of a CR LF is the line feed's).
bool ends_line(const std::string& input, std::size_t at) {
  // `at` must be less than input.size(). In "1\r\n2" the CR at 1 gives false and the LF at 2 gives
  // true, so the pair ends one line, not two.
  return input[at] == '\n' ||
         (input[at] == '\r' && (at + 1 == input.size() || input[at + 1] != '\n'));
}

}  // namespace

namespace {

// The users of a network of n users numbered from `first`, as messages
// name them; `known` false when n is not known before the end.
std::string users_named(long long first, long long n, bool known) {
  // Numbered from 0, user 2147483647 would be the 2147483648th.
  if (!known && first == 0) return "de la 0 la 2147483646";
  if (!known) return "de la " + std::to_string(first) + " in sus";
  // For n <= 0 a range would run backwards, such as "de la 1 la 0", hence a text of its own.
  if (n <= 0) return "unei retele fara utilizatori";
  return "de la " + std::to_string(first) + " la " + std::to_string(first + n - 1);
}

// Both reports, or the table, on the relations `p` among users 1..n (the
// input's numbers less first_user, plus 1), into `e`.
void write_reports(const std::vector<std::pair<long long, long long>>& p, long long n, long long k,
                   long long max_users, const ModelOptions& options, Expected& e) {
  auto in_range = [&](long long u) { return u >= 1 && u <= n; };
  // Keyed by user and filled just for those in 1..n. A repeated relation counts each time, and a
  // relation with one end outside still gives the other end a friend.
  std::map<long long, long long> friends;
  for (const auto& [a, b] : p) {
    if (in_range(a)) ++friends[a];
    if (in_range(b)) ++friends[b];
  }
  auto friends_of = [&](long long u) {
    const auto it = friends.find(u);
    return it == friends.end() ? 0 : it->second;
  };
  // For each user, the relations in which both ends have at least k friends. With k = 2 and
  // relations 1-2, 1-3, 2-3, 3-4, the friends are 2, 2, 3, 1; 3-4 fails because of user 4, so 1, 2
  // and 3 get two each and are listed. The test is made once, on the full friend counts; it is not
  // repeated after users drop out.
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
  // Users are counted from 1 here, and the shift turns them back into the input's numbers: 0 when
  // numbered from 1, -1 when numbered from 0.
  const long long shift = options.first_user - 1;
  if (n > max_users) {
    // Sizes only: "a) ", a count and a blank for each user, "\r\n", "b) ",
    // then the users listed or "NU".
    e.reports_written = false;
    const long long users = n > 0 ? n : 0;
    // Starts with one digit for every user's count; the next loop adds the further digits, such as
    // 1 more for a count of 12. For n = 3, k = 1 and the relation 1-2 this is 3 + 6 + 2 + 3 = 14,
    // and "1 2 " brings it to 18, the length of "a) 1 1 0 \r\nb) 1 2 ".
    e.reports_size = 3 + 2 * users + 2 + 3;
    for (const auto& [u, count] : friends) e.reports_size += digits(count) - 1;
    long long listed_size = 0;
    // Counts are never negative, so with k <= 0 every user is listed, including those with no
    // relation, who have no entry in `qualifying`.
    if (k <= 0) {
      for (long long low = 1; low <= users; low *= 10) {
        const long long high = std::min(users, low * 10 - 1);
        listed_size += (high - low + 1) * (digits(low + shift) + 1);
      }
    } else {
      for (const auto& [u, count] : qualifying) {
        if (in_range(u) && count >= k) listed_size += digits(u + shift) + 1;
      }
    }
    // Nothing listed means "NU", which is 2 bytes.
    e.reports_size += listed_size == 0 ? 2 : listed_size;
    return;
  }
  if (options.table) {
    e.out += "utilizator\tprieteni\traportul_b\n";
    for (long long u = 1; u <= n; ++u) {
      e.out += std::to_string(u + shift) + "\t" + std::to_string(friends_of(u)) + "\t" +
               (qualifies(u) ? "1" : "0") + "\n";
    }
    return;
  }
  e.out += "a) ";
  for (long long u = 1; u <= n; ++u) e.out += std::to_string(friends_of(u)) + " ";
  e.out += "\r\nb) ";
  int listed = 0;
  for (long long u = 1; u <= n; ++u) {
    if (qualifies(u)) {
      e.out += std::to_string(u + shift) + " ";
      ++listed;
    }
  }
  // Also reached when n <= 0: both loops are then empty and the output is "a) \r\nb) NU".
  if (listed == 0) e.out += "NU";
}

// What the relations left out add to standard error after the reports.
struct LeftOut {
  // Relations with at least one end outside the network, counted once even when both ends are; the
  // line is that of the first such relation.
  long long outside = 0;
  long long outside_line = 0;
  // Set when users are numbered from 1 and a relation left out names user 0.
  bool zero = false;
  long long self_pairs = 0;
  long long self_pair_line = 0;
};

// Returns an empty string when there is nothing to warn of, and otherwise starts with
// kWarningsStart, which model_edges() relies on when it merges these texts with its own.
std::string warnings(const LeftOut& left_out, const std::string& users) {
  std::string said;
  if (left_out.outside > 0) {
    said += warning_outside(left_out.outside, users, left_out.outside_line, left_out.zero);
  }
  if (left_out.self_pairs > 0) {
    said += warning_self_pairs(left_out.self_pairs, left_out.self_pair_line);
  }
  return said.empty() ? said : kWarningsStart + said;
}

// A byte-order mark at the start of the input, passed over.
std::string without_mark(const std::string& input) {
  // An input shorter than three bytes compares unequal and is returned whole, so substr(3) is not
  // reached with a start past the end.
  return input.compare(0, 3, "\xef\xbb\xbf") == 0 ? input.substr(3) : input;
}

// The tokens of an edge list's line, with their columns: blanks, commas
// and semicolons separate them.
std::vector<std::pair<std::string, long long>> edge_tokens(const std::string& text) {
  // A run of separators yields no empty token: "1,,2" gives "1" at column 1 and "2" at column 4.
  // Empty fields are therefore looked for in the text itself, between those columns.
  const auto separates = [](char c) { return is_separator(c) || c == ',' || c == ';'; };
  std::vector<std::pair<std::string, long long>> tokens;
  for (std::size_t at = 0; at < text.size();) {
    if (separates(text[at])) {
      ++at;
      continue;
    }
    std::size_t to = at;
    while (to < text.size() && !separates(text[to])) ++to;
    tokens.emplace_back(text.substr(at, to - at), static_cast<long long>(at) + 1);
    at = to;
  }
  return tokens;
}

bool is_any_of(std::string word, std::initializer_list<const char*> words) {
  // Lowers the case of its own copy, so the words passed in must be in lower case to match.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

// Edge-list mode, a line at a time.
Expected model_edges(const std::string& whole, long long max_users, const ModelOptions& options) {
  Expected e;
  LeftOut left_out;
  // Columns are counted from the byte after a byte-order mark.
  const std::string input = without_mark(whole);
  const long long first = options.first_user;
  // A count of 0 is known too: each user is then outside.
  const bool known = options.users >= 0;
  // A Matrix Market file's size line: its larger size, entries and where.
  long long matrix_users = -1;
  long long entries = 0;
  Token entries_token;
  // The user the program counts for number v: outside when not in 1..n.
  const auto counted_as = [&](long long v) { return v - first + 1; };
  // Takes a user as counted_as() gives it. The 2147483647 bound matters when numbering starts at
  // 0, where the number 2147483647 is counted as 2147483648. A number of users given by option
  // overrides the size line, even when it is the larger.
  const auto outside = [&](long long u) {
    return u < 1 || u > 2147483647 || (known && u > options.users) ||
           (!known && matrix_users >= 0 && u > matrix_users);
  };
  // Called before write_reports(), so a refused input has an empty `out`.
  const auto refuse = [&](std::string err) {
    e.err = std::move(err);
    e.status = 1;
    return e;
  };
  std::vector<std::pair<long long, long long>> p;
  std::set<std::pair<long long, long long>> seen;
  // Repeats are counted under `distinct`. `pairs` counts every relation line accepted, including
  // self pairs and repeats, since it is compared with the entries the size line announces.
  long long repeats = 0;
  long long pairs = 0;
  long long highest = 0;
  long long line = 0;
  long long header_line = 0;
  std::string header_names;
  bool banner = false;
  // Set by the first line that is a header or starts with a number, so that one header at most is
  // passed over; a second line of names is refused.
  bool data_seen = false;
  for (std::size_t start = 0; start < input.size();) {
    ++line;
    // A line ends at a line feed, a CR LF, or a carriage return alone.
    std::size_t end = input.find_first_of("\r\n", start);
    if (end == std::string::npos) end = input.size();
    const std::string text = input.substr(start, end - start);
    start = end + 1;
    // Steps over the LF of a CR LF; otherwise each such line would be followed by an empty one and
    // the line numbers would double.
    if (end + 1 < input.size() && input[end] == '\r' && input[end + 1] == '\n') ++start;
    const auto tokens = edge_tokens(text);
    // The banner: line 1, from its first byte.
    if (line == 1 && !text.empty() && text[0] == '%' && tokens[0].first == "%%MatrixMarket") {
      // One list for each word that must follow the banner, in order. The banner is examined
      // before comments are passed over, because it starts with '%' as they do.
      const std::initializer_list<const char*> words[] = {
          {"matrix"},
          {"coordinate"},
          {"pattern", "integer", "real", "complex"},
          {"general", "symmetric", "skew-symmetric", "hermitian"}};
      for (std::size_t i = 1; i <= 4; ++i) {
        long long unused = 0;
        // A missing word is reported at the last token there is: "%%MatrixMarket matrix" is
        // refused at column 16, quoting "matrix".
        const auto& at = tokens[std::min(i, tokens.size() - 1)];
        if (i >= tokens.size() || parse(at.first, unused) || !is_any_of(at.first, words[i - 1])) {
          return refuse(edges_not_coordinates(line, at.second, shown(at.first)));
        }
      }
      banner = true;
      continue;
    }
    // Goes by the first token, so a comment may be indented. It comes before the size line and the
    // header are looked for, as comments may precede both.
    if (tokens.empty() || tokens[0].first[0] == '#' || tokens[0].first[0] == '%') continue;
    if (banner && matrix_users < 0) {
      long long size[3] = {0, 0, 0};
      for (std::size_t i = 0; i < 3; ++i) {
        const auto& at = tokens[std::min(i, tokens.size() - 1)];
        if (i >= tokens.size() || !parse(at.first, size[i]) || size[i] < 0) {
          return refuse(edges_size_line(line, at.second, shown(at.first)));
        }
      }
      // Rows and columns number the same users, so the larger decides: "3 4 5" means 4 users and 5
      // entries.
      matrix_users = std::max(size[0], size[1]);
      entries = size[2];
      entries_token = {tokens[2].first, line, tokens[2].second};
      continue;
    }
    // CSV's empty fields: a comma or semicolon before the first user, or
    // two between the users; named at the separator after the field.
    const auto commas = [&](std::size_t from, std::size_t to) {
      // Columns, from 1, of the commas and semicolons in text[from, to).
      std::vector<long long> at;
      for (std::size_t i = from; i < to; ++i) {
        if (text[i] == ',' || text[i] == ';') at.push_back(static_cast<long long>(i) + 1);
      }
      return at;
    };
    // The token's column less 1 is its index, so the range stops just before it. ",1,2" is refused
    // at column 1.
    const auto before_first = commas(0, static_cast<std::size_t>(tokens[0].second) - 1);
    if (!before_first.empty()) return refuse(edges_empty_field(line, before_first[0], "prima"));
    long long a = 0;
    long long b = 0;
    const auto& [first_text, first_column] = tokens[0];
    if (!parse(first_text, a)) {
      long long unused = 0;
      // A header needs both of its first two tokens to be other than numbers, or just one token:
      // "de,la" is passed over, while "x 5" is refused as a relation with a bad first user.
      if (!banner && !data_seen && (tokens.size() < 2 || !parse(tokens[1].first, unused))) {
        header_line = line;
        header_names = shown(first_text);
        if (tokens.size() >= 2) header_names += ", " + shown(tokens[1].first);
        data_seen = true;
        continue;
      }
      return refuse(edges_not_a_number(line, first_column, shown(first_text), "prima"));
    }
    data_seen = true;
    const std::string users =
        users_named(first, known ? options.users : matrix_users, known || matrix_users >= 0);
    // Checks run from left to right, so a line with several faults is refused for the leftmost: a
    // first user outside is reported before a missing or unreadable second.
    if (options.strict && outside(counted_as(a))) {
      return refuse(edges_outside(line, first_column, shown(first_text), "prima", users));
    }
    if (tokens.size() < 2) return refuse(edges_one_number(line, first_column, shown(first_text)));
    const auto& [second_text, second_column] = tokens[1];
    // From the byte after the first token to the one before the second. In "1,,2" that covers
    // columns 2 and 3, and the second comma, at 3, is the one named; a single comma is an ordinary
    // separator.
    const auto between = commas(static_cast<std::size_t>(first_column) - 1 + first_text.size(),
                                static_cast<std::size_t>(second_column) - 1);
    if (between.size() >= 2) return refuse(edges_empty_field(line, between[1], "a doua"));
    if (!parse(second_text, b)) {
      return refuse(edges_not_a_number(line, second_column, shown(second_text), "a doua"));
    }
    if (a == b) {
      if (options.strict) return refuse(edges_self_pair(line, second_column, shown(second_text)));
      // The old count is 0 for the first self pair alone, which keeps its line. The pair does not
      // raise `highest`, so a list holding just "5 5" has no users unless their number is given.
      if (left_out.self_pairs++ == 0) left_out.self_pair_line = line;
      ++pairs;
      continue;
    }
    if (options.strict && outside(counted_as(b))) {
      return refuse(edges_outside(line, second_column, shown(second_text), "a doua", users));
    }
    ++pairs;
    const long long u = counted_as(a);
    const long long v = counted_as(b);
    // An inside end raises `highest` even when the other end is outside and the relation is left
    // out.
    for (const long long w : {u, v}) {
      if (!outside(w)) highest = std::max(highest, w);
    }
    // The smaller user goes first in the key, so "2 5" and "5 2" are the same pair. A repeat stops
    // here and is not counted again among the relations outside.
    if (options.distinct && !seen.insert({std::min(u, v), std::max(u, v)}).second) {
      ++repeats;
      continue;
    }
    if (outside(u) || outside(v)) {
      if (left_out.outside++ == 0) left_out.outside_line = line;
      if (first == 1 && ((outside(u) && a == 0) || (outside(v) && b == 0))) left_out.zero = true;
    }
    // 0 stands for an end outside: write_reports() gives it no friends, while the other end still
    // gets its one.
    p.emplace_back(outside(u) ? 0 : u, outside(v) ? 0 : v);
  }
  // Checked after the last line, when `pairs` is final; without `strict` the same difference
  // becomes a warning below.
  if (options.strict && matrix_users >= 0 && entries != pairs) {
    return refuse(edges_entries_differ(entries_token.line, entries_token.column,
                                       shown(entries_token.text), pairs));
  }
  // The option comes first, then the size line, then the highest user seen, which is 0 for a list
  // without relations.
  const long long n = known ? options.users : matrix_users >= 0 ? matrix_users : highest;
  write_reports(p, n, options.k, max_users, options, e);
  std::string said;
  if (header_line > 0) said += warning_header(header_line, header_names);
  if (pairs == 0) said += kWarningNoPairs;
  if (matrix_users >= 0 && entries != pairs) {
    said += warning_entries(entries, entries_token.line, pairs);
  }
  const std::string users =
      users_named(first, known ? options.users : matrix_users, known || matrix_users >= 0);
  const std::string left = warnings(left_out, users);
  // warnings() brings its own kWarningsStart; it is cut off here so that the combined text has it
  // once, at its front.
  said += left.empty() ? left : left.substr(kWarningsStart.size());
  if (options.distinct) said += warning_repeats(repeats);
  e.err = said.empty() ? said : kWarningsStart + said;
  return e;
}

}  // namespace

Expected model(const std::string& input, long long max_users, bool batch) {
  // The other options keep their defaults: users numbered from 1, not strict, no table.
  ModelOptions options;
  options.batch = batch;
  return model(input, max_users, options);
}

Expected model(const std::string& whole, long long max_users, const ModelOptions& options) {
  if (options.edges) return model_edges(whole, max_users, options);
  const bool batch = options.batch;
  // Batch mode passes over a byte-order mark, and counts columns after it.
  const std::string input = batch ? without_mark(whole) : whole;
  // The tokens one at a time, each with its place: a network of many
  // relations is not held twice.
  std::size_t at = 0;
  long long line = 1;
  std::size_t line_start = 0;
  Token token;  // the last one read
  const auto next_token = [&] {
    for (; at < input.size() && is_separator(input[at]); ++at) {
      if (ends_line(input, at)) {
        ++line;
        // After a CR LF this is set at the LF, so the next column 1 is the byte after it.
        line_start = at + 1;
      }
    }
    // `token` keeps the last one read when the input ends.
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
    // In the dialogue a refused answer prints kRefused and the prompt again, and the next token is
    // tried; batch mode stops at the first. The prompt goes out before reading, so an input that
    // ends leaves its unanswered prompt in `out`.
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
  long long n = 0;
  // Stays -1 until all three opening answers are read, which is how ended() tells whether it can
  // say how many relations were announced.
  long long m = -1;
  long long k = 0;
  long long read = 0;
  auto ended = [&] {
    e.status = 1;
    // A refusal has already put its own message in `err`, which must not be replaced by that of an
    // ended input.
    if (refused) return e;
    e.err = kInputEnded;
    if (batch && m >= 0) {
      // The line of the input's last byte.
      long long last_line = 1;
      for (std::size_t i = 0; i < input.size(); ++i) last_line += ends_line(input, i) ? 1 : 0;
      if (!input.empty() && (input.back() == '\n' || input.back() == '\r')) --last_line;
      e.err = batch_ended(last_line, read, counted(m, "relatie anuntata", "relatii anuntate"));
    }
    return e;
  };
  answer = "numarul de utilizatori";
  if (!ask(kUsers, n)) return ended();
  answer = "numarul de relatii de prietenie";
  long long announced = 0;
  if (!ask(kRelations, announced)) return ended();
  answer = "numarul minim de prieteni";
  if (!ask(kMinimum, k)) return ended();
  m = announced;
  const long long first = options.first_user;
  const std::string users = users_named(first, n, true);
  const auto outside = [&](long long v) {
    const long long u = v - first + 1;
    return u < 1 || u > n;
  };
  LeftOut left_out;
  std::vector<std::pair<long long, long long>> p;
  // `i` moves on when a relation is kept, not when one is asked for, so a self pair in the
  // dialogue is asked for again under the same number.
  for (long long i = 0; i < m;) {
    long long a = 0;
    long long b = 0;
    bool any_outside = false;
    long long outside_line = 0;
    bool zero = false;
    // Must follow its ask() directly, because the message uses the `token` and `answer` of that
    // moment. The dialogue accepts users outside without a word.
    const auto check = [&](long long v) {
      if (!batch || !outside(v)) return true;
      if (options.strict) {
        e.err = batch_outside(token.line, token.column, shown(token.text), answer, users);
        refused = true;
        return false;
      }
      any_outside = true;
      if (v == 0 && first == 1) zero = true;
      return true;
    };
    answer = "primul utilizator al relatiei " + std::to_string(i + 1);
    // ended() serves both failures: `refused` tells an answer turned down from an input that ran
    // out.
    if (!ask(first_user_prompt(i + 1), a) || !check(a)) return ended();
    answer = "al doilea utilizator al relatiei " + std::to_string(i + 1);
    if (!ask(second_user_prompt(i + 1), b) || !check(b)) return ended();
    // A relation left out is named by the line of its last answer.
    outside_line = token.line;
    // Batch mode refuses a self pair whether or not `strict` is set, as there is no one to ask
    // again.
    if (a == b && batch) {
      e.err = batch_self_pair(token.line, token.column, shown(token.text), answer);
      refused = true;
      return ended();
    }
    if (a == b) {
      e.out += kSelfPair;
    } else {
      // Relations with users outside are kept as they are; write_reports() ignores those ends and
      // counts the others.
      p.emplace_back(a - first + 1, b - first + 1);
      ++i;
      read = i;
      if (any_outside) {
        if (left_out.outside++ == 0) left_out.outside_line = outside_line;
        left_out.zero = left_out.zero || zero;
      }
    }
  }
  // Blanks and line ends after the last answer are fine, since next_token() passes over them.
  // `answer` still names the last one asked for, which is the minimum when there are no relations.
  if (batch && next_token()) {
    e.err = batch_more_input(token.line, token.column, shown(token.text), answer, m);
    refused = true;
    return ended();
  }
  write_reports(p, n, k, max_users, options, e);
  if (batch) e.err = warnings(left_out, users);
  return e;
}

ModelOptions modelled(const prieteni::Options& options) {
  ModelOptions m;
  m.batch = options.mode == prieteni::Mode::kBatch;
  m.edges = options.mode == prieteni::Mode::kEdges;
  m.k = options.k;
  // An absent number of users becomes -1, which model_edges() takes as not known; 0 stays a real
  // count.
  m.users = options.users.value_or(-1);
  m.first_user = options.first_user;
  m.strict = options.strict;
  m.table = options.table;
  m.distinct = options.distinct;
  return m;
}

}  // namespace prieteni_test
