// The command line of prieteni: the dialogue, batch mode, edge-list mode,
// help and version.
#ifndef PRIETENI_RUN_COMMAND_LINE_H_
#define PRIETENI_RUN_COMMAND_LINE_H_

#include <optional>
#include <ostream>
#include <string>

#include "reading/options.h"
#include "run/usage.h"

namespace prieteni {

// What the command line asks for.
struct Command {
  enum class Action {
    kRun,         // the dialogue, batch mode or edge-list mode: `options` say which
    kHelp,        // -h, --help: the usage text
    kVersion,     // --version: the name, the version and the licence
    kUsageError,  // an argument not understood: `complaint` names it
  };
  Action action = Action::kRun;
  Options options;
  // The file the network is read from; nothing for standard input.
  std::optional<std::string> file;
  // kUsageError: what is wrong.
  std::optional<Complaint> complaint;
};

// Reads the arguments after the program's name. Options: -b or --batch,
// -e or --edges, -k K or --min-friends K, --users N, --first-user F,
// --strict, --table, --distinct, --summary, --passes N, -j N or
// --threads N (by default the processors the process may run on), -q or
// --quiet (without it, options.progress is set), -h or --help, --version;
// a long option's value may also follow it after "=" (--min-friends=2), a
// short option's at once (-k2, -j4). "--" ends the options. One operand,
// the file, in batch and edge-list modes; "-" is standard input. Anything
// else is a usage error, named by the first argument at fault, or by what
// is missing. Help goes before the version, and both before a run.
Command read_command_line(int argc, const char* const argv[]);

// Answers a command that does not run: the usage text or the version on
// `out`, or the complaint on `errors`. Returns the exit status: 0, 1 when
// `out` could not be written (said on `errors`), or 2 after a complaint.
// REQUIRES: command.action != Command::Action::kRun.
int respond(const Command& command, std::ostream& out, std::ostream& errors);

}  // namespace prieteni

#endif  // PRIETENI_RUN_COMMAND_LINE_H_
