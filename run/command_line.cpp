// The command line of prieteni: its options, the usage and version texts.
#include "run/command_line.h"

#include <cassert>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "decompressing/formats.h"
#include "platform/threads.h"
#include "run/messages.h"
#include "writing/output.h"

#ifndef PRIETENI_VERSION
#error "PRIETENI_VERSION is set by the build, from project() in CMakeLists.txt"
#endif

namespace prieteni {

namespace {

// The usage text, a line at a time: each ends with the program's line break.
constexpr std::string_view kHelp[] = {
    "Folosire: prieteni",
    "          prieteni -b [--first-user F] [--strict] [--table] [--summary] [-j N]",
    "                   [-q] [FISIER]",
    "          prieteni -e -k K [--users N] [--first-user F] [--strict] [--table]",
    "                   [--distinct] [--summary] [-j N] [-q] [FISIER]",
    "          prieteni -h | --help | --version",
    "",
    "Analizeaza o retea de prietenie. Scrie numarul de prieteni al fiecarui",
    "utilizator (raportul a) si utilizatorii care iau parte la cel putin k",
    "relatii intre utilizatori cu cel putin k prieteni fiecare (raportul b).",
    "",
    "Fara optiuni, programul intreaba la consola numarul de utilizatori,",
    "numarul de relatii de prietenie, numarul minim de prieteni k si fiecare",
    "relatie, ca pereche de numere de utilizator.",
    "",
    "  -b, --batch    citeste aceleasi raspunsuri, in aceeasi ordine, din FISIER",
    "                 sau de la intrarea standard: n, m, k, apoi m perechi de",
    "                 utilizatori, despartite de spatii, taburi sau linii noi;",
    "                 scrie doar cele doua rapoarte; primul raspuns gresit",
    "                 opreste programul, cu linia si coloana lui; dupa ultima",
    "                 relatie nu poate urma nimic",
    "  -e, --edges    citeste o lista de relatii, fara n, m si k: pe fiecare",
    "                 linie doi utilizatori, despartiti de spatii, taburi,",
    "                 virgule sau punct si virgula; coloanele de dupa ei",
    "                 (ponderi, timpi) nu se citesc; o linie care incepe cu #",
    "                 sau % este un comentariu; o prima linie fara numere este",
    "                 capul de tabel; perechea unui utilizator cu el insusi se",
    "                 sare; n este cel mai mare utilizator citit, m numarul de",
    "                 perechi; un fisier Matrix Market coordinate da n pe linia",
    "                 lui de dimensiuni",
    "  -k, --min-friends K",
    "                 numarul minim de prieteni, cu --edges",
    "      --users N  numarul de utilizatori, cu --edges, in locul celui mai",
    "                 mare utilizator citit",
    "      --first-user F",
    "                 primul utilizator: 1 (implicit) sau 0, cand utilizatorii",
    "                 sunt numerotati de la 0; raportul a incepe atunci cu",
    "                 utilizatorul 0",
    "      --strict   o relatie cu un utilizator in afara celor n opreste",
    "                 programul, cu linia si coloana ei; altfel se numara doar",
    "                 pentru celalalt utilizator, iar dupa rapoarte un",
    "                 avertisment spune cate au fost",
    "      --table    in locul celor doua rapoarte, cate o linie pe utilizator:",
    "                 numarul lui, numarul lui de prieteni si 1 sau 0 dupa cum",
    "                 este sau nu in raportul b, despartite de taburi",
    "      --distinct fiecare pereche de utilizatori se numara o data, oricat de",
    "                 des si in orice ordine ar fi in fisier, cu --edges",
    "      --summary  dupa rapoarte, la iesirea de erori, cateva linii despre",
    "                 retea: utilizatori, relatii, ce a fost lasat deoparte,",
    "                 raportul b, cel mai mare si numarul mediu de prieteni",
    "  -j, --threads N",
    "                 cate fire de executie citesc un fisier obisnuit, pe bucati,",
    "                 si numara prietenii (implicit: procesoarele la care",
    "                 programul are acces); 1 citeste fisierul ca pe o teava",
    "  -q, --quiet    fara linia de progres pe care o scrie la un terminal, la",
    "                 iesirea de erori, o rulare care tine mai mult de o secunda",
    "  -h, --help     scrie acest text",
    "      --version  scrie versiunea programului",
    "",
    "FISIER lipsa sau - inseamna intrarea standard. La un terminal, intrarea se",
    "incheie cu Ctrl-D, pe Windows cu Ctrl-Z si Enter. Un fisier comprimat cu",
    "gzip, bzip2, xz sau zstd se citeste asa cum este, dupa primii lui octeti;",
    "un marcaj de ordine a octetilor (BOM) la inceput se sare.",
    "",
    "Starea la iesire: 0 cand rapoartele au fost scrise; 1 cand intrarea s-a",
    "incheiat prea devreme, nu a putut fi citita, un raspuns a fost refuzat,",
    "iesirea nu a putut fi scrisa sau memoria nu ajunge; 2 pentru o linie de",
    "comanda gresita.",
    "",
    "Exemple: prieteni --batch retea.txt > rapoarte.txt",
    "         prieteni --edges -k 10 --summary retea.txt.gz > rapoarte.txt",
    "Mai multe: man prieteni",
};

constexpr std::string_view kVersion[] = {
    "prieteni " PRIETENI_VERSION,
    "Copyright (c) 2026 The prieteni developers",
    "Licenta MIT: programul poate fi folosit, schimbat si dat mai departe",
    "liber; nu are nicio garantie.",
};

// Writes `lines` on `out`, each followed by the line break; false when a
// write failed.
template <std::size_t kLines>
bool write_lines(const std::string_view (&lines)[kLines], std::ostream& out) {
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
  kFirstUser,
  kStrict,
  kTable,
  kThreads,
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
    {"", "--first-user", true, Belongs::kFileModes, Key::kFirstUser},
    {"", "--strict", false, Belongs::kFileModes, Key::kStrict},
    {"", "--table", false, Belongs::kFileModes, Key::kTable},
    {"-j", "--threads", true, Belongs::kFileModes, Key::kThreads},
    {"", "--distinct", false, Belongs::kEdges, Key::kDistinct},
    {"", "--summary", false, Belongs::kFileModes, Key::kSummary},
    {"-q", "--quiet", false, Belongs::kFileModes, Key::kQuiet},
    {"-h", "--help", false, Belongs::kAny, Key::kHelpText},
    {"", "--version", false, Belongs::kAny, Key::kVersionText},
};

// The option named `name`, short or long; nothing when there is none.
const Spec* spec_named(std::string_view name) {
  for (const Spec& spec : kSpecs) {
    if (name == spec.long_name || (!spec.short_name.empty() && name == spec.short_name)) {
      return &spec;
    }
  }
  return nullptr;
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
std::optional<std::string> take_value(Parsed& parsed, const Spec& spec, std::string_view name,
                                      std::string_view given) {
  std::int32_t number = 0;
  if (!whole_number(given, number)) {
    return "valoarea " + quoted(given) + " a optiunii " + quoted(name) +
           " nu este un numar intreg intre -2147483648 si 2147483647";
  }
  Options& options = parsed.command.options;
  switch (spec.key) {
    case Key::kFirstUser:
      if (number != 0 && number != 1) {
        return R"(optiunea "--first-user" ia valoarea 0 sau 1, nu )" + quoted(given);
      }
      options.first_user = number;
      break;
    case Key::kThreads:
      if (number < 1) {
        return "optiunea " + quoted(name) + " ia un numar de la 1 in sus, nu " + quoted(given);
      }
      options.threads = static_cast<std::size_t>(number);
      break;
    case Key::kUsers:
      options.users = number;
      break;
    default:
      options.k = number;
      parsed.minimum_given = true;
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
    default:
      parsed.version = true;
      break;
  }
}

// Takes option `spec`, written `name`, with its value when it takes one;
// what is wrong, if anything.
std::optional<std::string> take(Parsed& parsed, const Spec& spec, std::string_view name,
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
std::optional<std::string> fault_of(const Parsed& parsed) {
  if (parsed.batch && parsed.edges) return R"("--batch" si "--edges" nu merg impreuna)";
  if (!parsed.edges && !parsed.edges_option.empty()) {
    return "optiunea " + quoted(parsed.edges_option) + R"( merge doar cu "--edges")";
  }
  const bool file_mode = parsed.batch || parsed.edges;
  if (!file_mode && !parsed.file_mode_option.empty()) {
    return "optiunea " + quoted(parsed.file_mode_option) +
           R"( merge doar cu "--batch" sau "--edges")";
  }
  if (!file_mode && !parsed.operands.empty()) {
    return "argument neasteptat " + quoted(parsed.operands[0]) +
           R"(: dialogul citeste intrarea standard; un fisier se da cu "--batch" sau "--edges")";
  }
  if (parsed.operands.size() > 1) {
    return "argument neasteptat " + quoted(parsed.operands[1]) + ": se citeste un singur fisier";
  }
  if (parsed.edges && !parsed.minimum_given && !parsed.help && !parsed.version) {
    return R"("--edges" cere numarul minim de prieteni: -k K)";
  }
  return std::nullopt;
}

// Takes the argument argv[i], and the next as its value where it is an
// option that takes one, moving i past them; what is wrong, if anything.
std::optional<std::string> take_argument(Parsed& parsed, int& i, int argc,
                                         const char* const argv[]) {
  const std::string_view argument = argv[i];
  if (parsed.options_ended || argument.size() < 2 || argument[0] != '-') {
    parsed.operands.push_back(argument);  // "-" among them
    return std::nullopt;
  }
  if (argument == "--") {
    parsed.options_ended = true;
    return std::nullopt;
  }
  // A short option's value may follow it at once (-j4, -k2).
  const std::string_view short_name = argument.substr(0, 2);
  if (const Spec* spec = spec_named(short_name);
      argument.size() > 2 && argument[1] != '-' && spec != nullptr && spec->takes_value) {
    return take(parsed, *spec, short_name, argument.substr(2));
  }
  // A long option's value follows "=", or stands in the next argument.
  const std::size_t equals =
      argument.substr(0, 2) == "--" ? argument.find('=') : std::string_view::npos;
  const std::string_view name = argument.substr(0, equals);
  const Spec* const spec = spec_named(name);
  if (spec == nullptr || (equals != std::string_view::npos && !spec->takes_value)) {
    return "optiune necunoscuta " + quoted(argument);
  }
  if (!spec->takes_value) return take(parsed, *spec, name, {});
  if (equals != std::string_view::npos)
    return take(parsed, *spec, name, argument.substr(equals + 1));
  if (i + 1 == argc) return "optiunea " + quoted(name) + " cere o valoare";
  return take(parsed, *spec, name, argv[++i]);
}

}  // namespace

Command read_command_line(int argc, const char* const argv[]) {
  Parsed parsed;
  parsed.command.options.threads = processors();
  parsed.command.options.progress = true;
  const auto fail = [&parsed](const std::string& what) {
    parsed.command.action = Command::Action::kUsageError;
    parsed.command.complaint = "prieteni: " + what + "; vezi prieteni --help";
    return parsed.command;
  };
  for (int i = 1; i < argc; ++i) {
    if (const auto fault = take_argument(parsed, i, argc, argv)) return fail(*fault);
  }
  if (const auto fault = fault_of(parsed)) return fail(*fault);
  Command& command = parsed.command;
  command.options.mode = parsed.edges   ? Mode::kEdges
                         : parsed.batch ? Mode::kBatch
                                        : Mode::kDialogue;
  if (parsed.help) {
    command.action = Command::Action::kHelp;
  } else if (parsed.version) {
    command.action = Command::Action::kVersion;
  }
  if (!parsed.operands.empty() && parsed.operands[0] != "-") {
    command.file = parsed.operands[0];
  }
  return command;
}

int respond(const Command& command, std::ostream& out, std::ostream& errors) {
  assert(command.action != Command::Action::kRun);
  if (command.action == Command::Action::kUsageError) {
    errors << command.complaint << kLineBreak;
    return 2;
  }
  bool written = false;
  if (command.action == Command::Action::kHelp) {
    written = write_lines(kHelp, out);
  } else {
    // What this build decompresses, after the licence.
    const std::string_view decoded = formats_decoded();
    const std::string formats = decoded.empty()
                                    ? std::string("Nu citeste fisiere comprimate.")
                                    : "Citeste fisiere comprimate cu " + std::string(decoded) + ".";
    const std::string_view lines[] = {formats};
    written = write_lines(kVersion, out) && write_lines(lines, out);
  }
  return written ? 0 : end_early(errors, kOutputFailedMessage);
}

}  // namespace prieteni
