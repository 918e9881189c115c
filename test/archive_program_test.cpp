// The built program on archives as collections ship networks: the one
// network among the files read as that file alone, named after the
// reports; several, none, a member not there and damage refused by name.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compress.h"
#include "decompressing/archive.h"
#include "decompressing/formats.h"
#include "model.h"
#include "program_runner.h"
#include "same_bytes.h"
#include "texts.h"

namespace {

using prieteni::ArchiveFormat;
using prieteni::Format;
using prieteni_test::archived;
using prieteni_test::as_written;
using prieteni_test::compressed;
using prieteni_test::Finished;
using prieteni_test::run_program;
using prieteni_test::same_bytes;
using prieteni_test::write_file;

using Members = std::vector<std::pair<std::string, std::string>>;

// Asks the program itself, through its --version text, since the tests may be able to make an
// archive that the program under test cannot read. The answer is a static, so the program is
// started for it on the first call and later tests reuse it.
bool reads_archives() {
  static const bool kReads =
      run_program({"--version"}, "").out.find("Citeste arhive tar si zip") != std::string::npos;
  return kReads;
}

// The archive, or nothing where the tests or the program cannot make or
// read one.
std::string archive_of(ArchiveFormat format, const Members& members) {
  // An empty string stands for both reasons to skip, so callers test the bytes for emptiness
  // before they write a file or start a run.
  if (!reads_archives()) return {};
  return archived(format, members);
}

// The whole standard error expected of a run that ends without reports. Cases give just the
// sentence, and the helpers add what surrounds it, so a change to that frame is made in one place.
std::string refusal(const std::string& text) {
  return as_written(prieteni_test::without_report(text));
}

// What standard error holds after a good run on an archive. It opens with a line break of its own,
// and a warning or heading note about the network follows it directly, which is why tests append
// those texts to it.
std::string member_note(const std::string& member) {
  return as_written("\r\nReteaua a fost citita din fisierul \"" + member + "\" al arhivei.\r\n");
}

// A network of 5 users, and its reports with -k 2, as the model reads it.
const char kPairs[] = "1 2\n2 3\n3 1\n3 4\n4 5\n";
// The friend counts of kPairs are 2 2 3 2 1. With k = 2, users 1 to 4 have enough friends, but
// user 4 keeps one relation among them (3 4), so report b holds 1 2 3. Edge list mode is set
// because kPairs has no n, m, k in front.
std::string reports_of_pairs() {
  prieteni_test::ModelOptions options;
  options.edges = true;
  options.k = 2;
  return as_written(prieteni_test::model(kPairs, 100, options).out);
}

// Each archive holds the same five relations in another dress (weights, a Matrix Market size line,
// a CSV heading), so one expected output serves them all. The other members hold text that differs
// from the network, such as "9 9 9", and reading one of them would change the reports.
TEST(ArchiveProgram, TheNetworkOfACollectionsArchiveReadAsItsFile) {
  const prieteni_test::TempDir folder;
  // As KONECT, SuiteSparse and the Network Repository ship them.
  const std::string konect = "% sym unweighted\n% 5 5 5\n1 2 1\n2 3 1\n3 1 1\n3 4 1\n4 5 1\n";
  const std::string mtx =
      "%%MatrixMarket matrix coordinate pattern symmetric\n% a network\n5 5 5\n" +
      std::string(kPairs);
  // The compression is kept apart from the archive format because it is applied to the finished
  // archive as a whole. kPlain means that the archive is written as it was made.
  const struct {
    const char* name;
    ArchiveFormat format;
    Format compression;
    Members members;
    std::string member;
    std::string also;  // said after the member's note
  } archives[] = {
      {"konect.tar.bz2",
       ArchiveFormat::kTar,
       Format::kBzip2,
       {{"net/meta.net", "name: net\n"}, {"net/README.net", "1 2 3\n"}, {"net/out.net", konect}},
       "net/out.net",
       ""},
      {"suitesparse.tar.gz",
       ArchiveFormat::kTar,
       Format::kGzip,
       {{"net/net.mtx", mtx}},
       "net/net.mtx",
       ""},
      {"repository.zip",
       ArchiveFormat::kZip,
       Format::kPlain,
       {{"readme.html", "<p>1 2</p>\n"}, {"net.edges", kPairs}},
       "net.edges",
       ""},
      {"plain.tar",
       ArchiveFormat::kTar,
       Format::kPlain,
       {{"LICENSE.txt", "9 9 9\n"}, {"net.csv", "source,target\n1,2\n2,3\n3,1\n3,4\n4,5\n"}},
       "net.csv",
       "Linia 1 (\"source\", \"target\") a fost luata drept capul de tabel, cu "
       "numele coloanelor.\r\n"},
      {"zstd.tar.zst", ArchiveFormat::kTar, Format::kZstd, {{"net.tsv", kPairs}}, "net.tsv", ""},
  };
  // Computed once, before the loop, as neither the container nor the options may change the
  // reports.
  const std::string want = reports_of_pairs();
  for (const auto& archive : archives) {
    std::string bytes = archive_of(archive.format, archive.members);
    // GTEST_SKIP leaves the whole test at the first archive that cannot be made, while the check
    // after compression passes over one archive and goes on with the next.
    if (bytes.empty()) GTEST_SKIP() << "archives are not read or made in this build";
    if (archive.compression != Format::kPlain) bytes = compressed(bytes, archive.compression);
    if (bytes.empty()) continue;
    const std::string path = write_file(folder, archive.name, bytes);
    // One thread, three threads and two passes over the input. The reports must agree byte for
    // byte, and the member's note must appear once even where the archive is read twice.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-j", "1"}, {"-j", "3"}, {"--passes", "2"}}) {
      SCOPED_TRACE(std::string(archive.name) + " " + options[0] + " " + options[1]);
      std::vector<std::string> arguments = {"-e", "-k", "2", path};
      // The options come after the path, so these runs also rely on the command line taking
      // options behind the file name.
      arguments.insert(arguments.end(), options.begin(), options.end());
      const Finished run = run_program(arguments, "");
      EXPECT_TRUE(same_bytes(run.out, want));
      // An exact comparison: a second note, or a warning about a member passed over, would fail
      // here. Only plain.tar adds a text, for the heading line of its CSV member.
      EXPECT_EQ(run.err, member_note(archive.member) + as_written(archive.also));
      EXPECT_EQ(run.status, 0);
    }
    // Through a pipe whose first read holds less than a tar header.
    const std::string script = "f='" + path +
                               "'; { head -c 3 \"$f\"; sleep 0.2; tail -c +4 \"$f\"; } | "
                               "\"$0\" -e -k 2 -j 3";
    // The program's path is handed over apart from the script, which runs it as "$0". head sends
    // bytes 1 to 3, the sleep keeps them in a read of their own, and tail resumes at byte 4, so
    // nothing is lost or sent twice. A tar header takes 512 bytes, so the format cannot be told
    // from that first read.
    const Finished piped =
        prieteni_test::run_shell(script, prieteni_test::program_under_test().path, "/dev/null");
    // Standard error is not compared for the pipe; it is printed when the status is wrong, to show
    // what the program said.
    EXPECT_TRUE(same_bytes(piped.out, want)) << archive.name << " through a pipe";
    EXPECT_EQ(piped.status, 0) << piped.err;
  }
}

