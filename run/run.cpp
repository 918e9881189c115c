// A run of prieteni: the network read whole or in parts, once or twice,
// its reports, and how the run ended.
//
// Every way a run ends is an Ending (reading/ending.h), decided here or
// in a step it calls, and worded by run/messages:
//
//   kComplete        the reports written (Run::attempt());
//   kNotDecoded      a compressed format this build does not read
//                    (Run::open());
//   kNotReadTwice    --passes 2 of an input that is no regular file
//                    (Run::open());
//   kRefused, kInputEnded, kInputFailed
//                    as the reader found them (Source::read(), read by
//                    Run::read()), or the file could not be read again
//                    after a reading in parts gave way (Run::read());
//   kDamaged         a compressed input whose damage was read as text, or
//                    cut its reading short (Run::read_and_write());
//   kChanged, kTooManyFriends
//                    read twice (read_twice(), twice/read_twice.h);
//   kOutOfMemory     memory that ran out, on one thread
//                    (Run::read_count_write()) or before the reading
//                    (Run::read_and_write());
//   kOutputFailed    the output could not be written: whatever else
//                    happened, nobody saw what came after it
//                    (Run::read_and_write()), or the prompts before an
//                    answer (the reader).
#include "run/run.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "counting/destination.h"
#include "decompressing/archive.h"
#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"
#include "network.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "reading/cuts.h"
#include "reading/ending.h"
#include "reading/in_parts.h"
#include "reading/reading.h"
#include "reports.h"
#include "run/messages.h"
#include "run/progress.h"
#include "run/summary.h"
#include "twice/counts.h"
#include "twice/read_twice.h"
#include "writing/output.h"

namespace prieteni {

namespace {

using Kind = Ending::Kind;

// A run: what it shares as it goes (its input and streams, its options,
// the progress line, what was read), and its steps, in order: open the
// input, read it once or twice, count, write the reports, say how it
// ended.
class Run {
 public:
  Run(const Input& input, std::ostream& output, std::ostream& errors, const Options& options)
      : input_(input),
        output_(output),
        errors_(errors),
        options_(options),
        started_(std::chrono::steady_clock::now()),
        threads_(options.threads) {}

  // Runs it: the exit status.
  int status();

 private:
  // Everything up to the reports written and flushed.
  Ending read_and_write();
  // The input's format; whether it is a regular file, read in parts and
  // twice; the progress line. Complete, or why the input is not read.
  Ending open();
  // Where the input of batch or edge-list mode is an archive, reads its
  // network from now on; --member of an input that is none is refused.
  Ending look_inside(Source& source);
  // Reads, counts and writes, once; or, where memory runs out on several
  // threads, again on one.
  Ending read_count_write(Source& source);
  // One attempt at it.
  Ending attempt(Source& source);
  // The network, read in parts or whole.
  Reading read(Source& source);
  // The network of the regular file read in parts, or, in a plain `tar`,
  // of the member to read, whose bytes lie in it as a file's do. Nothing
  // where it is to be read whole instead.
  std::optional<Reading> read_parts(bool tar);
  // Where the relations of a whole reading go: held; or, in a file that
  // can be read twice, counted as read once they would not fit the memory
  // at hand, or at once where two readings are asked for.
  Destination destination();
  // Writes the reports of `tally`, of a network of `relations` relations,
  // once the progress line, if any, is gone; notes their figures.
  void write(const Tally& tally, std::size_t relations);
  // What standard error says after a complete run: the warnings, and the
  // summary where asked for.
  void say_complete();

  // True for the input of batch or edge-list mode read through the
  // program's own buffer, not typed at a terminal: the input whose first
  // bytes tell a compression or an archive.
  bool file_mode_input() const {
    return options_.mode != Mode::kDialogue && input_.buffer != nullptr &&
           !input_.buffer->is_terminal();
  }
  // The format of the input of batch or edge-list mode, from its first
  // bytes; a terminal's is text, and so is the dialogue's input.
  Format input_format() const;
  ReadMeter* meter() { return progress_ ? &*progress_ : nullptr; }
  // Reading is done and friends are counted: the progress line says so,
  // and moves while they are.
  void counting_starts();

