// The command line of prieteni.
#include "command_line.h"

#include <string_view>

#include "output.h"
#include "process.h"

#ifndef PRIETENI_VERSION
#error "PRIETENI_VERSION is set by the build, from project() in CMakeLists.txt"
#endif

namespace prieteni {

namespace {

// The usage text, a line at a time: each ends with the program's line break.
constexpr std::string_view kHelp[] = {
    "Folosire: prieteni [-b | --batch]",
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
    "  -b, --batch    ia aceleasi raspunsuri, in aceeasi ordine, de la intrarea",
    "                 standard, fara intrebari, si scrie doar cele doua rapoarte;",
    "                 primul raspuns gresit opreste programul, cu linia si",
    "                 coloana lui; dupa ultima relatie nu poate urma nimic",
    "                 (la un terminal, intrarea se incheie cu Ctrl-D, pe Windows",
    "                 cu Ctrl-Z si Enter)",
    "  -h, --help     scrie acest text",
    "      --version  scrie versiunea programului",
    "",
    "Starea la iesire: 0 cand rapoartele au fost scrise; 1 cand intrarea s-a",
    "incheiat prea devreme, nu a putut fi citita, un raspuns a fost refuzat in",
    "modul batch, iesirea nu a putut fi scrisa sau memoria nu ajunge; 2 pentru",
    "o linie de comanda gresita.",
    "",
    "Exemplu: prieteni --batch < retea.txt > rapoarte.txt",
};

// PRIETENI_VERSION has to be a string literal: the compiler joins it to "prieteni " to make the
// first line.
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
  // Flushed before failed() is asked, so that a failure to write the last lines counts too.
  written.flush();
  return !written.failed();
}

}  // namespace

// Scans the arguments from left to right and settles the action only at the end, so the order of
// options does not matter: "--version -h" gives kHelp, as does "-h --version". An argument that
// fits nothing ends the scan at once and outranks both: "-h x" is a usage error. With no
// arguments, the command keeps its defaults.
Command read_command_line(int argc, const char* const argv[]) {
  Command command;
  bool help = false;
  bool version = false;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Only the first "--" is taken as the end of the options. What follows it is never an option,
    // so "-- -b" and "-- --" are both refused as unexpected arguments.
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && (argument == "-b" || argument == "--batch")) {
      // Sets the mode alone; the action stays as it was, and a repeated -b changes nothing.
      command.mode = Mode::kBatch;
    } else if (!options_ended && (argument == "-h" || argument == "--help")) {
      help = true;
    } else if (!options_ended && argument == "--version") {
      version = true;
    } else {
      // Chooses the wording of the complaint. The size test comes first, so that an empty argument
      // is not indexed; it also makes a lone "-" an unexpected argument. Short options are not
      // split: "-bh" is an unknown option.
      const bool option = !options_ended && argument.size() > 1 && argument[0] == '-';
      command.action = Command::Action::kUsageError;
      command.complaint = "prieteni: " +
                          (option ? "optiune necunoscuta " + quoted(argument)
                                  : "argument neasteptat " + quoted(argument) +
                                        ": reteaua se da la intrarea standard") +
                          "; vezi prieteni --help";
      return command;
    }
  }
  if (help) {
    command.action = Command::Action::kHelp;
  } else if (version) {
    command.action = Command::Action::kVersion;
  }
  return command;
}

// For the actions that end the program without a reading; the result is the exit status. The
// complaint goes to `errors`, so `out` gets nothing on a usage error.
int respond(const Command& command, std::ostream& out, std::ostream& errors) {
  if (command.action == Command::Action::kUsageError) {
    errors << command.complaint << kLineBreak;
    return 2;
  }
  // Any action but kHelp writes the version here, so a caller must not pass a command that asks
  // for a run.
  const bool written = command.action == Command::Action::kHelp ? write_lines(kHelp, out)
                                                                : write_lines(kVersion, out);
  return written ? 0 : end_early(errors, kOutputFailedMessage);
}

}  // namespace prieteni