// The expected result is a run of the same program on the extracted text, so this test checks that
// the archive makes no difference, not that the reports are right.
TEST(ArchiveProgram, APlainTarOnSeveralThreadsAsItsMemberAlone) {
  const prieteni_test::TempDir folder;
  std::string text = "% sym unweighted\n";
  // The users run from 1 to 997 and from 2 to 90. As 997 and 89 are primes, a pair in the same
  // order comes back only after 88733 lines, so the 60000 lines all differ. They make about half a
  // megabyte, enough text to be worth sharing among threads.
  for (int h = 0; h < 60000; ++h) {
    text += std::to_string(h % 997 + 1) + " " + std::to_string(h % 89 + 2) + " 1\n";
  }
  // README.net comes first and holds a valid relation. Its name matches none of the network
  // patterns, so it must neither be read in place of out.net nor make the choice ambiguous.
  const std::string bytes =
      archive_of(ArchiveFormat::kTar, {{"net/README.net", "3 4\n"}, {"net/out.net", text}});
  if (bytes.empty()) GTEST_SKIP() << "archives are not read or made in this build";
  const std::string tar = write_file(folder, "net.tar", bytes);
  const Finished want = run_program({"-e", "-k", "3", write_file(folder, "out.net", text)}, "");
  // An assertion, not an expectation, because the comparisons below would mean nothing against the
  // output of a failed run.
  ASSERT_EQ(want.status, 0);
  for (const char* threads : {"1", "3"}) {
    const Finished run = run_program({"-e", "-k", "3", "-j", threads, tar}, "");
    EXPECT_TRUE(same_bytes(run.out, want.out)) << threads;
    // Whatever the program says about the text alone must follow the member's note unchanged.
    EXPECT_EQ(run.err, member_note("net/out.net") + want.err);
    EXPECT_EQ(run.status, 0);
  }
}

