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
#include "reading/ending.h"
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

// Why a run did not complete, `ending`, read as `options` say with what
// the reading noted, `found`, from the input named `name` (standard input
// when empty): what was refused and where, where a batch input ended early,
// which file could not be read or decoded, and so on.
// REQUIRES: !ending.complete().
std::string message(const Ending& ending, const Findings& found, const Options& options,
                    std::string_view name);

// The same in a text of the program's own, which takes no memory to write:
// where there is none for message()'s details.
// REQUIRES: kind != Ending::Kind::kComplete.
std::string_view short_message(Ending::Kind kind);

// After a complete run in batch or edge-list mode that left relations out
// of the counts, in part or whole, a line for each kind, each ended by the
// line break; nothing when none was.
std::string warnings(const Findings& found, const Options& options);

}  // namespace prieteni

#endif  // PRIETENI_RUN_MESSAGES_H_
