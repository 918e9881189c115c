// The command line of prieteni: its options, the usage and version texts.
#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "decompressing/archive.h"
#include "decompressing/formats.h"
#include "platform/threads.h"
#include "run/messages.h"
#include "run/usage.h"
#include "writing/output.h"

namespace prieteni {

namespace {

// Writes `lines` on `out`, each followed by the line break; false when a
// write failed.
bool write_lines(Lines lines, std::ostream& out) {
  Output written(out);
  for (const std::string_view line : lines) {
    written.text(line);
    written.text(kLineBreak);
  }
  written.flush();
  return !written.failed();
}

// Reads a 32-bit whole number written in decimal, with an optional sign, as
// an answer is written; false for anything else.
bool whole_number(std::string_view text, std::int32_t& value) {
  const bool plus = !text.empty() && text[0] == '+';
  if (plus) text.remove_prefix(1);  // from_chars takes "-" only
  if (text.empty() || (plus && text[0] == '-')) return false;
  const char* const last = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), last, value);
  return error == std::errc() && ptr == last;
}

// The runs an option belongs to.
enum class Belongs {
  kAny,        // every run
  kFileModes,  // batch and edge-list modes
  kEdges,      // edge-list mode
};

// What an option sets.
enum class Key {
  kBatch,
  kEdges,
  kMinimum,
  kUsers,
  kColumns,
  kMember,
  kFirstUser,
  kStrict,
  kTable,
  kThreads,
  kPasses,
  kQuiet,
  kDistinct,
  kSummary,
  kHelpText,
  kVersionText,
};

// An option: its names, whether it takes a value (after it, after "=" for
// the long name, or at once after the short one: -k2), and where it
// belongs.
struct Spec {
  std::string_view short_name;  // empty when it has none
  std::string_view long_name;
  bool takes_value;
  Belongs belongs;
  Key key;
};

// Every option, in the order --help lists them.
constexpr Spec kSpecs[] = {
    {"-b", "--batch", false, Belongs::kAny, Key::kBatch},
    {"-e", "--edges", false, Belongs::kAny, Key::kEdges},
    {"-k", "--min-friends", true, Belongs::kEdges, Key::kMinimum},
    {"", "--users", true, Belongs::kEdges, Key::kUsers},
    {"", "--columns", true, Belongs::kEdges, Key::kColumns},
    {"", "--member", true, Belongs::kFileModes, Key::kMember},
    {"", "--first-user", true, Belongs::kFileModes, Key::kFirstUser},
    {"", "--strict", false, Belongs::kFileModes, Key::kStrict},
    {"", "--table", false, Belongs::kFileModes, Key::kTable},
    {"-j", "--threads", true, Belongs::kFileModes, Key::kThreads},
    {"", "--distinct", false, Belongs::kEdges, Key::kDistinct},
    {"", "--summary", false, Belongs::kFileModes, Key::kSummary},
    {"", "--passes", true, Belongs::kFileModes, Key::kPasses},
    {"-q", "--quiet", false, Belongs::kFileModes, Key::kQuiet},
    {"-h", "--help", false, Belongs::kAny, Key::kHelpText},
    {"", "--version", false, Belongs::kAny, Key::kVersionText},
};

// The option named `name`, short or long; nothing when there is none.
const Spec* spec_named(std::string_view name) {
  const auto named = [name](const Spec& spec) {
    return name == spec.long_name || (!spec.short_name.empty() && name == spec.short_name);
  };
  const Spec* const found = std::find_if(std::begin(kSpecs), std::end(kSpecs), named);
  return found == std::end(kSpecs) ? nullptr : found;
}

// The command line as it is read.
struct Parsed {
  Command command;
  bool help = false;
  bool version = false;
  bool batch = false;
  bool edges = false;
  bool minimum_given = false;
  bool options_ended = false;  // after "--"
  std::vector<std::string_view> operands;
  // The first option given that only the file modes take, and the first
  // that only edge-list mode takes, as they were written.
  std::string_view file_mode_option;
  std::string_view edges_option;
};

// Takes the value `given` of option `spec`, written `name`; what is wrong
// with it, if anything.
// Takes the value `given` of --columns, written `name`: two different
// columns separated by a comma, each a number from 1 up or a name of the
// header line; what is wrong with it, if anything.
std::optional<Complaint> take_columns(Parsed& parsed, std::string_view name,
                                      std::string_view given) {
  const std::size_t comma = given.find(',');
  const Complaint wrong{Complaint::Kind::kColumns, name, given};
  if (comma == std::string_view::npos) return wrong;
  const std::array<std::string_view, 2> parts{given.substr(0, comma), given.substr(comma + 1)};
  Options& options = parsed.command.options;
  for (std::size_t i = 0; i < 2; ++i) {
    std::int32_t column = 0;
    const bool number = whole_number(parts[i], column);
    if (parts[i].empty() || (number && column < 1) || parts[i].find(',') != parts[i].npos) {
      return wrong;
    }
    options.columns[i] = number ? column : 0;
    options.column_names[i] = number ? "" : std::string(parts[i]);
  }
  if (parts[0] == parts[1]) return wrong;
  return std::nullopt;
}