// The member begins with the answers n = 5, m = 5 and k = 2, so no -k is given. It is found by its
// .txt name, by the same rule as an edge list.
TEST(ArchiveProgram, BatchModeReadsAnArchivedAnswerFile) {
  const prieteni_test::TempDir folder;
  const std::string answers = "5 5 2\n1 2\n2 3\n3 1\n3 4\n4 5\n";
  const std::string bytes = archive_of(ArchiveFormat::kZip, {{"answers.txt", answers}});
  if (bytes.empty()) GTEST_SKIP() << "archives are not read or made in this build";
  const Finished run = run_program({"-b", write_file(folder, "answers.zip", bytes)}, "");
  EXPECT_TRUE(same_bytes(run.out, as_written(prieteni_test::model(answers, 100, true).out)));
  EXPECT_EQ(run.err, member_note("answers.txt"));
  EXPECT_EQ(run.status, 0);
}

// Covers the refusals first and then the --member choices that turn the same archives into good
// runs, so the files are written once and shared by both halves.
TEST(ArchiveProgram, WhatIsNotOneNetworkRefusedByName) {
  const prieteni_test::TempDir folder;
  // Two of the three names are network names, so the choice is ambiguous. two.mtx holds plain
  // pairs without a Matrix Market header, and must still give the usual reports when it is chosen
  // below.
  const Members two = {{"a/readme.html", "x\n"}, {"a/one.edges", "1 2\n"}, {"a/two.mtx", kPairs}};
  const std::string bytes = archive_of(ArchiveFormat::kTar, two);
  if (bytes.empty()) GTEST_SKIP() << "archives are not read or made in this build";
  const std::string two_path = write_file(folder, "two.tar.gz", compressed(bytes, Format::kGzip));
  // The start shared by the first two messages. The file is a gzip, yet the message calls it a
  // tar, after what was found inside.
  const std::string name = "Fisierul \"" + two_path + "\" este o arhiva tar";
  // The list names every member in archive order, the readme too, because --member may choose any
  // of them.
  const std::string files = "3 fisiere: \"a/readme.html\", \"a/one.edges\", \"a/two.mtx\"";
  Members many;
  // Ten members, two more than the message lists by name: f0.bin to f7.bin are written out and the
  // rest become "si inca 2".
  for (int i = 0; i < 10; ++i) many.push_back({"f" + std::to_string(i) + ".bin", "1 2\n"});
  const std::string many_path =
      write_file(folder, "many.zip", archive_of(ArchiveFormat::kZip, many));
  const std::string plain_path = write_file(folder, "plain.txt", kPairs);
  // As tar writes an archive of nothing: zeros, which are no text either.
  const std::string empty_path = write_file(folder, "empty.tar", std::string(10240, '\0'));
  // The path stands last in each row, and the loop relies on that to name the failing case. The
  // empty archive is 10240 zero bytes, which is 20 tar blocks of 512.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{two_path},
       refusal(name +
               " cu 2 retele: \"a/one.edges\", \"a/two.mtx\"; alegeti una cu --member NUME")},
      {{"--member", "three.mtx", two_path},
       refusal(name + " fara fisierul \"three.mtx\" (--member); are " + files)},
      {{many_path},
       refusal("Fisierul \"" + many_path +
               "\" este o arhiva zip in care niciun fisier nu are numele unei retele (out.*, "
               "*.mtx, *.edges, *.txt, *.csv, *.tsv); are 10 fisiere: \"f0.bin\", \"f1.bin\", "
               "\"f2.bin\", \"f3.bin\", \"f4.bin\", \"f5.bin\", \"f6.bin\", \"f7.bin\" si inca 2; "
               "alegeti reteaua cu --member NUME")},
      {{empty_path},
       refusal("Fisierul \"" + empty_path + "\" este o arhiva tar fara niciun fisier")},
      {{"--member", "f1.bin", plain_path},
       refusal("Fisierul \"" + plain_path +
               "\" nu este o arhiva tar sau zip, din care sa se aleaga un fisier cu --member")},
  };
  for (const auto& one : cases) {
    std::vector<std::string> arguments = {"-e", "-k", "2"};
    arguments.insert(arguments.end(), one.arguments.begin(), one.arguments.end());
    SCOPED_TRACE(arguments.back());
    const Finished run = run_program(arguments, "");
    // A refusal leaves standard output wholly empty, so a script that redirects it never gets half
    // a report.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, one.err);
    EXPECT_EQ(run.status, 1);
  }
  // --member chooses, by its file name or its path, a network or not.
  const std::string want = reports_of_pairs();
  // The bare file name and the full path reach the same member, and the note gives the full path
  // both times.
  for (const char* member : {"two.mtx", "a/two.mtx"}) {
    const Finished run = run_program({"-e", "-k", "2", "--member", member, two_path}, "");
    EXPECT_TRUE(same_bytes(run.out, want)) << member;
    EXPECT_EQ(run.err, member_note("a/two.mtx"));
    EXPECT_EQ(run.status, 0);
  }
  // A .bin name is no network name, but naming a member outright sets that rule aside. The same
  // archive was refused above without --member.
  const Finished chosen = run_program({"-e", "-k", "1", "--member", "f3.bin", many_path}, "");
  EXPECT_EQ(chosen.err, member_note("f3.bin"));
  EXPECT_EQ(chosen.status, 0);
}

