// The command line in-process: what each set of arguments asks for, the
// options it sets, and the complaint about one not understood.
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using prieteni::Command;
using prieteni::Mode;

// What a command line asks for, as a row of the table below: an action,
// and for a run its options, for a usage error its complaint.
struct Asked {
  // The defaults describe a run with no arguments at all, so a row of the table states only what
  // its arguments change. If a default of the program changes, it has to change here too.
  Command::Action action = Command::Action::kRun;
  Mode mode = Mode::kDialogue;
  std::int32_t k = 0;
  // Empty unless --users is given, since the number of users then comes from the input.
  std::optional<std::int32_t> users;
  // Counted from 1, in the order given. A 0 marks a column chosen by name, whose name is in the
  // same place of column_names.
  std::array<std::int32_t, 2> columns{1, 2};
  // Empty for a column given by number.
  std::array<std::string, 2> column_names;
  std::int32_t first_user = 1;
  bool strict = false;
  bool table = false;
  std::size_t threads = 0;  // 0: the processors, by default
  // kChosen means that the command line does not ask for a number of passes and the program
  // decides.
  prieteni::Passes passes = prieteni::Passes::kChosen;
  bool distinct = false;
  bool summary = false;
  // On unless -q is given.
  bool progress = true;
  // Empty for standard input, whether no file or "-" was given.
  std::string file;
  // The complete message, with the program's name in front and the pointer to --help behind.
  std::string complaint;
};

// Builds argv as main receives it, with the program's name first. The pointers refer to the
// strings in `arguments`, which outlive the call.
Command read(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"prieteni"};
  // cppcheck-suppress useStlAlgorithm
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  // The count includes the program's name, so an empty list of arguments is passed as 1.
  return prieteni::read_command_line(static_cast<int>(argv.size()), argv.data());
}

// A run in the given mode with everything else at its default, the starting point for the rows
// that are understood.
Asked run(Mode mode) {
  Asked asked;
  asked.mode = mode;
  return asked;
}

// Adds the frame that all complaints share, so a row holds only the part that names the fault. The
// other fields keep their defaults and are not compared.
Asked complaint(const std::string& what) {
  Asked asked;
  asked.action = Command::Action::kUsageError;
  asked.complaint = "prieteni: " + what + "; vezi prieteni --help";
  return asked;
}