std::optional<Complaint> take_value(Parsed& parsed, const Spec& spec, std::string_view name,
                                    std::string_view given) {
  if (spec.key == Key::kColumns) return take_columns(parsed, name, given);
  if (spec.key == Key::kMember) {
    if (given.empty()) return Complaint{Complaint::Kind::kMember, name, given};
    parsed.command.options.member = std::string(given);
    return std::nullopt;
  }
  std::int32_t number = 0;
  if (!whole_number(given, number)) return Complaint{Complaint::Kind::kNotANumber, name, given};
  Options& options = parsed.command.options;
  switch (spec.key) {
    case Key::kFirstUser:
      if (number != 0 && number != 1) return Complaint{Complaint::Kind::kFirstUser, name, given};
      options.first_user = number;
      break;
    case Key::kThreads:
      if (number < 1) return Complaint{Complaint::Kind::kThreads, name, given};
      options.threads = static_cast<std::size_t>(number);
      break;
    case Key::kPasses:
      if (number != 1 && number != 2) return Complaint{Complaint::Kind::kPasses, name, given};
      options.passes = number == 1 ? Passes::kOne : Passes::kTwo;
      break;
    case Key::kUsers:
      if (number < 1) return Complaint{Complaint::Kind::kUsers, name, given};
      options.users = number;
      break;
    case Key::kMinimum:
      options.k = number;
      parsed.minimum_given = true;
      break;
    case Key::kColumns:  // taken by take_columns()
    case Key::kMember:
    case Key::kBatch:
    case Key::kEdges:
    case Key::kStrict:
    case Key::kTable:
    case Key::kQuiet:
    case Key::kDistinct:
    case Key::kSummary:
    case Key::kHelpText:
    case Key::kVersionText:
      break;
  }
  return std::nullopt;
}

// Takes option `spec`, which takes no value.
void take_flag(Parsed& parsed, const Spec& spec) {
  Options& options = parsed.command.options;
  switch (spec.key) {
    case Key::kBatch:
      parsed.batch = true;
      break;
    case Key::kEdges:
      parsed.edges = true;
      break;
    case Key::kStrict:
      options.strict = true;
      break;
    case Key::kTable:
      options.table = true;
      break;
    case Key::kQuiet:
      options.progress = false;
      break;
    case Key::kDistinct:
      options.distinct = true;
      break;
    case Key::kSummary:
      options.summary = true;
      break;
    case Key::kHelpText:
      parsed.help = true;
      break;
    case Key::kVersionText:
      parsed.version = true;
      break;
    case Key::kMinimum:
    case Key::kUsers:
    case Key::kColumns:
    case Key::kMember:
    case Key::kFirstUser:
    case Key::kThreads:
    case Key::kPasses:
      assert(spec.takes_value);
      break;
  }
}

// Takes option `spec`, written `name`, with its value when it takes one;
// what is wrong, if anything.
std::optional<Complaint> take(Parsed& parsed, const Spec& spec, std::string_view name,
                              std::string_view value) {
  if (spec.belongs == Belongs::kFileModes && parsed.file_mode_option.empty()) {
    parsed.file_mode_option = name;
  }
  if (spec.belongs == Belongs::kEdges && parsed.edges_option.empty()) parsed.edges_option = name;
  if (spec.takes_value) return take_value(parsed, spec, name, value);
  take_flag(parsed, spec);
  return std::nullopt;
}

// What is wrong with the options and operands together, if anything.
std::optional<Complaint> fault_of(const Parsed& parsed) {
  using Kind = Complaint::Kind;
  if (parsed.batch && parsed.edges) return Complaint{Kind::kBatchAndEdges, {}, {}};
  if (!parsed.edges && !parsed.edges_option.empty()) {
    return Complaint{Kind::kEdgesOnly, parsed.edges_option, {}};
  }
  const bool file_mode = parsed.batch || parsed.edges;
  if (!file_mode && !parsed.file_mode_option.empty()) {
    return Complaint{Kind::kFileModesOnly, parsed.file_mode_option, {}};
  }
  if (!file_mode && !parsed.operands.empty()) {
    return Complaint{Kind::kFileInDialogue, {}, parsed.operands[0]};
  }
  if (parsed.operands.size() > 1) return Complaint{Kind::kSecondFile, {}, parsed.operands[1]};
  if (parsed.command.options.distinct && parsed.command.options.passes == Passes::kTwo) {
    return Complaint{Kind::kDistinctReadTwice, {}, {}};
  }
  if (parsed.edges && !parsed.minimum_given && !parsed.help && !parsed.version) {
    return Complaint{Kind::kEdgesWithoutMinimum, {}, {}};
  }
  return std::nullopt;
}

