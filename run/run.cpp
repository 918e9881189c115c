// A run of prieteni: the network read whole or in parts, the reports, and
// how the run ended.
#include "run/run.h"

#include <cassert>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "counting/two_passes.h"
#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "reading/in_parts.h"
#include "reading/reading.h"
#include "reading/token_reader.h"
#include "reports.h"
#include "run/messages.h"
#include "run/progress.h"
#include "run/source.h"
#include "writing/output.h"

namespace prieteni {

namespace {

// How a run ends.
enum class Outcome {
  kComplete,        // both reports written
  kInputEnded,      // the input ended before the last answer
  kInputFailed,     // the input could not be read
  kRefused,         // batch or edge-list mode refused an answer
  kOutputFailed,    // the output could not be written
  kOutOfMemory,     // memory ran out
  kNotDecoded,      // the input is compressed in a format this build does not read
  kNotReadTwice,    // --passes 2 of an input that cannot be read twice
  kChanged,         // read twice, the input did not read the same the second time
  kTooManyFriends,  // a user with more friends than a count holds
};

// How a run ended, and what reading found.
struct Ending {
  Outcome outcome = Outcome::kComplete;
  Reading reading;
  // The input's format, and why it could not be decoded, if it could not.
  Format format = Format::kPlain;
  std::optional<Damage> damage;
  // --summary: the network's figures, once its reports are written.
  Figures figures;
  // kTooManyFriends: the user, as the input numbers him.
  std::int64_t user = 0;
};

// The format of the input of batch or edge-list mode, from its first bytes;
// a terminal's is text, and so is the dialogue's input.
Format input_format(const Input& input, const Options& options) {
  if (options.mode == Mode::kDialogue || input.buffer == nullptr || input.buffer->is_terminal()) {
    return Format::kPlain;
  }
  const Format format = format_of(input.buffer->first_bytes(kMagicBytes));
  if (format == Format::kPlain) input.buffer->read_as_text();
  return format;
}

// True when a run shows the progress line: batch and edge-list mode as
// `options` ask, but not where answers are typed: it would be drawn over
// them.
bool shows_progress(const Options& options, const Input& input) {
  return options.progress && options.mode != Mode::kDialogue &&
         !(input.buffer != nullptr && input.buffer->is_terminal());
}

// Reads the network whole from `reader` as `options` say, the relations
// sent to `intake`.
Reading read_whole(TokenReader& reader, Output& out, const Options& options, Intake* intake) {
  if (options.mode == Mode::kEdges) return read_edge_list(reader, options, intake);
  return read_answers(reader, out, options, intake);
}

// Reads the network as `options` say: in batch or edge-list mode a regular
// `file` in parts on options.threads threads; when a reading in parts gives
// way, the file again, whole; anything else whole, from `reader`.
//
// The relations go to `counts`, when given, once they would not fit the
// memory at hand (or at once): then the file is read in parts only while
// they fit, and whole on one thread beyond.
Reading read_network(const Input& input, const std::optional<RegularFile>& file,
                     TokenReader& reader, Output& out, const Options& options, Progress* progress,
                     FriendCounts* counts) {
  if (file && options.threads > 1 && options.passes != Passes::kTwo) {
    Reading reading = read_in_parts(*file, options, cuts_for(*file, options.threads), progress,
                                    counts != nullptr ? counts->most_held() : SIZE_MAX);
    if (reading.net) {
      // Read with pread(), which moves no offset: left where reading the
      // file on one thread leaves it, at its end.
      input.buffer->read_up_to(file->end);
      return reading;
    }
    if (!input.buffer->rewind()) {
      Reading failed;
      failed.stop = Stop::kInputFailed;
      return failed;
    }
    if (progress != nullptr) progress->restart();
  }
  return read_whole(reader, out, options, counts);
}

// Reading is done and friends are counted: the progress line says so,
// and moves while they are.
void counting_starts(Progress& progress) {
  progress.now_counting();
  progress.tick_while_counting();
}

// Writes the reports of `tallied`, a network of `relations` relations, as
// `options` say, once the progress line, if any, is gone.
Figures write_reports_of(const Tally& tallied, std::int64_t relations, const Options& options,
                         Output& out, std::optional<Progress>& progress) {
  if (progress) progress->erase();
  if (options.table) {
    write_table(tallied, out, options.first_user);
  } else {
    write_report_a(tallied, out);
    write_report_b(tallied, out, options.first_user);
  }
  return options.summary ? figures_of(tallied, relations) : Figures();
}

// Tallies `net` on `threads` threads and writes the reports as `options`
// say; the progress line, if any, says friends are counted, then goes.
Figures write_reports_of(Network net, const Options& options, std::size_t threads, Output& out,
                         std::optional<Progress>& progress) {
  if (progress) counting_starts(*progress);
  const auto relations = static_cast<std::int64_t>(net.relations());
  const Tally tallied = tally(std::move(net), threads);
  return write_reports_of(tallied, relations, options, out, progress);
}

// What happened while the network was read and its reports written.
struct Events {
  bool complete = false;
  bool out_of_memory = false;
  bool output_failed = false;
  bool changed = false;   // read twice, the input read otherwise the second time
  bool too_many = false;  // a user with more friends than a count holds
};

// Ends a reading in two passes, whose first counted the friends of `net`
// in `counts`: reads the input of `source` again for report b, where k >=
// 1, then writes the reports.
void read_twice(Network& net, FriendCounts& counts, Source& source, Output& out,
                const Options& options, std::optional<Progress>& progress, Ending& ending,
                Events& events) {
  // The relations' last block goes before the second reading takes one.
  const auto relations = static_cast<std::int64_t>(net.relations());
  std::get<RelationTable>(net.kept()).send_rest();
  std::get<RelationTable>(net.kept()) = RelationTable();
  if (const std::optional<std::int32_t> user = counts.too_many()) {
    ending.user = std::int64_t{*user} - 1 + options.first_user;
    events.too_many = true;
    return;
  }
  const std::int32_t n = net.n();
  const std::int32_t k = net.k();
  GrowingBuffer<std::int32_t> tables = counts.tables(n);
  if (k >= 1) {
    QualifyingCounts qualifying(n, k, tables);
    events.changed = !source.reopen();
    if (events.changed) return;
    // After the first reading's reader has told all it read.
    if (progress) progress->reading_of_two(2);
    Reading again = read_whole(source.reader(), out, options, &qualifying);
    events.changed = !again.net || static_cast<std::int64_t>(again.net->relations()) != relations;
    if (events.changed) return;
    if (auto* const p = std::get_if<RelationTable>(&again.net->kept())) p->send_rest();
    events.changed = qualifying.sum() != counts.sum();
    if (events.changed) return;
  }
  if (progress) counting_starts(*progress);
  const Tally tallied(n, k, std::move(tables));
  ending.figures = write_reports_of(tallied, relations, options, out, progress);
  ending.figures.readings = k >= 1 ? 2 : 1;
  events.complete = true;
}

// Reads the network from `source` and writes its reports on `out`, as
// `options` say: a network read in parts that memory cannot hold is read
// again, and counted, on one thread; one whose relations went to `counts`
// is read twice.
void read_and_write(const Input& input, const std::optional<RegularFile>& file, Source& source,
                    Output& out, const Options& options, FriendCounts* counts,
                    std::optional<Progress>& progress, Ending& ending, Events& events) {
  Options as_read = options;
  for (bool again = true; again;) {
    again = false;
    try {
      ending.reading = read_network(input, file, source.reader(), out, as_read,
                                    progress ? &*progress : nullptr, counts);
      if (!ending.reading.net) return;
      std::optional<Network> net = std::exchange(ending.reading.net, std::nullopt);
      if (net->counted_as_read()) {
        assert(counts != nullptr);
        read_twice(*net, *counts, source, out, as_read, progress, ending, events);
        return;
      }
      ending.figures =
          write_reports_of(std::move(*net), as_read, ending.reading.parts, out, progress);
      events.complete = true;
    } catch (const std::bad_alloc&) {
      // Thrown before report a's first byte: the prompts written so far
      // still reach the console. One thread takes less: not the parts'
      // last blocks, nor the threads' own tables.
      again = ending.reading.parts > 1 && input.buffer->rewind();
      events.out_of_memory = !again;
      if (!again) return;
      as_read.threads = 1;
      ending.reading = Reading();
      if (progress) progress->restart();
    }
  }
}

// How a run ends, from what happened: of what may go wrong, the first that
// applies decides: a failed write (nobody saw what came after it), then
// memory that ran out, then a user with too many friends, an input that
// changed between its readings, damaged compressed input, then a refused
// answer or why reading stopped.
Outcome outcome_of(const Events& events, const Ending& ending) {
  const Reading& reading = ending.reading;
  if (events.output_failed) return Outcome::kOutputFailed;
  if (events.out_of_memory) return Outcome::kOutOfMemory;
  if (events.too_many) return Outcome::kTooManyFriends;
  if (events.changed) return Outcome::kChanged;
  if (events.complete) return Outcome::kComplete;
  if (ending.damage) return Outcome::kInputFailed;
  if (reading.refusal) return Outcome::kRefused;
  return reading.stop == Stop::kInputFailed ? Outcome::kInputFailed : Outcome::kInputEnded;
}

// Reads the network and writes the reports.
Ending read_and_report(const Input& input, std::ostream& output, std::ostream& errors,
                       const Options& options) {
  Ending ending;
  ending.format = input_format(input, options);
  if (!can_decode(ending.format)) {
    ending.outcome = Outcome::kNotDecoded;
    return ending;
  }
  std::optional<RegularFile> file = options.mode != Mode::kDialogue && input.buffer != nullptr
                                        ? input.buffer->regular_file()
                                        : std::nullopt;
  // A regular file, compressed or not, can be read twice.
  const bool twice = file.has_value();
  if (options.passes == Passes::kTwo && !twice) {
    ending.outcome = Outcome::kNotReadTwice;
    return ending;
  }
  // Erased when it goes, before any message. A compressed file's progress
  // counts its compressed bytes.
  std::optional<Progress> progress;
  if (shows_progress(options, input)) {
    progress.emplace(errors, file ? file->end - file->start : -1, Progress::Clock::now(),
                     errors_columns());
  }
  // A compressed file is read whole, as it is decoded.
  if (ending.format != Format::kPlain) file.reset();
  // Its relations are counted as read, in the first of two readings, once
  // they would not fit the memory at hand; or at once, as asked. Each pair
  // once (--distinct) needs them all.
  std::optional<FriendCounts> counts;
  if (twice && options.passes != Passes::kOne && !options.distinct) {
    const bool at_once = options.passes == Passes::kTwo;
    if (at_once && progress) progress->reading_of_two(1);
    counts.emplace(at_once ? 0 : relations_that_fit(memory_at_hand()), [&progress] {
      if (progress) progress->reading_of_two(1);
    });
  }
  Events events;
  try {
    Output out(output);
    Source source(input, ending.format, out, progress ? &*progress : nullptr);
    read_and_write(input, file, source, out, options, counts ? &*counts : nullptr, progress, ending,
                   events);
    out.flush();
    events.output_failed = out.failed();
    if (CompressedInput* const decoded = source.decoded()) {
      // What was refused, or ended early, may be damage read as text.
      if (!events.complete) decoded->drain();
      ending.damage = decoded->damage();
    }
  } catch (const std::bad_alloc&) {
    events.out_of_memory = true;  // not even the buffers could be had
  }
  ending.outcome = outcome_of(events, ending);
  return ending;
}

// What standard error says when a run does not complete, in a text that
// takes no memory to write.
std::string_view message(Outcome outcome) {
  switch (outcome) {
    case Outcome::kComplete:
      break;
    case Outcome::kInputEnded:
      return kInputEndedMessage;
    case Outcome::kInputFailed:
      return kInputFailedMessage;
    case Outcome::kRefused:
      return kRefusedMessage;
    case Outcome::kOutputFailed:
      return kOutputFailedMessage;
    case Outcome::kOutOfMemory:
      return kOutOfMemoryMessage;
    case Outcome::kNotDecoded:
    case Outcome::kNotReadTwice:
    case Outcome::kTooManyFriends:
      return kRefusedMessage;
    case Outcome::kChanged:
      return kInputFailedMessage;
  }
  return {};
}

// The detailed message of a run that did not complete, where there is one:
// what was refused, where a batch input ended early, which file could not
// be read.
std::optional<std::string> details(const Ending& ending, const Input& input,
                                   const Options& options) {
  const Reading& reading = ending.reading;
  if (ending.outcome == Outcome::kNotDecoded) return not_decoded(input.name, ending.format);
  if (ending.outcome == Outcome::kNotReadTwice) return not_read_twice(input.name);
  if (ending.outcome == Outcome::kChanged) return changed_between_readings(input.name);
  if (ending.outcome == Outcome::kTooManyFriends) return too_many_friends(ending.user);
  if (ending.outcome == Outcome::kInputFailed && ending.damage) {
    return damaged(input.name, *ending.damage);
  }
  if (reading.refusal) return refused(*reading.refusal, options, reading.found);
  if (ending.outcome == Outcome::kInputEnded && options.mode == Mode::kBatch &&
      reading.found.announced >= 0) {
    return batch_ended_early(reading.last_line, reading.found);
  }
  if (ending.outcome == Outcome::kInputFailed && !input.name.empty()) {
    return file_not_read(input.name);
  }
  return std::nullopt;
}

}  // namespace

int run(const Input& input, std::ostream& output, std::ostream& errors, const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  const Ending ending = read_and_report(input, output, errors, options);
  if (ending.outcome == Outcome::kComplete) {
    try {
      std::string said = warnings(ending.reading.found, options);
      if (options.summary) {
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
        said += summary(ending.figures, ending.reading.found, options, taken.count());
      }
      if (!said.empty()) errors << kLineBreak << said;
    } catch (const std::bad_alloc&) {
      // The reports are written; the warning cannot be.
    }
    return 0;
  }
  try {
    if (const std::optional<std::string> said = details(ending, input, options)) {
      return end_early(errors, *said);
    }
  } catch (const std::bad_alloc&) {
    // The message without its details.
  }
  return end_early(errors, message(ending.outcome));
}

}  // namespace prieteni
