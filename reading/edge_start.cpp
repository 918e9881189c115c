// What may stand at the start of an edge list, before its relations.
#include "reading/edge_start.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "reading/reading.h"
#include "writing/output.h"

namespace prieteni {

namespace {

using Subject = Refusal::Subject;

// True when `word` is `lower` in any case.
bool is_word(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
  }
  return true;
}

// True when `word` is one of `words`, in any case.
bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [word](std::string_view lower) { return is_word(word, lower); });
}

// A name of a header line as CSV may write it: between double quotes.
std::string_view unquoted(std::string_view name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    return name.substr(1, name.size() - 2);
  }
  return name;
}

}  // namespace

bool read_start(TokenReader& reader, EdgesRead& read) {
  reader.skip_byte_order_mark();
  if (reader.peek() != '%') return true;
  std::int32_t unused = 0;
  if (reader.read(unused) != Scan::kRefused || reader.last_token().text != "%%MatrixMarket") {
    reader.skip_line();  // a comment
    return true;
  }
  // %%MatrixMarket matrix coordinate FIELD SYMMETRY
  const std::initializer_list<std::string_view> expected[] = {
      {"matrix"},
      {"coordinate"},
      {"pattern", "integer", "real", "complex"},
      {"general", "symmetric", "skew-symmetric", "hermitian"}};
  for (const auto& words : expected) {
    const bool word = reader.on_this_line() && reader.read(unused) == Scan::kRefused;
    if (!word || !is_one_of(reader.last_token().text, words)) {
      read.refusal =
          Refusal{Refusal::Kind::kNotCoordinates, Subject::kBanner, 0, reader.last_token(), 0};
      return false;
    }
  }
  reader.skip_line();
  read.banner = true;
  // The size line: rows, columns, entries. None at all: an empty list.
  if (!reader.start_line()) return true;
  // Rows, columns and entries.
  std::array<std::int32_t, 3> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const bool on_line = i == 0 || reader.on_this_line();
    if (!on_line && reader.stop() != Stop::kNotStopped && reader.stop() != Stop::kInputEnded) {
      return true;  // the input failed: said as such
    }
    const Scan scan = on_line ? reader.read(numbers[i]) : Scan::kRefused;
    if (scan == Scan::kStopped) return true;
    if (scan == Scan::kRefused || numbers[i] < 0) {
      // Named at the token refused, or at the last one when the line ends.
      read.refusal = Refusal{Refusal::Kind::kSizeLine, Subject::kSize, 0, reader.last_token(), 0};
      return false;
    }
  }
  MatrixSize size;
  size.rows = numbers[0];
  size.columns = numbers[1];
  size.entries = numbers[2];
  size.entries_token = reader.last_token();
  reader.skip_line();
  read.found.matrix = size;
  return true;
}

std::optional<Columns> read_named_columns(TokenReader& reader, const Options& options,
                                          EdgesRead& read) {
  Columns columns = options.columns;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!options.column_names[i].empty()) columns[i] = 0;
  }
  std::array<std::string, 2> names;  // the two columns' names, as the line has them
  std::int64_t line = 0;
  if (!reader.start_line()) return std::nullopt;
  std::int32_t column = 0;
  for (bool first = true; first || reader.on_this_line(); first = false) {
    column += empty_fields_before(reader, first) + 1;
    std::int32_t unused = 0;
    if (reader.read(unused) == Scan::kStopped) return std::nullopt;
    const Token token = reader.last_token();
    line = token.place.line;
    for (std::size_t i = 0; i < 2; ++i) {
      const bool named =
          columns[i] == 0 && !token.cut && unquoted(token.text) == options.column_names[i];
      if (named) columns[i] = column;
      if (named || (names[i].empty() && column == columns[i])) {
        names[i] = std::string(unquoted(token.text));
      }
    }
  }
  reader.skip_line();
  for (std::size_t i = 0; i < 2; ++i) {
    if (columns[i] != 0) continue;
    const Token name{Place{line, 1}, options.column_names[i], false};
    read.refusal = Refusal{Refusal::Kind::kNoSuchColumn, subject_of_column(i), 0, name, 0};
    return std::nullopt;
  }
  read.found.header_line = line;
  read.found.header_names = quoted(names[0]) + ", " + quoted(names[1]);
  return columns;
}

std::optional<Columns> columns_named(TokenReader& reader, const Options& options) {
  reader.separate_by_commas();
  EdgesRead read;
  if (!read_start(reader, read)) return std::nullopt;
  return read_named_columns(reader, options, read);
}

}  // namespace prieteni
