// Reading a network from a regular file on several threads.
//
// The file is cut just after line ends into parts, each read by a thread
// of its own with a reader of its own, as the whole file would be read: its
// relations in a table of its own, its lines counted from 1, what it leaves
// out noted in findings of its own. Then the parts are joined in order:
// the tables are chained (no relation is copied), and the lines of each
// part are moved on by the line ends before it.
//
// In batch mode a line may hold any number of answers: a part may start
// with the second user of a relation begun in the part before it. Each
// part is read as if it started with a first user; once every part has
// counted its answers, those that start with a second user are read again
// that way (on a file with a relation a line, none is), and the relations
// across the cuts are made from the last answer of one part and the first
// of the next.
//
// Anything batch or edge-list mode would refuse, and an early end, sends
// the file back to be read whole on one thread, which names the place.
#include "reading/in_parts.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <ios>
#include <new>
#include <utility>

#include "platform/threads.h"
#include "reading/edge_list.h"
#include "reading/edge_start.h"
#include "reading/part_reader.h"
#include "reading/token_reader.h"

namespace prieteni {

namespace {

// One part of the file, and what reading it found.
struct Part {
  std::int64_t from = 0;
  std::int64_t to = 0;
  // Batch mode: true when the part is read as starting with the second
  // user of a relation, `lead`, begun before it.
  bool starts_with_second = false;