TEST(CommandLine, WhatEachCommandLineAsksFor) {
  // Takes a copy, lets `change` edit it and returns it, so a row can be written as a single
  // expression although Asked has many fields.
  const auto with = [](Asked asked, auto change) {
    change(asked);
    return asked;
  };
  // The end of the message for a file name given without a mode: the dialogue takes no file, so
  // the complaint says which options do.
  const std::string no_file =
      R"(: dialogul citeste intrarea standard; un fisier se da cu "--batch" sau "--edges")";
  // The rows also fix which rule wins. Help beats version, and both come before the check that -e
  // has its -k, but an unknown option beats help. After "--" an argument is a file name even if it
  // starts with a dash. An option's mode is checked once all arguments are read, so "--users 4 -b"
  // is judged by the -b behind it.
  const struct {
    std::vector<std::string> arguments;
    Asked asked;
  } cases[] = {
      // Help and version, before a run, and help before the version.
      {{"--help"}, with(run(Mode::kDialogue), [](Asked& a) { a.action = Command::Action::kHelp; })},
      {{"--version", "-h"},
       with(run(Mode::kDialogue), [](Asked& a) { a.action = Command::Action::kHelp; })},
      {{"-b", "--version"},
       with(run(Mode::kBatch), [](Asked& a) { a.action = Command::Action::kVersion; })},
      {{"-e", "--version"},
       with(run(Mode::kEdges), [](Asked& a) { a.action = Command::Action::kVersion; })},
      // Runs.
      {{}, run(Mode::kDialogue)},
      {{"--"}, run(Mode::kDialogue)},
      {{"-b", "-"}, run(Mode::kBatch)},
      {{"--batch", "--", "-x.txt"}, with(run(Mode::kBatch), [](Asked& a) { a.file = "-x.txt"; })},
      {{"-e", "-k", "1", "retea.txt"},
       with(run(Mode::kEdges),
            [](Asked& a) {
              // The value of a short option may be an argument of its own, as here, or be
              // attached, as in -k1.
              a.k = 1;
              a.file = "retea.txt";
            })},
      {{"--edges", "--min-friends=3", "--users", "3", "--columns", "3,1"},
       with(run(Mode::kEdges),
            [](Asked& a) {
              // Long options take their value after "=" or as the next argument, and one command
              // line may mix both forms.
              a.k = 3;
              a.users = 3;
              // The order is kept, not sorted: the first user of a relation stands in column 3 and
              // the second in column 1.
              a.columns = {3, 1};
            })},
      {{"-e", "-k-1", "--first-user", "0", "--table", "--strict"},
       with(run(Mode::kEdges),
            [](Asked& a) {
              // With -k-1 the value is attached, so its minus sign is not mistaken for the start
              // of another option. A negative minimum is accepted. What follows a short option is
              // taken as it stands, which is why "-k=2" is refused with the value "=2".
              a.k = -1;
              a.first_user = 0;
              a.table = true;
              a.strict = true;
            })},
      {{"-b", "-j4", "-q"},
       with(run(Mode::kBatch),
            [](Asked& a) {
              // -j4 is an option with its value, but -bq is unknown: short options cannot be run
              // together.
              a.threads = 4;
              a.progress = false;
            })},
      {{"-b", "--threads=1", "--first-user=1"},
       with(run(Mode::kBatch), [](Asked& a) { a.threads = 1; })},
      {{"-b", "--passes", "2"},
       with(run(Mode::kBatch), [](Asked& a) { a.passes = prieteni::Passes::kTwo; })},
      {{"-e", "-k1", "--passes=1", "--distinct"},
       with(run(Mode::kEdges),
            [](Asked& a) {
              a.k = 1;
              // One pass goes with --distinct, which keeps the relations in memory. The last row
              // of the table refuses the same option with two passes.
              a.passes = prieteni::Passes::kOne;
              a.distinct = true;
            })},
      {{"-b", "--summary", "-"}, with(run(Mode::kBatch), [](Asked& a) { a.summary = true; })},
      {{"-e", "-k", "2", "--summary", "--passes", "2"},
       with(run(Mode::kEdges),
            [](Asked& a) {
              a.k = 2;
              a.summary = true;
              // Unlike --distinct, a summary can be had with two passes.
              a.passes = prieteni::Passes::kTwo;
            })},
      // Command lines not understood, named by what is at fault.
      {{"--bach"}, complaint(R"(optiune necunoscuta "--bach")")},
      {{"-bq"}, complaint(R"(optiune necunoscuta "-bq")")},
      {{"-q5"}, complaint(R"(optiune necunoscuta "-q5")")},
      {{"--batch=1"}, complaint(R"(optiune necunoscuta "--batch=1")")},
      {{"--help", "-x"}, complaint(R"(optiune necunoscuta "-x")")},
      {{"retea.txt"}, complaint(R"(argument neasteptat "retea.txt")" + no_file)},
      {{"--", "--help"}, complaint(R"(argument neasteptat "--help")" + no_file)},
      {{"-b", "a", "b"}, complaint(R"(argument neasteptat "b": se citeste un singur fisier)")},
      {{"-b", "-e"}, complaint(R"("--batch" si "--edges" nu merg impreuna)")},
      {{"-e"}, complaint(R"("--edges" cere numarul minim de prieteni: -k K)")},
      {{"-e", "-k"}, complaint(R"(optiunea "-k" cere o valoare)")},
      {{"-e", "-k", "doi"},
       complaint(R"(valoarea "doi" a optiunii "-k" nu este un numar intreg intre -2147483648 si )"
                 "2147483647")},
      {{"-e", "-k=2"},
       complaint(R"(valoarea "=2" a optiunii "-k" nu este un numar intreg intre -2147483648 si )"
                 "2147483647")},
      {{"-b", "--first-user", "2"},
       complaint(R"(optiunea "--first-user" ia valoarea 0 sau 1, nu "2")")},
      {{"-b", "-j", "0"}, complaint(R"(optiunea "-j" ia un numar de la 1 in sus, nu "0")")},
      {{"-b", "-k", "1"}, complaint(R"(optiunea "-k" merge doar cu "--edges")")},
      {{"--users", "4", "-b"}, complaint(R"(optiunea "--users" merge doar cu "--edges")")},
      {{"-e", "-k", "1", "--users", "0"},
       complaint(R"(optiunea "--users" ia un numar de la 1 in sus, nu "0")")},
      {{"-e", "-k", "1", "--users=-5"},
       complaint(R"(optiunea "--users" ia un numar de la 1 in sus, nu "-5")")},
      {{"--first-user", "0"},
       complaint(R"(optiunea "--first-user" merge doar cu "--batch" sau "--edges")")},
      {{"--table", "-j", "2"},
       complaint(R"(optiunea "--table" merge doar cu "--batch" sau "--edges")")},
      {{"-q"}, complaint(R"(optiunea "-q" merge doar cu "--batch" sau "--edges")")},
      {{"-b", "--passes", "3"}, complaint(R"(optiunea "--passes" ia valoarea 1 sau 2, nu "3")")},
      {{"-e", "-k", "1", "--columns", "2,2"},
       complaint(R"(optiunea "--columns" ia doua coloane diferite, numere de la 1 in sus sau )"
                 R"(nume din capul de tabel, despartite de o virgula, nu "2,2")")},
      {{"-e", "-k", "1", "--columns=0,1"},
       complaint(R"(optiunea "--columns" ia doua coloane diferite, numere de la 1 in sus sau )"
                 R"(nume din capul de tabel, despartite de o virgula, nu "0,1")")},
      {{"-e", "-k", "1", "--columns", "target,2"},
       with(run(Mode::kEdges),
            [](Asked& a) {
              a.k = 1;
              // A name and a number may be mixed. "target" leaves 0 as its number, while column 2
              // leaves its name empty. The refused values around this row are a single column, the
              // same column twice, an empty name and three names.
              a.columns = {0, 2};
              a.column_names = {"target", ""};
            })},
      {{"-e", "-k", "1", "--columns", "source"},
       complaint(R"(optiunea "--columns" ia doua coloane diferite, numere de la 1 in sus sau )"
                 R"(nume din capul de tabel, despartite de o virgula, nu "source")")},
      {{"-e", "-k", "1", "--columns", "a,a"},
       complaint(R"(optiunea "--columns" ia doua coloane diferite, numere de la 1 in sus sau )"
                 R"(nume din capul de tabel, despartite de o virgula, nu "a,a")")},
      {{"-e", "-k", "1", "--columns", "a,"},
       complaint(R"(optiunea "--columns" ia doua coloane diferite, numere de la 1 in sus sau )"
                 R"(nume din capul de tabel, despartite de o virgula, nu "a,")")},
      {{"-e", "-k", "1", "--columns", "a,b,c"},
       complaint(R"(optiunea "--columns" ia doua coloane diferite, numere de la 1 in sus sau )"
                 R"(nume din capul de tabel, despartite de o virgula, nu "a,b,c")")},
      {{"-b", "--columns", "2,3"}, complaint(R"(optiunea "--columns" merge doar cu "--edges")")},
      {{"--passes", "2"},
       complaint(R"(optiunea "--passes" merge doar cu "--batch" sau "--edges")")},
      {{"-e", "-k", "1", "--distinct", "--passes", "2"},
       complaint(R"("--distinct" tine relatiile in memorie: nu merge cu "--passes 2")")},
  };
  // The arguments are printed as the trace, since the rows have no names of their own.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Command command = read(c.arguments);
    const Asked& want = c.asked;
    EXPECT_EQ(command.action, want.action);
    // Compared for every row. A command without a complaint gives an empty text here, so a run
    // that complains as well would fail, and so would a usage error that does not say why.
    EXPECT_EQ(command.complaint ? prieteni::usage_error(*command.complaint) : "", want.complaint);
    // After a usage error the options are of no use to a caller, so the table makes no claim about
    // them.
    if (want.action == Command::Action::kUsageError) continue;
    const prieteni::Options& got = command.options;
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.k, want.k);
    // Compares the optional itself, so no value and a value of 0 are told apart.
    EXPECT_EQ(got.users, want.users);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.column_names, want.column_names);
    EXPECT_EQ(got.first_user, want.first_user);
    EXPECT_EQ(got.strict, want.strict);
    EXPECT_EQ(got.table, want.table);
    // The default depends on the processors of the machine, so the number is compared only where
    // the row asks for one.
    if (want.threads != 0) {
      EXPECT_EQ(got.threads, want.threads);
    }
    // Holds for the default too: a run needs at least one thread, even where the number of
    // processors cannot be learned.
    EXPECT_GE(got.threads, 1U);
    EXPECT_EQ(got.passes, want.passes);
    EXPECT_EQ(got.distinct, want.distinct);
    EXPECT_EQ(got.summary, want.summary);
    EXPECT_EQ(got.progress, want.progress);
    // No file and an empty name look alike in this comparison; both match a row that leaves `file`
    // empty.
    EXPECT_EQ(command.file.value_or(""), want.file);
  }
}