// Takes the argument argv[i], and the next as its value where it is an
// option that takes one: the arguments taken, or what is wrong.
std::variant<int, Complaint> take_argument(Parsed& parsed, int i, int argc,
                                           const char* const argv[]) {
  const std::string_view argument = argv[i];
  const auto taken = [](std::optional<Complaint> fault,
                        int arguments) -> std::variant<int, Complaint> {
    if (fault) return *fault;
    return arguments;
  };
  if (parsed.options_ended || argument.size() < 2 || argument[0] != '-') {
    parsed.operands.push_back(argument);  // "-" among them
    return 1;
  }
  if (argument == "--") {
    parsed.options_ended = true;
    return 1;
  }
  // A short option's value may follow it at once (-j4, -k2).
  const std::string_view short_name = argument.substr(0, 2);
  if (const Spec* spec = spec_named(short_name);
      argument.size() > 2 && argument[1] != '-' && spec != nullptr && spec->takes_value) {
    return taken(take(parsed, *spec, short_name, argument.substr(2)), 1);
  }
  // A long option's value follows "=", or stands in the next argument.
  const std::size_t equals =
      argument.substr(0, 2) == "--" ? argument.find('=') : std::string_view::npos;
  const std::string_view name = argument.substr(0, equals);
  const Spec* const spec = spec_named(name);
  if (spec == nullptr || (equals != std::string_view::npos && !spec->takes_value)) {
    return Complaint{Complaint::Kind::kUnknownOption, {}, argument};
  }
  if (!spec->takes_value) return taken(take(parsed, *spec, name, {}), 1);
  if (equals != std::string_view::npos) {
    return taken(take(parsed, *spec, name, argument.substr(equals + 1)), 1);
  }
  if (i + 1 == argc) return Complaint{Complaint::Kind::kNoValue, name, {}};
  return taken(take(parsed, *spec, name, argv[i + 1]), 2);
}

}  // namespace

Command read_command_line(int argc, const char* const argv[]) {
  Parsed parsed;
  parsed.command.options.threads = processors();
  parsed.command.options.progress = true;
  const auto fail = [&parsed](Complaint complaint) {
    parsed.command.action = Command::Action::kUsageError;
    parsed.command.complaint = std::move(complaint);
    return parsed.command;
  };
  for (int i = 1; i < argc;) {
    const std::variant<int, Complaint> taken = take_argument(parsed, i, argc, argv);
    if (const auto* fault = std::get_if<Complaint>(&taken)) return fail(*fault);
    i += std::get<int>(taken);
  }
  if (auto fault = fault_of(parsed)) return fail(std::move(*fault));
  Command& command = parsed.command;
  command.options.mode = parsed.edges   ? Mode::kEdges
                         : parsed.batch ? Mode::kBatch
                                        : Mode::kDialogue;
  if (parsed.help) {
    command.action = Command::Action::kHelp;
  } else if (parsed.version) {
    command.action = Command::Action::kVersion;
  }
  // "-" is standard input; an empty name, a file that cannot be opened.
  if (!parsed.operands.empty() && parsed.operands[0] != "-") {
    command.file = std::string(parsed.operands[0]);
  }
  return command;
}

int respond(const Command& command, std::ostream& out, std::ostream& errors) {
  switch (command.action) {
    case Command::Action::kUsageError:
      errors << usage_error(*command.complaint) << kLineBreak;
      return 2;
    case Command::Action::kHelp:
      return write_lines(help_text(), out) ? 0 : end_early(errors, kOutputFailedMessage);
    case Command::Action::kVersion: {
      const std::string formats = formats_read(formats_decoded());
      const std::string_view lines[] = {formats, archives_read(can_read_archives())};
      const bool written = write_lines(version_text(), out) && write_lines(Lines(lines), out);
      return written ? 0 : end_early(errors, kOutputFailedMessage);
    }
    case Command::Action::kRun:
      break;
  }
  assert(false && "a run is not answered here");
  return 2;
}

}  // namespace prieteni