  // Read to its end with nothing refused.
  bool complete = false;
  Destination relations;
  // Batch mode: the answers read, the first when `starts_with_second`, on line
  // `lead_line` of the part, and the last when it begins a relation the
  // next part ends.
  std::int64_t answers = 0;
  std::int64_t self_pairs = 0;  // relations of a user with himself
  std::int32_t lead = 0;
  std::int64_t lead_line = 0;
  std::optional<std::int32_t> tail;
  // Edge-list mode: the highest user read; whether a Matrix Market banner
  // was.
  std::int32_t highest = 0;
  bool banner = false;
  std::int64_t line_ends = 0;
  Findings found;  // lines counted from the part's first
};

// The parts of bytes [from, to), cut at those of `cuts` between them.
std::vector<Part> parts_between(std::int64_t from, std::int64_t to,
                                const std::vector<std::int64_t>& cuts) {
  std::vector<Part> parts(1);
  parts[0].from = from;
  for (const std::int64_t cut : cuts) {
    if (cut <= parts.back().from || cut >= to) continue;
    parts.back().to = cut;
    parts.emplace_back().from = cut;
  }
  parts.back().to = to;
  return parts;
}

// The header of a batch input: n, m and k, and where it ends.
struct Header {
  std::int32_t n = 0;
  std::int32_t m = 0;
  std::int32_t k = 0;
  std::int64_t end = 0;   // the offset of the byte after k
  std::int64_t line = 1;  // the line of k
};

std::optional<Header> read_header(const RegularFile& file) {
  PartReader part(file, file.start, file.end);
  TokenReader& reader = part.reader();
  reader.skip_byte_order_mark();
  Header header;
  if (reader.read(header.n) != Scan::kNumber || reader.read(header.m) != Scan::kNumber ||
      reader.read(header.k) != Scan::kNumber) {
    return std::nullopt;
  }
  header.end = file.start + reader.offset();
  header.line = reader.last_token().place.line;
  return header;
}

// Reads a part of a batch input of n users: pairs of answers, each a
// relation, the first alone when the part starts with a second user, the
// last alone when the part ends inside a relation.
void read_batch_part(TokenReader& reader, const Options& options, std::int32_t n, Part& part) {
  const std::int32_t first = options.first_user;
  const bool from_zero = first == 0;
  const bool strict = options.strict;
  const auto outside = [&](std::int32_t u) { return !in_one_to(n, counted_as(u, first)); };
  Scan got = Scan::kNumber;
  if (part.starts_with_second) {
    got = reader.read(part.lead);
    if (got == Scan::kNumber) {
      if (strict && outside(part.lead)) return;
      part.lead_line = reader.last_token().place.line;
      part.answers = 1;
    }
  }
  while (got == Scan::kNumber) {
    Relation r{};
    got = reader.read(r[0]);
    if (got != Scan::kNumber) break;
    if (strict && outside(r[0])) return;
    got = reader.read(r[1]);
    if (got != Scan::kNumber) {
      part.tail = r[0];
      break;
    }
    if (strict && outside(r[1])) return;
    if (r[0] == r[1]) {
      // Refused, unless the part is read at the wrong answer: it is read
      // to its end, to count its answers.
      ++part.self_pairs;
      continue;
    }
    count_as_read(r, n, from_zero, part.found, line_of_last_token(reader));
    part.relations.push_back(r);
  }
  if (got == Scan::kRefused || reader.stop() != Stop::kInputEnded) return;
  part.answers += 2 * (static_cast<std::int64_t>(part.relations.size()) + part.self_pairs) +
                  (part.tail ? 1 : 0);
  part.line_ends = reader.line_ends_read();
  part.complete = true;
}

// Reads a part of an edge list, the first at the start of the input.
void read_edge_part(TokenReader& reader, const Options& options, bool first, Part& part) {
  EdgesRead read = read_edge_lines(reader, options, first, part.relations);
  if (!read.complete) return;
  part.found = read.found;
  part.highest = read.highest;
  part.banner = read.banner;
  part.line_ends = reader.line_ends_read();
  part.complete = true;
}

// Reads `parts` together, part i by read(reader, parts[i]), each on a
// thread of its own: a part read to its end with nothing refused is
// complete; one that is not stops the parts after it.
template <typename Read>
void read_together(const RegularFile& file, std::vector<Part>& parts, Together& together,
                   Read read) {
  run_together(parts.size(), [&](std::size_t i) {
    Part& part = parts[i];
    try {
      PartReader source(file, part.from, part.to, PartOfMany{together, i, part.relations});
      read(source.reader(), part);
      if (source.stopped()) part.complete = false;
    } catch (...) {
      // Memory ran out, or the file could not be read: no part goes on.
      together.stop_all();
      throw;
    }
    if (!part.complete) together.gave_way(i);
  });
}

// Adds to `into` the relations of one kind left out in a part whose first
// line is `line`.
void add_left_out(LeftOut& into, const LeftOut& part, std::int64_t line) {
  if (part.count == 0) return;
  if (into.count == 0) into.first_line = part.first_line + line - 1;
  into.count += part.count;
}

// Joins the parts of a batch input in order into the relations, noting
// what they leave out; nothing when they are not m relations or one of
// them pairs a user with himself.
std::optional<RelationTable> join_batch(std::vector<Part>& parts, const Options& options,
                                        const Header& header, Findings& found) {
  const bool from_zero = options.first_user == 0;
  RelationTable all;
  // The first user of a relation begun, when `open`.
  bool open = false;
  std::int32_t begun = 0;
  std::int64_t line = header.line;
  std::int64_t answers = 0;
  for (Part& part : parts) {
    if (part.self_pairs > 0) return std::nullopt;
    answers += part.answers;
    if (part.starts_with_second) {
      // The relation across the cut, on the line of its second user.
      if (!open || begun == part.lead) return std::nullopt;
      Relation across{begun, part.lead};
      count_as_read(across, header.n, from_zero, found, [&] { return part.lead_line + line - 1; });
      all.push_back(across);
      open = false;
    }
    add_left_out(found.outside, part.found.outside, line);
    found.both_outside += part.found.both_outside;
    found.zero_outside = found.zero_outside || part.found.zero_outside;
    all.append(part.relations.take_held());
    if (part.tail) {
      open = true;
      begun = *part.tail;
    }
    line += part.line_ends;
  }
  if (open || answers != 2 * std::int64_t{header.m}) return std::nullopt;
  return all;
}

// What the parts of a file are read as.
struct Job {
  const RegularFile& file;
  const Options& options;
  const std::vector<std::int64_t>& cuts;
  ReadMeter* meter;
  std::size_t most_held;
};

// Reads a batch input in the parts that start at the cuts after its
// header.
std::optional<Reading> read_batch_parts(const Job& job) {
  const RegularFile& file = job.file;
  const std::optional<Header> header = read_header(file);
  if (!header) return std::nullopt;
  if (job.meter != nullptr) job.meter->bytes_read(header->end - file.start, false);
  std::vector<Part> parts = parts_between(header->end, file.end, job.cuts);
  Together together(job.meter, job.most_held);
  read_together(file, parts, together, [&](TokenReader& reader, Part& part) {
    read_batch_part(reader, job.options, header->n, part);
  });
  // The parts that start with the second user of a relation, read again
  // as such.
  std::vector<std::size_t> again;
  std::int64_t answers = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].complete) return std::nullopt;
    if (answers % 2 != 0 && parts[i].answers > 0) again.push_back(i);
    answers += parts[i].answers;
  }
  run_together(again.size(), [&](std::size_t j) {
    Part& part = parts[again[j]];
    Part again_part;
    again_part.from = part.from;
    again_part.to = part.to;
    again_part.starts_with_second = true;
    part = std::move(again_part);
    PartReader source(file, part.from, part.to);
    read_batch_part(source.reader(), job.options, header->n, part);
    if (source.stopped()) part.complete = false;
  });
  if (!std::all_of(parts.begin(), parts.end(), [](const Part& part) { return part.complete; })) {
    return std::nullopt;
  }
  Reading reading;
  std::optional<RelationTable> all = join_batch(parts, job.options, *header, reading.found);
  if (!all) return std::nullopt;
  reading.found.declared_users = header->n;
  reading.found.announced = header->m;
  reading.net = Network::from_relations(header->n, header->k, std::move(*all));
  return reading;
}