// The whole text is compared, so any change to an option's description has to be made here as
// well. The table above shows that --help leads to the action used here.
TEST(CommandLine, TheUsageTextWhole) {
  // What --help writes, each line ended by the program's line break: the
  // synopsis, what the program does, every option, and the exit statuses.
  const std::string help =
      R"(Folosire: prieteni
          prieteni -b [--first-user F] [--strict] [--table] [--summary]
                   [--member NUME] [--passes N] [-j N] [-q] [FISIER]
          prieteni -e -k K [--users N] [--columns A,B] [--first-user F]
                   [--strict] [--table] [--distinct] [--summary]
                   [--member NUME] [--passes N] [-j N] [-q] [FISIER]
          prieteni -h | --help | --version

Analizeaza o retea de prietenie. Scrie numarul de prieteni al fiecarui
utilizator (raportul a) si utilizatorii care iau parte la cel putin k
relatii intre utilizatori cu cel putin k prieteni fiecare (raportul b).

Fara optiuni, programul intreaba la consola numarul de utilizatori,
numarul de relatii de prietenie, numarul minim de prieteni k si fiecare
relatie, ca pereche de numere de utilizator.

  -b, --batch    citeste aceleasi raspunsuri, in aceeasi ordine, din FISIER
                 sau de la intrarea standard: n, m, k, apoi m perechi de
                 utilizatori, despartite de spatii, taburi sau linii noi;
                 scrie doar cele doua rapoarte; primul raspuns gresit
                 opreste programul, cu linia si coloana lui; dupa ultima
                 relatie nu poate urma nimic
  -e, --edges    citeste o lista de relatii, fara n, m si k: pe fiecare
                 linie doi utilizatori, despartiti de spatii, taburi,
                 virgule sau punct si virgula; coloanele de dupa ei
                 (ponderi, timpi) nu se citesc; o linie care incepe cu #
                 sau % este un comentariu; o prima linie fara numere este
                 capul de tabel; perechea unui utilizator cu el insusi se
                 sare; n este cel mai mare utilizator citit, m numarul de
                 perechi; un fisier Matrix Market coordinate da n pe linia
                 lui de dimensiuni; o linie se incheie cu LF, CR LF sau CR
  -k, --min-friends K
                 numarul minim de prieteni, cu --edges
      --users N  numarul de utilizatori, cu --edges, in locul celui mai
                 mare utilizator citit
      --columns A,B
                 coloanele in care stau cei doi utilizatori, cu --edges,
                 numarate de la 1 (implicit 1,2) sau numite ca in prima
                 linie: de exemplu 2,3 sau source,target pentru un fisier
                 CSV cu indexul randurilor in prima coloana
      --member NUME
                 fisierul din arhiva (tar sau zip) care se citeste, dupa
                 cale sau nume, in locul singurei retele din ea
      --first-user F
                 primul utilizator: 1 (implicit) sau 0, cand utilizatorii
                 sunt numerotati de la 0; raportul a incepe atunci cu
                 utilizatorul 0
      --strict   o relatie cu un utilizator in afara celor n opreste
                 programul, cu linia si coloana ei; altfel se numara doar
                 pentru celalalt utilizator, iar dupa rapoarte un
                 avertisment spune cate au fost
      --table    in locul celor doua rapoarte, cate o linie pe utilizator:
                 numarul lui, numarul lui de prieteni si 1 sau 0 dupa cum
                 este sau nu in raportul b, despartite de taburi
      --distinct fiecare pereche de utilizatori se numara o data, oricat de
                 des si in orice ordine ar fi in fisier, cu --edges
      --summary  dupa rapoarte, la iesirea de erori, cateva linii despre
                 retea: utilizatori, relatii, ce a fost lasat deoparte,
                 raportul b, cel mai mare si numarul mediu de prieteni
      --passes N de cate ori se citeste un fisier: 1, cu relatiile tinute
                 in memorie, sau 2, fara ele, cu 8 octeti de utilizator:
                 intai numerele de prieteni, apoi raportul b; implicit de
                 doua ori doar cand relatiile nu incap in memoria libera;
                 un fisier schimbat intre cele doua citiri este refuzat
  -j, --threads N
                 cate fire de executie citesc un fisier obisnuit, pe bucati,
                 si numara prietenii (implicit: procesoarele la care
                 programul are acces); 1 citeste fisierul ca pe o teava
  -q, --quiet    fara linia de progres pe care o scrie la un terminal, la
                 iesirea de erori, o rulare care tine mai mult de o secunda
  -h, --help     scrie acest text
      --version  scrie versiunea programului

FISIER lipsa sau - inseamna intrarea standard. La un terminal, intrarea se
incheie cu Ctrl-D, pe Windows cu Ctrl-Z si Enter. Un fisier comprimat cu
gzip, bzip2, xz sau zstd se citeste asa cum este, dupa primii lui octeti;
un marcaj de ordine a octetilor (BOM) la inceput se sare. Dintr-o arhiva
tar (si comprimata) sau zip se citeste singurul fisier cu nume de retea
(out.*, *.mtx, *.edges, *.txt, *.csv, *.tsv), sau cel ales cu --member.

Starea la iesire: 0 cand rapoartele au fost scrise; 1 cand intrarea s-a
incheiat prea devreme, nu a putut fi citita, un raspuns a fost refuzat,
iesirea nu a putut fi scrisa sau memoria nu ajunge; 2 pentru o linie de
comanda gresita.

Exemple: prieteni --batch retea.txt > rapoarte.txt
         prieteni --edges -k 10 --summary retea.txt.gz > rapoarte.txt
         prieteni -e -k 10 download.tsv.retea.tar.bz2 > rapoarte.txt
Mai multe: man prieteni)";
  std::string expected;
  std::istringstream lines(help);
  // getline drops the line feed and the program's own line break is added instead. The literal
  // ends without a line feed, but getline still delivers that last line, so it gets its break like
  // the others. Blank lines become a break alone.
  for (std::string line; std::getline(lines, line);) expected += line + "\r\n";
  std::ostringstream out;
  std::ostringstream errors;
  // Built by hand with nothing but its action set, so this test does not depend on the reading of
  // arguments.
  prieteni::Command command;
  command.action = Command::Action::kHelp;
  // respond returns the exit status. Help that was asked for counts as success and goes to
  // standard output, which lets it be piped to a pager.
  EXPECT_EQ(prieteni::respond(command, out, errors), 0);
  EXPECT_EQ(out.str(), expected);
  // Nothing may go to the error stream, which would mix a message into the help on a terminal.
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
