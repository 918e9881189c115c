// Every text the program writes on standard error about a run: why it
// ended early, what it refused and where, and what it left out of the
// counts. Each between two line breaks, or a line each.
#ifndef PRIETENI_RUN_MESSAGES_H_
#define PRIETENI_RUN_MESSAGES_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"
#include "reading/options.h"
#include "reading/reading.h"
#include "reports.h"

namespace prieteni {

// The texts of a run that ends early, which take no memory to write.
inline constexpr std::string_view kInputEndedMessage =
    "Intrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.";
inline constexpr std::string_view kInputFailedMessage =
    "Intrarea standard nu a putut fi citita; nu se scrie niciun raport.";
inline constexpr std::string_view kOutputFailedMessage = "Iesirea standard nu a putut fi scrisa.";
inline constexpr std::string_view kOutOfMemoryMessage =
    "Memoria nu ajunge pentru aceasta retea; nu se scrie niciun raport.";
// A refusal, where its details cannot be had.
inline constexpr std::string_view kRefusedMessage =
    "Intrarea nu poate fi citita ca retea; nu se scrie niciun raport.";

// Writes `message` on `errors` between two line breaks; returns 1, the exit
// status of a run that ends early. Takes no memory.
int end_early(std::ostream& errors, std::string_view message);

// The file named on the command line, which could not be opened for
// `reason`, as strerror() words it.
std::string file_not_opened(std::string_view name, std::string_view reason);

// The file named on the command line, which could not be read.
std::string file_not_read(std::string_view name);

// The input, `name` or standard input when `name` is empty, is compressed
// in `format`, which this build does not read.
std::string not_decoded(std::string_view name, Format format);

// The input, `name` or standard input when `name` is empty, could not be
// decoded: why, and where.
std::string damaged(std::string_view name, const Damage& damage);

// --passes 2, but the input, `name` or standard input when `name` is empty,
// is not a file that can be read twice.
std::string not_read_twice(std::string_view name);

// The input, `name` or standard input when `name` is empty, read twice,
// did not read the second time as it did the first.
std::string changed_between_readings(std::string_view name);

// User `user`, as the input numbers him, has more friends than a count
// holds: 2147483647.
std::string too_many_friends(std::int64_t user);

// Why batch or edge-list mode refused its input, read as `options` say,
// with what the reading noted: the place, the token and what it was read
// as.
std::string refused(const Refusal& refusal, const Options& options, const Findings& found);

// Where a batch input ended before its last relation, and how many it held.
// REQUIRES: found.announced >= 0.
std::string batch_ended_early(std::int64_t last_line, const Findings& found);

// The summary of a complete run in batch or edge-list mode, --summary: a
// line for each figure, each ended by the line break. The users are named
// as the input numbers them; `seconds` is the time the run took.
std::string summary(const Figures& figures, const Findings& found, const Options& options,
                    double seconds);

// After a complete run in batch or edge-list mode that left relations out
// of the counts, in part or whole, a line for each kind, each ended by the
// line break; nothing when none was.
std::string warnings(const Findings& found, const Options& options);

}  // namespace prieteni

#endif  // PRIETENI_RUN_MESSAGES_H_
