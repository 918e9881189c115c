// The built program on compressed files: named, redirected and piped, on
// one thread and several; damage and an early end named with the file, the
// format and the offset; a format the build does not read said so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compress.h"
#include "decompressing/formats.h"
#include "model.h"
#include "program_runner.h"
#include "same_bytes.h"
#include "texts.h"

namespace {

using prieteni::Format;
using prieteni_test::as_written;
using prieteni_test::compressed;
using prieteni_test::Finished;
using prieteni_test::kFormats;
using prieteni_test::run_program;
using prieteni_test::same_bytes;
using prieteni_test::without_time;
using prieteni_test::write_file;

// Asked before the pipe check alone, which is a script of head, sleep and tail and so needs a
// POSIX shell.
bool windows() { return prieteni_test::program_under_test().windows; }

// The formats the program under test reads, as --version says.
std::string formats_read() {
  // The program is run with --version once, at the first call; later calls copy the text held
  // here, so asking for each format and thread count starts no further process.
  static const std::string kSaid = run_program({"--version"}, "").out;
  return kSaid;
}
// Takes the list between the opening words and the next full stop and puts ", " before it and ","
// after it, so that a name matches whole only: a list "x, yz" becomes ", x, yz,", where ", yz," is
// found and ", y," is not.
bool reads(Format format) {
  const std::string said = formats_read();
  const std::string start = "Citeste fisiere comprimate cu ";
  const std::size_t at = said.find(start);
  // Without that sentence no format counts as read: the first test then expects a refusal for each
  // one, and the second passes them over.
  if (at == std::string::npos) return false;
  const std::size_t end = said.find('.', at);
  const std::string names = ", " + said.substr(at + start.size(), end - at - start.size()) + ",";
  return names.find(", " + std::string(prieteni::name_of(format)) + ",") != std::string::npos;
}

// A message as the program writes it on standard error.
std::string message(const std::string& text) {
  return as_written(prieteni_test::without_report(text));
}

TEST(CompressedProgram, ReadAsThePlainFileWhateverTheWay) {
  const prieteni_test::TempDir folder;
  std::string edges = "# a network\n";
  // 39999 relations whose second user runs from 1 to 97, so a few users gather some 412 relations
  // each. None is a self pair: 96 goes with 97, and 97 with 1.
  for (int i = 1; i < 40000; ++i) {
    edges += std::to_string(i) + " " + std::to_string(i % 97 + 1) + "\n";
  }
  const struct {
    const char* name;
    std::string text;
    // The mode flag must come first: options[0] also sets the model's mode below.
    std::vector<std::string> options;
  } networks[] = {
      {"batch", "4 4 2\r\n1 2\r\n2 3\r\n3 1\r\n3 4\r\n", {"-b"}},
      {"edges", edges, {"-e", "-k", "3", "--summary"}},
  };
  for (const auto& network : networks) {
    const std::string plain = write_file(folder, "plain.txt", network.text);
    std::vector<std::string> arguments = network.options;
    arguments.push_back(plain);
    // The reference for every run on the compressed copies. ASSERT ends the test here if it fails,
    // since comparing against a failed run would prove nothing.
    const Finished want = run_program(arguments, "");
    ASSERT_EQ(want.status, 0) << want.err;
    // The plain file as the model, written apart, reads it.
    prieteni_test::ModelOptions model_options;
    model_options.batch = network.options[0] == "-b";
    model_options.edges = network.options[0] == "-e";
    // The same 3 as after -k in the table above; change both together. Batch input carries its k
    // on its first line, here the last number of "4 4 2".
    model_options.k = model_options.edges ? 3 : 0;
    EXPECT_TRUE(same_bytes(
        want.out, as_written(prieteni_test::model(network.text, 100000, model_options).out)));
    for (const Format format : kFormats) {
      const std::string packed = compressed(network.text, format);
      // No bytes to test for this format, so nothing is checked for it, not even the refusal.
      if (packed.empty()) continue;
      const std::string name = "network." + std::string(prieteni::name_of(format));
      const std::string path = write_file(folder, name, packed);
      for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(std::string(network.name) + ", " + name + ", threads " + threads);
        std::vector<std::string> named = network.options;
        named.insert(named.end(), {"-j", threads, path});
        const Finished run = run_program(named, "");
        if (!reads(format)) {
          EXPECT_EQ(run.status, 1);
          EXPECT_NE(run.err.find("este comprimat cu " + std::string(prieteni::name_of(format)) +
                                 ", pe care aceasta versiune a programului nu il citeste"),
                    std::string::npos)
              << run.err;
          // Goes on to the next thread count, so the refusal is checked for both; the redirected
          // run would have no report to compare.
          continue;
        }
        EXPECT_TRUE(same_bytes(run.out, want.out));
        // Two runs differ in the time they take, so both texts are compared with it removed.
        EXPECT_EQ(without_time(run.err), without_time(want.err));
        EXPECT_EQ(run.status, 0);
        // Standard input redirected from the file.
        prieteni_test::Streams redirected;
        // No path is among the arguments this time, so the data can come from standard input
        // alone.
        redirected.stdin_path = path;
        std::vector<std::string> options = network.options;
        options.insert(options.end(), {"-j", threads});
        const Finished from_input = run_program(options, "", redirected);
        EXPECT_TRUE(same_bytes(from_input.out, want.out));
        EXPECT_EQ(from_input.status, 0);
      }
      // head sends bytes 1 to 3 and, after a pause, tail starts at byte 4, so the two together are
      // the whole file. The path stands between single quotes in the script and must hold none
      // itself.
      if (!windows() && reads(format)) {
        // Through a pipe, whose first read may hold less than the magic.
        std::string script =
            "f='" + path + "'; { head -c 3 \"$f\"; sleep 0.2; tail -c +4 \"$f\"; } | \"$0\"";
        // Added unquoted after "$0", as in "$0" -e -k 3 --summary; an option with a blank or a
        // shell character would be split or changed.
        for (const std::string& option : network.options) script += " " + option;
        const Finished piped =
            prieteni_test::run_shell(script, prieteni_test::program_under_test().path, "/dev/null");
        EXPECT_TRUE(same_bytes(piped.out, want.out)) << name << " through a pipe";
        EXPECT_EQ(piped.status, 0) << piped.err;
      }
    }
  }
}