// Both kinds of damage appear after much good data has been read, which shows that the reports are
// held back until the input has ended properly.
TEST(ArchiveProgram, DamageNamedWithoutAReport) {
  const prieteni_test::TempDir folder;
  std::string text;
  // A chain of 19999 relations, 1 2 up to 19999 20000, a little over 200 KB. Half of the archive
  // therefore ends well inside the member, past its header.
  for (int i = 1; i < 20000; ++i) text += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  const std::string bytes = archive_of(ArchiveFormat::kTar, {{"net.edges", text}});
  if (bytes.empty()) GTEST_SKIP() << "archives are not read or made in this build";
  // The tar cut in its member; the gzip under it cut short.
  const std::string cut = write_file(folder, "cut.tar", bytes.substr(0, bytes.size() / 2));
  const Finished cut_run = run_program({"-e", "-k", "1", cut}, "");
  EXPECT_EQ(cut_run.out, "");
  // Only the opening of the message is fixed here; the text after it is left open and printed on
  // failure.
  const std::string said = as_written("\r\nFisierul \"" + cut + "\" este o arhiva tar deteriorata");
  EXPECT_EQ(cut_run.err.substr(0, said.size()), said) << cut_run.err;
  EXPECT_EQ(cut_run.status, 1);

  // A plain return, not a skip: the checks of the cut tar have already run and their result should
  // stand.
  const std::string packed = compressed(bytes, Format::kGzip);
  if (packed.empty()) return;
  // A gzip file ends with eight bytes of checksum and length. Dropping five of them leaves the
  // compressed data whole and cuts that trailer, so the fault shows only at the very end of the
  // input. The offset in the message is the length of the shortened file.
  const std::string short_gzip =
      write_file(folder, "cut.tar.gz", packed.substr(0, packed.size() - 5));
  const Finished gzip_run = run_program({"-e", "-k", "1", short_gzip}, "");
  EXPECT_EQ(gzip_run.out, "");
  EXPECT_EQ(
      gzip_run.err,
      refusal("Fisierul \"" + short_gzip + "\", comprimat cu gzip, se termina la octetul " +
              std::to_string(packed.size() - 5) + ", inainte de sfarsitul datelor comprimate"));
  EXPECT_EQ(gzip_run.status, 1);
}

TEST(ArchiveProgram, ABuildThatReadsNoArchivesSaysHowToUnpackOne) {
  const prieteni_test::TempDir folder;
  // Made here, read by a program that cannot: the Windows build.
  const std::string tar = archived(ArchiveFormat::kTar, {{"net/out.net", kPairs}});
  const std::string zip = archived(ArchiveFormat::kZip, {{"net.edges", kPairs}});
  // Runs only where the tests can make archives and the program cannot read them, the reverse of
  // the other tests. That is why the archives come straight from archived(): archive_of() would
  // return nothing in just this case.
  if (tar.empty() || reads_archives()) GTEST_SKIP() << "the program reads archives";
  for (const auto& [name, bytes, tool] :
       {std::tuple<std::string, std::string, std::string>{"net.tar", tar, "tar -xf"},
        {"net.zip", zip, "unzip"}}) {
    const std::string path = write_file(folder, name, bytes);
    const Finished run = run_program({"-e", "-k", "2", path}, "");
    EXPECT_EQ(run.out, "");
    // substr(4) drops "net." from the file name, which leaves "tar" or "zip" for the message. The
    // suggested tool differs with the format, so it comes from the row.
    EXPECT_EQ(run.err, refusal("Fisierul \"" + path + "\" este o arhiva " + name.substr(4) +
                               ", pe care aceasta versiune a programului nu o citeste (nu gaseste "
                               "libarchive); despachetati-o intai, de exemplu cu " +
                               tool + ", si dati programului reteaua din ea"));
    EXPECT_EQ(run.status, 1);
  }
}

}  // namespace
