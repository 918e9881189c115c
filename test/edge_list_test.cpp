// Edge-list mode in-process: files as collections publish them, the lines
// it refuses, and random files against batch mode and the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mode_tests.h"

namespace {

// What standard error says of a line refused: its place and why, `where`.
std::string refusal(const std::string& where) {
  // `where` begins with the line number and goes on with the position and the reason: "2, coloana
  // 1: ..." becomes "Linia 2, coloana 1: ...; nu se scrie niciun raport."
  return "\r\nLinia " + where + "; nu se scrie niciun raport.\r\n";
}

// Reading `input` with `options` writes `out` and `err`, status 0, every
// way, and so says the model.
void expect_read(const char* name, const std::string& input, const Options& options,
                 const std::string& out, const std::string& err) {
  // PrintToString shows tabs and line ends as escapes, without which a CR LF case and an LF case
  // would look alike in a failure.
  SCOPED_TRACE(std::string(name) + ", input: " + testing::PrintToString(input));
  // The program and the model are each held to the text written in the table, not to one another,
  // so a mistake they share still shows.
  expect_every_way(input, options, {out, err, 0});
  const prieteni_test::Expected expected = prieteni_test::model(input, 1000000, modelled(options));
  EXPECT_EQ(expected.out, out) << "the model";
  EXPECT_EQ(expected.err, err) << "the model";
}

TEST(EdgeList, FilesAsCollectionsPublishThem) {
  // The relations 1-2, 2-3, 3-1 and 3-4 with k = 2. Line a) counts the relations of users 1 to 4:
  // 2 2 3 1. Line b) has 1 2 3, who have two relations each among themselves; user 4 has one. Many
  // cases below are this network in another spelling and must give the same text.
  const std::string typical = "a) 2 2 3 1 \r\nb) 1 2 3 ";
  const std::string no_warning;
  const struct {
    const char* name;
    std::string input;
    // edges(k, users): the second argument fixes how many users a) lists, even those without
    // relations, as in "1 1 0" for three. Without it the list ends at the highest user found, and
    // a warning says "de la 1 in sus" instead of "de la 1 la 3".
    Options options;
    // A relation with an outsider adds to a) but not towards b): for "-1 2" with k = 1, user 2
    // counts one relation and b) still says NU. The self pair "3 3" beside it does not even make 3
    // a user, so a) stops at user 2.
    std::string out;
    // One line break comes before the first message only, and each message ends its own line. The
    // wording turns on the count: "2 relatii ... prima la linia 1" against "1 relatie ... linia
    // 1".
    std::string err;
  } cases[] = {
      {"pairs, a line each", "1 2\n2 3\n3 1\n3 4\n", edges(2), typical, no_warning},
      {"comments of both kinds, before and between, blanks before them",
       "# Directed graph\n% sym unweighted\n1 2\n  # note\n2 3\n\t%x\n3 1\n3 4\n", edges(2),
       typical, no_warning},
      {"tabs, and further columns of weights and times",
       "1\t2\t0.5\t1200\n2\t3 1\n3 1 x y\n3 4 7\n", edges(2), typical, no_warning},
      {"CR LF line ends", "1 2\r\n2 3\r\n3 1\r\n3 4\r\n", edges(2), typical, no_warning},
      {"no final line break, blank lines, blanks around", "\n1 2\n\n  2   3  \n3 1\n3 4", edges(2),
       typical, no_warning},
      {"an empty file, said so", "", edges(1), "a) \r\nb) NU",
       "\r\n" + prieteni_test::kWarningNoPairs},
      {"comments only, said so", "# nothing\n% at all\n", edges(0), "a) \r\nb) NU",
       "\r\n" + prieteni_test::kWarningNoPairs},
      {"a pair repeated and reversed counts again", "1 2\n2 1\n1 2\n", edges(3),
       "a) 3 3 \r\nb) 1 2 ", no_warning},
      {"users numbered from 0, counted from 0", "0 1\n0 2\n1 2\n", from_zero(edges(2)),
       "a) 2 2 2 \r\nb) 0 1 2 ", no_warning},
      {"users numbered from 0, counted from 1: user 0 left out, and said", "0 1\n0 2\n1 2\n",
       edges(1), "a) 2 2 \r\nb) 1 2 ",
       "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 1 in sus; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1. Utilizatorii numerotati "
       "de la 0 se numara cu --first-user 0.\r\n"},
      {"self pairs passed over, and said", "1 1\n1 2\n# x\n2 2\n2 3\n", edges(1),
       "a) 1 2 1 \r\nb) 1 2 3 ",
       "\r\nAtentie: 2 perechi ale unui utilizator cu el insusi au fost sarite; prima la linia "
       "1.\r\n"},
      {"both kinds left out", "-1 2\n3 3\n", edges(1), "a) 0 1 \r\nb) NU",
       "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii de la 1 in sus; "
       "ea se numara doar pentru celalalt utilizator; linia 1.\r\nAtentie: 1 pereche a unui "
       "utilizator cu el insusi a fost sarita; linia 2.\r\n"},
      {"the largest and smallest numbers, with --users", "2147483647 1\n-2147483648 2\n",
       edges(1, 3), "a) 1 1 0 \r\nb) NU",
       "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 1 la 3; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1.\r\n"},
      {"nine and ten digits, with --users", "100000001 2\n2\t999999999 5\n3 1\n1000000000 3\n",
       edges(1, 3), "a) 1 2 2 \r\nb) 1 3 ",
       "\r\nAtentie: 3 relatii au un utilizator care nu este printre utilizatorii de la 1 la 3; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1.\r\n"},
      {"the largest number from 0 is no user, and the words say why", "2147483647 1\n",
       from_zero(edges(1)), "a) 0 1 \r\nb) NU",
       "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii de la 0 la "
       "2147483646; ea se numara doar pentru celalalt utilizator; linia 1.\r\n"},
  };
  for (const auto& c : cases) expect_read(c.name, c.input, c.options, c.out, c.err);
}

TEST(EdgeList, CsvMatrixMarketAndRepeatsAsTheyCome) {
  const std::string typical = "a) 2 2 3 1 \r\nb) 1 2 3 ";
  const std::string no_warning;
  // Takes its options by value and returns the changed copy, so it can wrap another helper:
  // distinct(from_zero(edges(1, 2))).
  const auto distinct = [](Options o) {
    o.distinct = true;
    return o;
  };
  const auto header = [](const std::string& names) {
    return "\r\nLinia 1 (" + names +
           ") a fost luata drept capul de tabel, cu numele "
           "coloanelor.\r\n";
  };
  const struct {
    const char* name;
    std::string input;
    Options options;
    // For Matrix Market the size line, not the highest user, sets the length of a): "6 6 4" lists
    // six users though the pairs stop at 4, and "4 5 4" lists five, the larger of rows and
    // columns.
    std::string out;
    // With --distinct the count of repeats comes last, even when it is 0. Nine lines over four
    // different pairs leave 5 repeats. Repeats go before outsiders are counted: of "0 5", "0 6"
    // and "5 0" the third repeats the first, so 2 relations have an outsider, not 3.
    std::string err;
  } cases[] = {
      {"CSV with a line of column names", "source,target\n1,2\n2,3\n3,1\n3,4\n", edges(2), typical,
       header("\"source\", \"target\"")},
      {"CSV without one, weights after, CR LF", "1,2,0.5\r\n2,3,1\r\n3,1,2\r\n3,4,1\r\n", edges(2),
       typical, no_warning},
      {"lines ended by a carriage return alone", "1 2\r2 3\r3 1\r3 4\r", edges(2), typical,
       no_warning},
      {"CSV: a line of separators alone, and empty fields after the users",
       "1,2,,\n,,\n2,3,\n3,1,,7\n3, 4\n", edges(2), typical, no_warning},
      {"CSV (Macintosh): names, weights, carriage returns alone",
       "from,to,w\r1,2,5\r2,3,1\r3,1,2\r3,4,1", edges(2), typical, header("\"from\", \"to\"")},
      {"every line end, and a comment, mixed", "# c\r1 2\r\n2 3\n\r3 1 0.5\r% c\n3 4\r\n", edges(2),
       typical, no_warning},
      {"semicolons, a name of one column after comments", "# export\nedges\n1;2\n2;3\n3;1\n3;4\n",
       edges(2), typical,
       "\r\nLinia 2 (\"edges\") a fost luata drept capul de tabel, cu numele coloanelor.\r\n"},
      {"a byte-order mark before the names",
       "\xef\xbb\xbf"
       "Source;Target;Weight\n1;2;3\n3;4;1\n",
       edges(1), "a) 1 1 1 1 \r\nb) 1 2 3 4 ", header("\"Source\", \"Target\"")},
      {"a byte-order mark before the first pair",
       "\xef\xbb\xbf"
       "1 2\n2 3\n3 1\n3 4\n",
       edges(2), typical, no_warning},
      {"Matrix Market pattern: n from the size line, users without friends at the end",
       "%%MatrixMarket matrix coordinate pattern symmetric\n% made by hand\n6 6 4\n2 1\n3 2\n"
       "3 1\n4 3\n",
       edges(2), "a) 2 2 3 1 0 0 \r\nb) 1 2 3 ", no_warning},
      {"Matrix Market integer and real: the values are not users",
       "%%MatrixMarket matrix coordinate integer general\n4 5 4\n1 2 7\n2 3 -1\n3 1 9\n3 4 2\n",
       edges(2), "a) 2 2 3 1 0 \r\nb) 1 2 3 ", no_warning},
      {"Matrix Market real, its words in capitals, a pair fewer than it says",
       "%%MatrixMarket MATRIX Coordinate REAL General\n4 4 5\n1 2 0.5\n2 3 1e3\n3 1 .2\n3 4 1\n",
       edges(2), typical,
       "\r\nAtentie: fisierul Matrix Market anunta 5 perechi la linia 2, dar are 4.\r\n"},
      {"Matrix Market: a pair past its size is outside",
       "%%MatrixMarket matrix coordinate pattern general\n3 3 2\n1 2\n2 5\n", edges(1),
       "a) 1 2 0 \r\nb) 1 2 ",
       "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii de la 1 la 3; "
       "ea se numara doar pentru celalalt utilizator; linia 4.\r\n"},
      {"Matrix Market: a size line with a column more, passed over as a pair's",
       "%%MatrixMarket matrix coordinate pattern general\n4 4 4 x\n1 2\n2 3\n3 1\n3 4\n", edges(2),
       typical, no_warning},
      {"a comment that is no banner on line 1", "%%MatrixMarketX\n1 2\n2 3\n3 1\n3 4\n", edges(2),
       typical, no_warning},
      {"--distinct: both directions of every pair, and a repeat, counted once",
       "1 2\n2 1\n2 3\n3 2\n3 1\n1 3\n3 4\n4 3\n3 4\n", distinct(edges(2)), typical,
       "\r\n5 perechi repetate au fost sarite (--distinct): fiecare pereche de utilizatori se "
       "numara o data.\r\n"},
      {"--distinct: none repeated, said all the same", "1 2\n2 3\n3 1\n3 4\n", distinct(edges(2)),
       typical,
       "\r\n0 perechi repetate au fost sarite (--distinct): fiecare pereche de utilizatori se "
       "numara o data.\r\n"},
      {"--distinct: ends outside kept apart, users from 0", "0 5\n0 6\n5 0\n0 1\n",
       distinct(from_zero(edges(1, 2))), "a) 3 1 \r\nb) 0 1 ",
       "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 0 la 1; "
       "ele se numara doar pentru celalalt utilizator; prima la linia 1.\r\n1 pereche repetata "
       "a fost sarita (--distinct): fiecare pereche de utilizatori se numara o data.\r\n"},
  };
  for (const auto& c : cases) expect_read(c.name, c.input, c.options, c.out, c.err);
}

TEST(EdgeList, UsersInTheColumnsGiven) {
  // --columns: the users stand in any two columns, counted as CSV counts
  // its fields, empty ones too; the rest are passed over. Checked by hand:
  // the model reads the first two columns alone.
  const auto columns = [](std::int32_t a, std::int32_t b) {
    Options o = edges(1);
    o.columns = {a, b};
    return o;
  };
  // Columns named on the header line: "" where the column is a number.
  const auto named = [](std::string a, std::string b, std::int32_t column = 0) {
    Options o = edges(1);
    // A column with a name gets the number 0. There is one `column` for both places, so it serves
    // the place whose name is empty: named("", "source", 3) gives the numbers 3 and 0 and the
    // names "" and "source". This must come before the moves below, after which a and b could no
    // longer be asked whether they are empty.
    o.columns = {a.empty() ? column : 0, b.empty() ? column : 0};
    o.column_names = {std::move(a), std::move(b)};
    return o;
  };
  // The names are told in the order the users were asked for, not in that of the file:
  // "id";"target";"source" still gives "source", "target". Swapping the two ends changes no count,
  // so this note is the only thing here that shows the order was kept.
  const std::string note_of_line_1 =
      "\r\nLinia 1 (\"source\", \"target\") a fost luata drept capul "
      "de tabel, cu numele coloanelor.\r\n";
  const struct {
    const char* name;
    // The first line that is not a comment is the only one searched for names, so "source target"
    // after a pair comes too late. A row index with an empty name is accepted here because the
    // users' columns are given; the same header is refused when the first two columns are read.
    std::string input;
    Options options;
    // Holds the status as well, since this table mixes inputs that are read with inputs that are
    // refused. In a refusal "coloana" has two meanings: after the line number it is a position in
    // characters, later it is a field. For "4;5;x" the x is at position 5 and in field 3.
    Outcome outcome;
  } cases[] = {
      {"a CSV with an unnamed row index, as data-frame libraries write it",
       ",source,target\n0,1,2\n1,2,3\n2,3,1\n",
       columns(2, 3),
       {"a) 2 2 2 \r\nb) 1 2 3 ",
        "\r\nLinia 1 (\"source\", \"target\") a fost luata drept capul de tabel, cu numele "
        "coloanelor.\r\n",
        0}},
      {"the same, its columns named",
       ",source,target\n0,1,2\n1,2,3\n2,3,1\n",
       named("source", "target"),
       {"a) 2 2 2 \r\nb) 1 2 3 ", note_of_line_1, 0}},
      {"named in the other order, quoted as CSV quotes them, after a comment",
       "# exported\n\"id\";\"target\";\"source\"\n7;2;1\n8;3;2\n",
       named("source", "target"),
       {"a) 1 2 1 \r\nb) 1 2 3 ",
        "\r\nLinia 2 (\"source\", \"target\") a fost luata drept capul de tabel, cu numele "
        "coloanelor.\r\n",
        0}},
      {"a number and a name",
       "source,b,target\n1,2,3\n",
       named("", "source", 3),
       {"a) 1 0 1 \r\nb) 1 3 ",
        "\r\nLinia 1 (\"target\", \"source\") a fost luata drept capul de tabel, cu numele "
        "coloanelor.\r\n",
        0}},
      {"a name the header line does not have",
       "source target\n1 2\n",
       named("source", "to"),
       {"",
        "\r\nLinia 1: capul de tabel nu are o coloana numita \"to\" (--columns); nu se scrie "
        "niciun raport.\r\n",
        1}},
      {"a name late: the header line is the first",
       "1 2\nsource target\n",
       named("source", "target"),
       {"",
        "\r\nLinia 1: capul de tabel nu are o coloana numita \"source\" (--columns); nu se "
        "scrie niciun raport.\r\n",
        1}},
      {"an empty field where a named column's user stands",
       "id,source,target\n1,,3\n",
       named("source", "target"),
       {"",
        refusal("2, coloana 3: \"\", utilizatorul din coloana \"source\", este un camp gol: o "
                "virgula sau un punct si virgula la inceputul liniei, sau doua fara nimic intre "
                "ele; coloanele utilizatorilor se aleg cu --columns A,B"),
        1}},
      {"the users last, then first, a name between",
       "1 x 2\n2 y 3\n",
       columns(3, 1),
       {"a) 1 2 1 \r\nb) 1 2 3 ", "", 0}},
      {"a line that ends before a user's column",
       "1,2,3\n4,5\n",
       columns(1, 3),
       {"",
        refusal("2, coloana 3: \"5\" este ultima coloana a liniei: utilizatorii sunt in coloanele "
                "1 si 3 (--columns)"),
        1}},
      {"an empty field where a user stands",
       "a,b,c\n1,,3\n",
       columns(2, 3),
       {"",
        refusal("2, coloana 3: \"\", utilizatorul din coloana 2, este un camp gol: o virgula sau "
                "un punct si virgula la inceputul liniei, sau doua fara nimic intre ele; "
                "coloanele utilizatorilor se aleg cu --columns A,B"),
        1}},
      {"a word where a user stands",
       "1;2;3\n4;5;x\n",
       columns(1, 3),
       {"",
        refusal("2, coloana 5: \"x\", utilizatorul din coloana 3, nu este un numar intreg intre "
                "-2147483648 si 2147483647"),
        1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_every_way(c.input, c.options, c.outcome);
  }
}

// One line that cannot be read costs the whole report, whatever was read before it. Each case is
// checked for the exact place named, so a change to how lines or positions are counted shows here
// first.
TEST(EdgeList, ALineItCannotReadEndsTheRun) {
  const struct {
    const char* name;
    std::string input;
    Options options;
    // Positions count characters from 1, blanks included: in "  3" the number is at 3. After the
    // 14 characters of "%%MatrixMarket" and a blank, "matrix" starts at 16 and the word after it
    // at 23. An empty field is placed at the separator that closes it, so "2,,5" gives 3.
    std::string err;
  } cases[] = {
      {"one number on a line", "1 2\n3\n4 5\n", edges(1),
       refusal("2, coloana 1: \"3\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"one number, then the end", "1 2\n  3", edges(1),
       refusal("2, coloana 3: \"3\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"one number, blanks, then the end of its line", "1 2\n3 \t\r\n4 5\n", edges(1),
       refusal("2, coloana 1: \"3\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"one number on a line ended by a carriage return alone", "1 2\r\n3 4\r5\r6 7\r", edges(1),
       refusal("3, coloana 1: \"5\" este singurul numar al liniei: o relatie are doi utilizatori")},
      {"a name late in a file of carriage returns", "1 2\r2 3\r  3 x\r", edges(1),
       refusal("3, coloana 5: \"x\", utilizatorul din a doua coloana, nu este un numar intreg "
               "intre -2147483648 si 2147483647")},
      {"a line of names after the first pair", "1 2\nsource target\n", edges(1),
       refusal("2, coloana 1: \"source\", utilizatorul din prima coloana, nu este un numar "
               "intreg intre -2147483648 si 2147483647")},
      {"a first line of a name, then a number", "from 2\n1 2\n", edges(1),
       refusal("1, coloana 1: \"from\", utilizatorul din prima coloana, nu este un numar "
               "intreg intre -2147483648 si 2147483647")},
      {"a Matrix Market array", "%%MatrixMarket matrix array real general\n2 2\n1\n2\n3\n4\n",
       edges(1),
       refusal("1, coloana 23: \"array\", un cuvant al antetului Matrix Market, nu descrie o "
               "lista de relatii: se citesc fisierele \"matrix coordinate\", pattern, integer, "
               "real sau complex, general, symmetric, skew-symmetric sau hermitian")},
      {"a Matrix Market banner of prefixes", "%%MatrixMarket mat coord pat gen\n2 2 1\n1 2\n",
       edges(1),
       refusal("1, coloana 16: \"mat\", un cuvant al antetului Matrix Market, nu descrie o "
               "lista de relatii: se citesc fisierele \"matrix coordinate\", pattern, integer, "
               "real sau complex, general, symmetric, skew-symmetric sau hermitian")},
      {"a Matrix Market banner misspelt",
       "%%MatrixMarket Xatrix coordinate pattern general\n2 2 1\n1 2\n", edges(1),
       refusal("1, coloana 16: \"Xatrix\", un cuvant al antetului Matrix Market, nu descrie o "
               "lista de relatii: se citesc fisierele \"matrix coordinate\", pattern, integer, "
               "real sau complex, general, symmetric, skew-symmetric sau hermitian")},
      {"a Matrix Market banner without its object",
       "%%MatrixMarket array coordinate pattern general\n2 2 1\n1 2\n", edges(1),
       refusal("1, coloana 16: \"array\", un cuvant al antetului Matrix Market, nu descrie o "
               "lista de relatii: se citesc fisierele \"matrix coordinate\", pattern, integer, "
               "real sau complex, general, symmetric, skew-symmetric sau hermitian")},
      {"a Matrix Market banner cut short", "%%MatrixMarket matrix coordinate\n2 2 1\n1 2\n",
       edges(1),
       refusal("1, coloana 23: \"coordinate\", un cuvant al antetului Matrix Market, nu "
               "descrie o lista de relatii: se citesc fisierele \"matrix coordinate\", pattern, "
               "integer, real sau complex, general, symmetric, skew-symmetric sau hermitian")},
      {"a Matrix Market size line of two numbers",
       "%%MatrixMarket matrix coordinate pattern general\n% c\n3 3\n1 2\n", edges(1),
       refusal("3, coloana 3: \"3\": linia de dimensiuni Matrix Market are trei numere intregi "
               "de la 0 in sus: randuri, coloane si perechi")},
      {"--strict: a Matrix Market file of fewer pairs than it says",
       "%%MatrixMarket matrix coordinate pattern symmetric\n4 4 3\n2 1\n3 2\n", strict(edges(1)),
       refusal("2, coloana 5: \"3\", numarul de perechi din linia de dimensiuni Matrix Market, "
               "nu este cel al perechilor din fisier, 2")},
      {"--strict: a Matrix Market pair past its size",
       "%%MatrixMarket matrix coordinate pattern general\n3 2 1\n1 4\n", strict(edges(1)),
       refusal("3, coloana 3: \"4\", utilizatorul din a doua coloana, nu este printre "
               "utilizatorii de la 1 la 3")},
      {"an empty CSV field where the second user stands", "source,target,weight\n1,2,3\n2,,5\n",
       edges(1), prieteni_test::edges_empty_field(3, 3, "a doua")},
      {"a row index without a name, as data-frame libraries write it",
       ",source,target\n0,1,2\n1,2,3\n", edges(1), prieteni_test::edges_empty_field(1, 1, "prima")},
      {"a field left empty before the first user", "1;2\n  ;3;4\n", edges(1),
       prieteni_test::edges_empty_field(2, 3, "prima")},
      {"a name in the second column", "1 2\n2 bob\n", edges(1),
       refusal("2, coloana 3: \"bob\", utilizatorul din a doua coloana, nu este un numar intreg "
               "intre -2147483648 si 2147483647")},
      {"a number past the 32-bit range", "1 2147483648\n", edges(1),
       refusal("1, coloana 3: \"2147483648\", utilizatorul din a doua coloana, nu este un numar "
               "intreg intre -2147483648 si 2147483647")},
      {"a comment mark after the first column", "1 #2\n", edges(1),
       refusal("1, coloana 3: \"#2\", utilizatorul din a doua coloana, nu este un numar intreg "
               "intre -2147483648 si 2147483647")},
      {"--strict: a user numbered 0", "1 2\n0 2\n", strict(edges(1)),
       refusal("2, coloana 1: \"0\", utilizatorul din prima coloana, nu este printre "
               "utilizatorii de la 1 in sus")},
      {"--strict: a user above --users", "1 2\n2 5\n",
       [] {
         // A lambda called on the spot, because a row of the table needs a single expression. With
         // the users bounded at 4, the 5 of "2 5" is outside, and the refusal names the range 1 to
         // 4.
         Options o = strict(edges(1));
         o.users = 4;
         return o;
       }(),
       refusal("2, coloana 3: \"5\", utilizatorul din a doua coloana, nu este printre "
               "utilizatorii de la 1 la 4")},
      {"--strict: a self pair", "1 2\n2 2\n", strict(edges(1)),
       refusal("2, coloana 3: \"2\", utilizatorul din a doua coloana, este chiar primul "
               "utilizator al relatiei: un utilizator nu poate fi prieten cu el insusi")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", input: " + testing::PrintToString(c.input));
    // Standard output must stay empty even where good lines came before the bad one: a partial
    // report would pass for a whole one.
    expect_every_way(c.input, c.options, {"", c.err, 1});
    const prieteni_test::Expected expected =
        prieteni_test::model(c.input, 1000000, modelled(c.options));
    EXPECT_EQ(expected.err, c.err) << "the model";
  }
}

// An edge list of `m` pairs among users up to `n`, in every shape the
// collections use, with self pairs and ends outside 1..n; and the batch
// input that holds the same network once prepared by hand.
struct EdgeListAndPrepared {
  std::string edge_list;
  // Batch input: a first line with the highest user, the number of pairs and k, then the pairs
  // without comments, further columns or self pairs.
  std::string prepared;
};

// Writes each pair to both texts at once, dressed up in one and plain in the other. The generator
// is passed by reference and moves on, so each call gives another file, and one more draw anywhere
// changes all the files after it.
EdgeListAndPrepared random_edge_list(std::mt19937& random, long n, long m, long k) {
  const std::string blanks[] = {" ", "\t", "  ", " \t"};
  // Besides the two line ends there are a weight after a tab, two further columns, and trailing
  // blanks. The remainders 4 and 5 used below are the lengths of these two arrays and must follow
  // them.
  const std::string ends[] = {"\n", "\r\n", "\t0.25\n", " 1 1234567\n", "  \n"};
  std::string edge_list = random() % 2 == 0 ? "# a network\n# FromNodeId\tToNodeId\n" : "% sym\n";
  std::string pairs;
  long kept = 0;
  long highest = 0;
  for (long h = 0; h < m; ++h) {
    // The remainder runs from 0 to n - 1, so both users are drawn from 1 to n.
    const long a = static_cast<long>(random() % static_cast<unsigned long>(n)) + 1;
    long b = static_cast<long>(random() % static_cast<unsigned long>(n)) + 1;
    if (random() % 50 == 0) b = a;  // a self pair
    // About one time in seven a comment or an empty line comes first. It starts at the beginning
    // of a line because each entry of `ends` finishes with a line feed.
    if (random() % 7 == 0) edge_list += random() % 2 == 0 ? "# between\n" : "\n";
    edge_list += std::to_string(a) + blanks[random() % 4] + std::to_string(b) + ends[random() % 5];
    // Covers the self pairs that chance makes too. They must be left out before the count and the
    // maximum: edge-list mode passes them over, so a user seen in no other pair must not lengthen
    // the prepared network.
    if (a == b) continue;
    pairs += std::to_string(a) + " " + std::to_string(b) + "\n";
    ++kept;
    highest = std::max({highest, a, b});
  }
  // For the pairs "3 5" and "9 9" with k = 2 the prepared text is "5 1 2" and then "3 5": the 9
  // raises neither number.
  return {edge_list, std::to_string(highest) + " " + std::to_string(kept) + " " +
                         std::to_string(k) + "\n" + pairs};
}

TEST(EdgeList, TheSameReportsAsBatchModeOnTheFilePreparedByHand) {
  // Users numbered up to a little over the relations (counted in tables)
  // and far wider (counted by grouped ends, chosen once the file is read).
  std::mt19937 random(2712);
  const struct {
    long n;
    long m;
  } sizes[] = {{50, 300}, {3000, 20000}, {2000000, 20000}};
  for (const auto& s : sizes) {
    // A new file is drawn for every k, so the four values are tried on four different networks of
    // each size.
    for (const long k : {0L, 1L, 2L, 5L}) {
      SCOPED_TRACE(std::to_string(s.n) + " users, " + std::to_string(s.m) +
                   " pairs, k = " + std::to_string(k));
      const EdgeListAndPrepared files = random_edge_list(random, s.n, s.m, k);
      Options batch;
      // No k is set here: batch mode takes it from the first line of the prepared text, while the
      // edge-list run below gets the same value through its options.
      batch.mode = Mode::kBatch;
      const Outcome prepared = run_on(files.prepared, batch);
      // A prepared file that is refused would be no reference, so the test stops rather than
      // compare with it.
      ASSERT_EQ(prepared.status, 0) << prepared.err;
      const Outcome read = run_on(files.edge_list, edges(static_cast<std::int32_t>(k)));
      // Standard error is left out of the comparison: only the edge list holds self pairs, and
      // they bring a warning that the prepared file cannot have.
      EXPECT_EQ(read.status, 0);
      EXPECT_TRUE(same_bytes(read.out, prepared.out));
      // The table form is compared for the two smaller sizes; for the widest, only the ordinary
      // reports are.
      if (s.n > 3000) continue;
      Options table = edges(static_cast<std::int32_t>(k));
      table.table = true;
      Options batch_table = batch;
      batch_table.table = true;
      EXPECT_TRUE(
          same_bytes(run_on(files.edge_list, table).out, run_on(files.prepared, batch_table).out));
    }
  }
}

// Random files, most with something inserted at a random place, read in small pieces under
// changing options. No outcome is written by hand: the model says for each whether it is refused,
// and with which words.
TEST(EdgeList, AgreesWithTheModelInPiecesWithOneFault) {
  std::mt19937 random(1712);
  int refused = 0;
  for (int sample = 0; sample < 12; ++sample) {
    // sample % 4 is both k and the kind of insertion, so each kind gets three of the twelve
    // samples, with its own k.
    EdgeListAndPrepared files = random_edge_list(random, 400, 3000, sample % 4);
    std::string& input = files.edge_list;
    // Any byte may be hit: the middle of a number, a comment, or the gap between CR and LF. The
    // text is not empty, as it opens with a comment, so the remainder is defined.
    const std::size_t at = random() % input.size();
    switch (sample % 4) {
      case 0:
        break;
      case 1:
        // Where it lands decides: inside a user's number it ends the run, while in a comment or a
        // further column it is passed over.
        input.insert(at, "\x01z");
        break;
      case 2:
        // Its own line feeds make 7 the one number of a line wherever it is inserted, so these
        // samples are refused, here or at a line the insertion cut in two.
        input.insert(at, "\n7\n");
        break;
      case 3:
        // A line with users 0 and -5 and one column more. By itself it brings only a warning
        // unless --strict is set, but the pair it falls into may be left with one number on its
        // line, which is refused.
        input.insert(at, "\n0 -5 0\n");
        break;
    }
    Options options = edges(sample % 4);
    // The remainders 3, 5 and 6 mix the options across the kinds of insertion: users from 0 in
    // samples 0, 3, 6 and 9, --strict in 0, 5 and 10, and a bound of 300 in 0 and 6, which puts
    // about a quarter of the numbers drawn up to 400 outside.
    options.first_user = sample % 3 == 0 ? 0 : 1;
    options.strict = sample % 5 == 0;
    if (sample % 6 == 0) options.users = 300;
    SCOPED_TRACE("sample " + std::to_string(sample));
    const prieteni_test::Expected expected =
        prieteni_test::model(input, 1000000, modelled(options));
    // Pieces of one, two or three bytes can part the digits of a number, or a CR from its LF, so
    // what the reader remembers between two pieces is tested too.
    PiecewiseInput pieces(input, {1, 4096, 7, 2, 64, 13, 3});
    std::istream in(&pieces);
    std::ostringstream out;
    std::ostringstream err;
    const int status = prieteni::run({in, nullptr, {}}, out, err, options);
    EXPECT_TRUE(same_bytes(out.str(), expected.out));
    EXPECT_EQ(err.str(), expected.err);
    EXPECT_EQ(status, expected.status);
    // Adds up to the number of refused runs because a run ends with status 0 or 1.
    refused += status;
  }
  // Some faults end the run, some are passed over with a warning.
  EXPECT_GE(refused, 3);
  // Of twelve samples at least three must get through to a report; otherwise the comparison would
  // be about refusals almost alone.
  EXPECT_LE(refused, 9);
}

TEST(EdgeList, AReadErrorEndsTheRunWhereverItComes) {
  // After whole lines, after the first number of a line, after a comment,
  // after a line feed: no report, and the message of an input that cannot
  // be read, never the reports of the lines read before.
  for (const std::string text : {"1 2\n3 4\n", "1 2\n3", "1 2\n3 ", "# c\n", "1 2 0.5"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    // The error comes where the text ends. With an ordinary end "1 2\n3 4\n" would be a complete
    // file with a report, so the error alone must hold the report back.
    InputThatStops input(text, InputThatStops::Then::kReadError);
    std::istream in(&input);
    const Outcome run = run_on(in, edges(1));
    EXPECT_EQ(run.out, "");
    // The read error comes before any complaint about the line it cuts: "1 2\n3" must not be
    // refused for its single number, as the rest of that line was not seen.
    EXPECT_EQ(run.err, kInputFailed);
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