TEST(CompressedProgram, DamageAndAnEarlyEndNamedWithoutAReport) {
  const prieteni_test::TempDir folder;
  std::string text = "# a network\n";
  for (int i = 1; i < 20000; ++i) text += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  for (const Format format : kFormats) {
    const std::string packed = compressed(text, format);
    // A format the build does not read is refused before any damage could be found; the test above
    // checks that refusal.
    if (packed.empty() || !reads(format)) continue;
    const std::string kind(prieteni::name_of(format));
    SCOPED_TRACE(kind);
    // Five bytes short, so the offset expected below is the length of the cut file: 1000 packed
    // bytes would leave 995, and the message would name 995.
    const std::string cut = write_file(folder, "cut." + kind, packed.substr(0, packed.size() - 5));
    const Finished cut_run = run_program({"-e", "-k", "1", cut}, "");
    EXPECT_EQ(cut_run.out, "");
    EXPECT_EQ(cut_run.err, message("Fisierul \"" + cut + "\", comprimat cu " + kind +
                                   ", se termina la octetul " + std::to_string(packed.size() - 5) +
                                   ", inainte de sfarsitul datelor comprimate"));
    EXPECT_EQ(cut_run.status, 1);

    std::string changed = packed;
    // XOR with a value other than zero changes each of the eight bytes for certain, whatever it
    // was, and the length stays the same, so this is damage and not an early end.
    for (std::size_t i = packed.size() / 2; i < packed.size() / 2 + 8; ++i) changed[i] ^= 0x33;
    prieteni_test::Streams from_file;
    from_file.stdin_path = write_file(folder, "damaged." + kind, changed);
    const Finished damaged = run_program({"-e", "-k", "1"}, "", from_file);
    EXPECT_EQ(damaged.out, "");
    // Named where it was found: bytes that cannot be decoded, or the check
    // after them.
    const std::string said =
        "\r\nIntrarea standard, comprimata cu " + kind + ", este deteriorata: ";
    // Only the beginning is compared, as the rest depends on where the decoder notices. A shorter
    // message makes substr return less, which fails the comparison without throwing.
    EXPECT_EQ(damaged.err.substr(0, as_written(said).size()), as_written(said)) << damaged.err;
    EXPECT_EQ(damaged.status, 1);
  }
}

}  // namespace