// Reads an edge list in the parts that start at the cuts.
std::optional<Reading> read_edge_parts(const Job& job) {
  const RegularFile& file = job.file;
  // Columns named by the header line: found before the parts after it
  // are read, which do not see it.
  Options options = job.options;
  if (named_columns(options)) {
    PartReader start(file, file.start, file.end);
    const std::optional<std::array<std::int32_t, 2>> named = columns_named(start.reader(), options);
    if (!named) return std::nullopt;  // named by the reading whole
    options.columns = *named;
  }
  std::vector<Part> parts = parts_between(file.start, file.end, job.cuts);
  Together together(job.meter, job.most_held);
  read_together(file, parts, together, [&](TokenReader& reader, Part& part) {
    read_edge_part(reader, options, part.from == file.start, part);
  });
  // What stands at the start of the file: in the first part; a Matrix
  // Market size line in another is left to the reading whole.
  if (parts[0].banner && !parts[0].found.matrix) return std::nullopt;
  Reading reading;
  Findings& found = reading.found;
  found.header_line = parts[0].found.header_line;
  found.header_names = parts[0].found.header_names;
  found.matrix = parts[0].found.matrix;
  RelationTable all;
  std::int32_t highest = 0;
  std::int64_t line = 1;
  const std::size_t most = Destination::most_held_relations();
  for (Part& part : parts) {
    if (!part.complete || part.relations.size() > most - all.size()) return std::nullopt;
    add_left_out(found.outside, part.found.outside, line);
    found.both_outside += part.found.both_outside;
    add_left_out(found.self_pairs, part.found.self_pairs, line);
    found.zero_outside = found.zero_outside || part.found.zero_outside;
    highest = std::max(highest, part.highest);
    all.append(part.relations.take_held());
    line += part.line_ends;
  }
  // The parts after the first do not know a Matrix Market file's size: a
  // user past it, or --strict, is left to the reading whole.
  if (found.matrix && !options.users && (options.strict || highest > users_of(*found.matrix))) {
    return std::nullopt;
  }
  if (note_pairs(found, all.size(), options)) return std::nullopt;
  reading.net =
      edge_network(std::move(all), edge_users(options, found, highest), options, found, job.meter);
  return reading;
}

}  // namespace

std::optional<Reading> read_in_parts(const RegularFile& file, const Options& options,
                                     const std::vector<std::int64_t>& cuts, ReadMeter* meter,
                                     std::size_t most_held) {
  assert(options.mode != Mode::kDialogue);
  assert(std::is_sorted(cuts.begin(), cuts.end()));
  const Job job{file, options, cuts, meter, most_held};
  std::optional<Reading> reading;
  try {
    reading = options.mode == Mode::kBatch ? read_batch_parts(job) : read_edge_parts(job);
  } catch (const std::bad_alloc&) {
    // Tried again on one thread, which needs less: the parts' memory is
    // given back by now.
    return std::nullopt;
  } catch (const std::ios_base::failure&) {
    return std::nullopt;  // named by the reading whole
  }
  // What a reading that gives way noted is noted again by the reading whole.
  if (!reading) return std::nullopt;
  // A file that grew or shrank while it was read: a reading whole reads
  // what it holds now, to its end. (A part that met its end early gave way
  // already.)
  char byte = 0;
  const std::int64_t size = file.size >= 0 ? file.size : file.end;
  if (read_at(file, &byte, 1, size) != 0 || size_of(file) != size) return std::nullopt;
  return reading;
}

}  // namespace prieteni
