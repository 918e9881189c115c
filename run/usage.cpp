// The texts of the command line.
#include "run/usage.h"

#include "reading/reading.h"
#include "writing/output.h"

#ifndef PRIETENI_VERSION
#error "PRIETENI_VERSION is set by the build, from project() in CMakeLists.txt"
#endif

namespace prieteni {

namespace {

// The usage text, a line at a time: each ends with the program's line break.
constexpr std::string_view kHelp[] = {
    "Folosire: prieteni",
    "          prieteni -b [--first-user F] [--strict] [--table] [--summary]",
    "                   [--member NUME] [--passes N] [-j N] [-q] [FISIER]",
    "          prieteni -e -k K [--users N] [--columns A,B] [--first-user F]",
    "                   [--strict] [--table] [--distinct] [--summary]",
    "                   [--member NUME] [--passes N] [-j N] [-q] [FISIER]",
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
    "                 lui de dimensiuni; o linie se incheie cu LF, CR LF sau CR",
    "  -k, --min-friends K",
    "                 numarul minim de prieteni, cu --edges",
    "      --users N  numarul de utilizatori, cu --edges, in locul celui mai",
    "                 mare utilizator citit",
    "      --columns A,B",
    "                 coloanele in care stau cei doi utilizatori, cu --edges,",
    "                 numarate de la 1 (implicit 1,2) sau numite ca in prima",
    "                 linie: de exemplu 2,3 sau source,target pentru un fisier",
    "                 CSV cu indexul randurilor in prima coloana",
    "      --member NUME",
    "                 fisierul din arhiva (tar sau zip) care se citeste, dupa",
    "                 cale sau nume, in locul singurei retele din ea",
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
    "      --passes N de cate ori se citeste un fisier: 1, cu relatiile tinute",
    "                 in memorie, sau 2, fara ele, cu 8 octeti de utilizator:",
    "                 intai numerele de prieteni, apoi raportul b; implicit de",
    "                 doua ori doar cand relatiile nu incap in memoria libera;",
    "                 un fisier schimbat intre cele doua citiri este refuzat",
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
    "un marcaj de ordine a octetilor (BOM) la inceput se sare. Dintr-o arhiva",
    "tar (si comprimata) sau zip se citeste singurul fisier cu nume de retea",
    "(out.*, *.mtx, *.edges, *.txt, *.csv, *.tsv), sau cel ales cu --member.",
    "",
    "Starea la iesire: 0 cand rapoartele au fost scrise; 1 cand intrarea s-a",
    "incheiat prea devreme, nu a putut fi citita, un raspuns a fost refuzat,",
    "iesirea nu a putut fi scrisa sau memoria nu ajunge; 2 pentru o linie de",
    "comanda gresita.",
    "",
    "Exemple: prieteni --batch retea.txt > rapoarte.txt",
    "         prieteni --edges -k 10 --summary retea.txt.gz > rapoarte.txt",
    "         prieteni -e -k 10 download.tsv.retea.tar.bz2 > rapoarte.txt",
    "Mai multe: man prieteni",
};

// The first line is joined from two adjacent literals at compile time, so PRIETENI_VERSION has to
// expand to a string literal in quotes; a bare number would not compile.
constexpr std::string_view kVersion[] = {
    "prieteni " PRIETENI_VERSION,
    "Copyright (c) 2026 The prieteni developers",
    "Licenta MIT: programul poate fi folosit, schimbat si dat mai departe",
    "liber; nu are nicio garantie.",
};

}  // namespace

// kHelp, like kVersion below, is a constant of the whole program, so its lines stay valid however
// long the caller keeps what is returned.
Lines help_text() { return Lines(kHelp); }

Lines version_text() { return Lines(kVersion); }

// Turns a complaint about the command line into one message: the switch picks the middle part, and
// the return puts the program's name before it and the pointer to --help after it. For kPasses
// with the name --passes and the value 3, the middle says that the option takes 1 or 2, not 3.
// Nothing is printed here, and no line break is added.
std::string usage_error(const Complaint& complaint) {
  using Kind = Complaint::Kind;
  // Both texts are quoted before the kind is known, though some kinds use one of them or neither.
  // Whoever makes a complaint has to fill in those its case below uses: an empty one would leave a
  // gap in the sentence.
  const std::string name = quoted(complaint.name);
  const std::string given = quoted(complaint.given);
  std::string what;
  // There is no default case, so a compiler that checks switches over enumerations can point out a
  // kind left without words. Such a kind would leave `what` empty, and the message would say
  // nothing between the program's name and the pointer to --help.
  switch (complaint.kind) {
    // For a value that does not read as a number at all; a number outside what its option takes
    // has its own case below, which states the range.
    case Kind::kNotANumber:
      what = "valoarea " + given + " a optiunii " + name + " nu este " + std::string(kWholeNumber);
      break;
    // The two values are the only ones because the first user is an offset when users are named:
    // summary() adds it to a number counted from 1, less 1.
    case Kind::kFirstUser:
      what = "optiunea " + name + " ia valoarea 0 sau 1, nu " + given;
      break;
    // The two options have the same lower bound and so share the words; the name in the message
    // tells them apart.
    case Kind::kThreads:
    case Kind::kUsers:
      what = "optiunea " + name + " ia un numar de la 1 in sus, nu " + given;
      break;
    case Kind::kPasses:
      what = "optiunea " + name + " ia valoarea 1 sau 2, nu " + given;
      break;
    // The message states the whole rule, as a value can break it in several ways: 2,2 names one
    // column twice, and 0,1 starts below 1. It does not say which part was broken, but quotes the
    // value.
    case Kind::kColumns:
      what = "optiunea " + name +
             " ia doua coloane diferite, numere de la 1 in sus sau nume din capul de tabel, "
             "despartite de o virgula, nu " +
             given;
      break;
    case Kind::kMember:
      what = "optiunea " + name + " ia numele unui fisier din arhiva, nu " + given;
      break;
    // Here the text typed is itself the trouble, so it is taken from `given`; there is no known
    // option to name.
    case Kind::kUnknownOption:
      what = "optiune necunoscuta " + given;
      break;
    // The reverse of an unknown option: the option is known but nothing follows it, so only `name`
    // is used.
    case Kind::kNoValue:
      what = "optiunea " + name + " cere o valoare";
      break;
    // A raw string, so that the quotes around the options need no escapes. Neither `name` nor
    // `given` is used, since the kind alone says which two options clash.
    case Kind::kBatchAndEdges:
      what = R"("--batch" si "--edges" nu merg impreuna)";
      break;
    // The space after the opening parenthesis belongs to the text: it parts the option's name from
    // the words that follow.
    case Kind::kEdgesOnly:
      what = "optiunea " + name + R"( merge doar cu "--edges")";
      break;
    // Wider than the kind above: these options go with either mode that reads a file, and are out
    // of place only in the dialogue.
    case Kind::kFileModesOnly:
      what = "optiunea " + name + R"( merge doar cu "--batch" sau "--edges")";
      break;
    // The message also says how to give a file, since a user who names one without a mode most
    // likely wanted --batch or --edges.
    case Kind::kFileInDialogue:
      what = "argument neasteptat " + given +
             R"(: dialogul citeste intrarea standard; un fisier se da cu "--batch" sau "--edges")";
      break;
    case Kind::kSecondFile:
      what = "argument neasteptat " + given + ": se citeste un singur fisier";
      break;
    // Telling a repeated pair takes all the pairs read, while a first reading of two keeps only
    // friend counts. Run::destination() likewise holds the relations whenever --distinct is given.
    case Kind::kDistinctReadTwice:
      what = R"("--distinct" tine relatiile in memorie: nu merge cu "--passes 2")";
      break;
    // A batch input carries k among its first answers, but a list of relations has no place for
    // it, so the command line has to give it.
    case Kind::kEdgesWithoutMinimum:
      what = R"("--edges" cere numarul minim de prieteni: -k K)";
      break;
  }
  // Each text above starts in lower case and ends without a full stop, because it stands in the
  // middle of this line; a new case should do the same.
  return "prieteni: " + what + "; vezi prieteni --help";
}

// `decoded` is the list of formats as it is to be read by the user, put into the sentence
// unchanged: "gzip, xz" gives "Citeste fisiere comprimate cu gzip, xz." An empty list means that
// none can be decoded, and gets a sentence of its own rather than one that breaks off after "cu".
std::string formats_read(std::string_view decoded) {
  if (decoded.empty()) return "Nu citeste fisiere comprimate.";
  return "Citeste fisiere comprimate cu " + std::string(decoded) + ".";
}

// Both answers are literals, which outlive the call, so a view of them can be returned;
// formats_read() has to return a string because it builds its sentence around the argument.
std::string_view archives_read(bool can) {
  return can ? "Citeste arhive tar si zip, prin libarchive." : "Nu citeste arhive tar si zip.";
}

}  // namespace prieteni
