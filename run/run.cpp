// A run of prieteni: the network read whole or in parts, the reports, and
// how the run ended.
#include "run/run.h"

#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/process.h"
#include "reading/in_parts.h"
#include "reading/reading.h"
#include "reading/token_reader.h"
#include "reports.h"
#include "run/messages.h"
#include "run/progress.h"
#include "writing/output.h"

namespace prieteni {

namespace {

// How a run ends.
enum class Outcome {
  kComplete,      // both reports written
  kInputEnded,    // the input ended before the last answer
  kInputFailed,   // the input could not be read
  kRefused,       // batch or edge-list mode refused an answer
  kOutputFailed,  // the output could not be written
  kOutOfMemory,   // memory ran out
};

// How a run ended, and what reading found.
struct Ending {
  Outcome outcome = Outcome::kComplete;
  Reading reading;
};

// True when a run shows the progress line: batch and edge-list mode as
// `options` ask, but not where answers are typed: it would be drawn over
// them.
bool shows_progress(const Options& options, const Input& input) {
  return options.progress && options.mode != Mode::kDialogue &&
         !(input.buffer != nullptr && input.buffer->is_terminal());
}

// Reads the network as `options` say: in batch or edge-list mode a regular
// `file` in parts on options.threads threads; when a reading in parts gives
// way, the file again, whole; anything else whole, from `reader`.
Reading read_network(const Input& input, const std::optional<RegularFile>& file,
                     TokenReader& reader, Output& out, const Options& options, Progress* progress) {
  if (file && options.threads > 1) {
    Reading reading = read_in_parts(*file, options, cuts_for(*file, options.threads), progress);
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
  if (options.mode == Mode::kEdges) return read_edge_list(reader, options);
  return read_answers(reader, out, options);
}

// Tallies `net` on `threads` threads and writes the reports as `options`
// say; the progress line, if any, says friends are counted, then goes.
void write_reports_of(Network net, const Options& options, std::size_t threads, Output& out,
                      std::optional<Progress>& progress) {
  if (progress) progress->now_counting();
  const Tally tallied = tally(std::move(net), threads);
  if (progress) progress->erase();
  if (options.table) {
    write_table(tallied, out, options.first_user);
  } else {
    write_report_a(tallied, out);
    write_report_b(tallied, out, options.first_user);
  }
}

// Reads the network and writes the reports. Of what may go wrong, the
// first that applies decides how the run ends: a failed write (nobody saw
// what came after it), then memory that ran out, then a refused answer or
// why reading stopped.
Ending read_and_report(const Input& input, std::ostream& output, std::ostream& errors,
                       const Options& options) {
  Ending ending;
  bool output_failed = false;
  bool out_of_memory = false;
  bool complete = false;
  const std::optional<RegularFile> file = options.mode != Mode::kDialogue && input.buffer != nullptr
                                              ? input.buffer->regular_file()
                                              : std::nullopt;
  // Erased when it goes, before any message.
  std::optional<Progress> progress;
  if (shows_progress(options, input)) {
    progress.emplace(errors, file ? file->end - file->start : -1, Progress::Clock::now(),
                     errors_columns());
  }
  try {
    Output out(output);
    // The program's own input buffer is read where it holds each block.
    std::optional<TokenReader> read_through;
    if (input.buffer != nullptr) {
      read_through.emplace(*input.buffer, out);
    } else {
      read_through.emplace(input.stream, out);
    }
    TokenReader& reader = *read_through;
    if (progress) reader.report_to(*progress, true);
    Options as_read = options;
    for (bool again = true; again;) {
      again = false;
      try {
        ending.reading =
            read_network(input, file, reader, out, as_read, progress ? &*progress : nullptr);
        if (ending.reading.net) {
          std::optional<Network> net = std::exchange(ending.reading.net, std::nullopt);
          write_reports_of(std::move(*net), as_read, ending.reading.parts, out, progress);
          complete = true;
        }
      } catch (const std::bad_alloc&) {
        // Thrown before report a's first byte: the prompts written so far
        // still reach the console. A network read in parts that memory
        // cannot hold while it is counted is read again, and counted, on
        // one thread, which takes less: the parts' last blocks, and the
        // threads' own tables.
        again = ending.reading.parts > 1 && input.buffer->rewind();
        if (again) {
          as_read.threads = 1;
          ending.reading = Reading();
          if (progress) progress->restart();
        }
        out_of_memory = !again;
      }
    }
    out.flush();
    output_failed = out.failed();
  } catch (const std::bad_alloc&) {
    out_of_memory = true;  // not even the buffers could be had
  }
  if (output_failed) {
    ending.outcome = Outcome::kOutputFailed;
  } else if (out_of_memory) {
    ending.outcome = Outcome::kOutOfMemory;
    // Set in the try block above, through branches cppcheck does not follow.
    // cppcheck-suppress knownConditionTrueFalse
  } else if (complete) {
    ending.outcome = Outcome::kComplete;
  } else if (ending.reading.refusal) {
    ending.outcome = Outcome::kRefused;
  } else {
    ending.outcome =
        ending.reading.stop == Stop::kInputFailed ? Outcome::kInputFailed : Outcome::kInputEnded;
  }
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
  }
  return {};
}

// The detailed message of a run that did not complete, where there is one:
// what was refused, where a batch input ended early, which file could not
// be read.
std::optional<std::string> details(const Ending& ending, const Input& input,
                                   const Options& options) {
  const Reading& reading = ending.reading;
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
  const Ending ending = read_and_report(input, output, errors, options);
  if (ending.outcome == Outcome::kComplete) {
    try {
      const std::string said = warnings(ending.reading.found, options);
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