  const Input& input_;
  std::ostream& output_;
  std::ostream& errors_;
  const Options& options_;
  std::chrono::steady_clock::time_point started_;
  // The threads that read and count: as asked, or 1 for a second attempt
  // where memory ran out on several.
  std::size_t threads_;
  Format format_ = Format::kPlain;
  // A regular file: read twice where asked or needed, and, when not
  // compressed, in parts.
  std::optional<RegularFile> file_;
  // The relations a reading once may hold in the memory at hand, where
  // the file can be read twice; 0 when two readings are asked for.
  std::size_t most_held_ = SIZE_MAX;
  // Erased when it goes, before any message. A compressed file's progress
  // counts its compressed bytes.
  std::optional<Progress> progress_;
  std::optional<Output> out_;
  // The first of two readings: its friend counts.
  std::optional<FriendCounts> counts_;
  Findings found_;
  Figures figures_;
};

int Run::status() {
  const Ending ending = read_and_write();
  // Erased before anything else is said.
  progress_.reset();
  if (ending.complete()) {
    say_complete();
    return 0;
  }
  try {
    return end_early(errors_, message(ending, found_, options_, input_.name));
  } catch (const std::bad_alloc&) {
    return end_early(errors_, short_message(ending.kind));
  }
}

Ending Run::read_and_write() {
  Ending opened = open();
  if (!opened.complete()) return opened;
  try {
    out_.emplace(output_);
    Source source(input_, format_, options_.mode == Mode::kDialogue ? &*out_ : nullptr, meter());
    Ending ending = look_inside(source);
    if (ending.complete()) ending = read_count_write(source);
    out_->flush();
    if (out_->failed()) return Ending::of(Kind::kOutputFailed);
    // What was refused, or ended early, may be damage read as text.
    const bool read_short = ending.kind == Kind::kRefused || ending.kind == Kind::kInputEnded ||
                            ending.kind == Kind::kInputFailed;
    if (CompressedInput* const decoded = source.decoded(); decoded != nullptr && read_short) {
      decoded->drain();
      if (const std::optional<Damage> damage = decoded->damage()) return Ending::damaged(*damage);
    }
    if (ArchiveInput* const archive = source.archive(); archive != nullptr && read_short) {
      if (archive->trouble()) return Ending::archive_trouble(*archive->trouble());
    }
    return ending;
  } catch (const std::bad_alloc&) {
    return Ending::of(Kind::kOutOfMemory);  // not even the buffers could be had
  }
}

Ending Run::open() {
  format_ = input_format();
  if (!can_decode(format_)) return Ending::not_decoded(format_);
  if (options_.mode != Mode::kDialogue && input_.buffer != nullptr) {
    file_ = input_.buffer->regular_file();
  }
  if (options_.passes == Passes::kTwo && !file_) return Ending::of(Kind::kNotReadTwice);
  if (file_) {
    most_held_ = options_.passes == Passes::kTwo ? 0 : relations_that_fit(memory_at_hand());
  }
  // Not where answers are typed: it would be drawn over them.
  const bool typed = input_.buffer != nullptr && input_.buffer->is_terminal();
  if (options_.progress && options_.mode != Mode::kDialogue && !typed) {
    progress_.emplace(errors_, file_ ? file_->end - file_->start : -1, Progress::Clock::now(),
                      errors_columns());
  }
  return {};
}

Ending Run::look_inside(Source& source) {
  if (!file_mode_input()) return {};
  try {
    source.look_inside(options_.member);
  } catch (const std::ios_base::failure&) {
    return Ending::of(Kind::kInputFailed);
  }
  if (!options_.member.empty() && source.archive() == nullptr) {
    ArchiveTrouble none;
    none.kind = ArchiveTrouble::Kind::kNotAnArchive;
    return Ending::archive_trouble(std::move(none));
  }
  return {};
}

Ending Run::read_count_write(Source& source) {
  for (;;) {
    try {
      return attempt(source);
    } catch (const std::bad_alloc&) {
      // Thrown before report a's first byte: the prompts written so far
      // still reach the console. One thread takes less (not the parts'
      // last blocks, nor the threads' own tables): a second attempt, on
      // one thread, where the file can be read again.
      if (threads_ == 1 || !file_ || !source.reopen()) return Ending::of(Kind::kOutOfMemory);
      threads_ = 1;
      if (progress_) progress_->restart();
    }
  }
}

Ending Run::attempt(Source& source) {
  Reading reading = read(source);
  found_ = std::move(reading.found);
  // Read through the archive: the member it found.
  if (const ArchiveInput* const archive = source.archive();
      archive != nullptr && found_.member.empty()) {
    found_.member = archive->member();
  }
  if (!reading.complete()) return reading.ending;
  if (reading.counted) {
    const Twice twice = read_twice(source, *counts_, *reading.counted, options_);
    if (!twice.ending.complete()) return twice.ending;
    counting_starts();
    write(*twice.tally, reading.counted->relations);
    figures_.readings = twice.readings;
    return {};
  }
  counting_starts();
  const std::size_t relations = reading.net->relations();
  const Tally tallied = tally(std::move(*reading.net), threads_);
  write(tallied, relations);
  return {};
}

Reading Run::read(Source& source) {
  Destination relations = destination();
  const ArchiveInput* const archive = source.archive();
  if (file_ && format_ == Format::kPlain && threads_ > 1 && options_.passes != Passes::kTwo &&
      (archive == nullptr || archive->format() == ArchiveFormat::kTar)) {
    if (std::optional<Reading> reading = read_parts(archive != nullptr)) return std::move(*reading);
    if (!source.reopen()) {
      Reading failed;
      failed.ending = Ending::of(Kind::kInputFailed);
      return failed;
    }
    if (progress_) progress_->restart();
  }
  return source.read(options_, relations);
}

std::optional<Reading> Run::read_parts(bool tar) {
  std::optional<MemberRange> member;
  if (tar) {
    member = tar_member_range(*file_, options_.member);
    if (!member) return std::nullopt;
  }
  const RegularFile& bytes = member ? member->bytes : *file_;
  std::optional<Reading> reading = read_in_parts(bytes, options_, cuts_for(bytes, threads_),
                                                 meter(), counts_ ? most_held_ : SIZE_MAX);
  if (!reading) return std::nullopt;
  // Read with pread(), which moves no offset: left where reading the file
  // on one thread leaves it, at its end.
  input_.buffer->read_up_to(file_->end);
  if (member) reading->found.member = member->path;
  return reading;
}

Destination Run::destination() {
  counts_.reset();
  // Each pair once (--distinct) needs them all.
  if (!file_ || options_.passes == Passes::kOne || options_.distinct) return {};
  counts_.emplace(meter());
  return {*counts_, most_held_};
}

void Run::write(const Tally& tally, std::size_t relations) {
  if (progress_) progress_->erase();
  if (options_.table) {
    write_table(tally, *out_, options_.first_user);
  } else {
    write_report_a(tally, *out_);
    write_report_b(tally, *out_, options_.first_user);
  }
  if (options_.summary) figures_ = figures_of(tally, static_cast<std::int64_t>(relations));
}

void Run::say_complete() {
  try {
    std::string said = warnings(found_, options_);
    if (options_.summary) {
      const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started_;
      said += summary(figures_, found_, options_, taken.count());
    }
    if (!said.empty()) errors_ << kLineBreak << said;
  } catch (const std::bad_alloc&) {
    // The reports are written; the warning cannot be.
  }
}

Format Run::input_format() const {
  if (!file_mode_input()) return Format::kPlain;
  std::string_view first = input_.buffer->first_bytes(kMagicBytes);
  // A tar's magic stands at byte 257: waited for, unless the bytes at hand
  // already end a line, as a tar header's do not and text soon does (a
  // pipe fed slowly is read as it comes).
  if (first.size() < kArchiveMagicBytes && first.find_first_of("\n\r") == std::string_view::npos) {
    first = input_.buffer->first_bytes(kArchiveMagicBytes);
  }
  const Format format = format_of(first);
  if (format == Format::kPlain) input_.buffer->read_as_text();
  return format;
}

void Run::counting_starts() {
  if (!progress_) return;
  progress_->now_counting();
  progress_->tick_after_reading();
}

}  // namespace

int run(const Input& input, std::ostream& output, std::ostream& errors, const Options& options) {
  return Run(input, output, errors, options).status();
}

}  // namespace prieteni
