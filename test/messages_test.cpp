// What standard error says of a run that does not complete: each ending's
// message, and the one that takes no memory, where there is none for its
// details.
#include "run/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "reading/ending.h"
#include "runner.h"

namespace {

using prieteni::Ending;
using Kind = prieteni::Ending::Kind;

// The expected texts are written out here and not taken from the program, so a change of wording
// there fails these tests until it is repeated here. Both the short messages and the full ones
// that have nothing to add are compared with them.
constexpr const char* kEnded =
    "Intrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.";
constexpr const char* kFailed =
    "Intrarea standard nu a putut fi citita; nu se scrie niciun raport.";
constexpr const char* kRefused = "Intrarea nu poate fi citita ca retea; nu se scrie niciun raport.";
// Unlike the other four, this one does not end by saying that no report is written.
constexpr const char* kOutput = "Iesirea standard nu a putut fi scrisa.";
constexpr const char* kMemory =
    "Memoria nu ajunge pentru aceasta retea; nu se scrie niciun raport.";

// Ten kinds map to five texts, so kinds that the full messages tell apart read the same here:
// kChanged gives kFailed, though its full message says the file changed between two readings.
TEST(Messages, EachEndingHasAShortMessageOfItsKind) {
  // What a run that cannot have the memory to word its details says: a
  // refusal of any kind is one, a changed or damaged input one that could
  // not be read.
  const struct {
    Kind kind;
    const char* said;
  } cases[] = {
      {Kind::kInputEnded, kEnded},     {Kind::kInputFailed, kFailed},
      {Kind::kDamaged, kFailed},       {Kind::kChanged, kFailed},
      {Kind::kRefused, kRefused},      {Kind::kNotDecoded, kRefused},
      {Kind::kNotReadTwice, kRefused}, {Kind::kTooManyFriends, kRefused},
      {Kind::kOutputFailed, kOutput},  {Kind::kOutOfMemory, kMemory},
  };
  for (const auto& c : cases) {
    // The trace shows the number of the kind in its enum, not its row in the table above.
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(prieteni::short_message(c.kind), c.said);
  }
}

// Each full message joins the input's name, its compression format, the byte offset and the
// ending. An empty name stands for standard input, which also changes the Romanian agreement:
// "comprimat" and "deteriorat" for a file, "comprimata" and "deteriorata" for standard input.
TEST(Messages, CompressedInputNamedByWhatIsWrongAndWhere) {
  using Damage = prieteni::Damage;
  const prieteni::Findings found;
  const prieteni::Options batch = prieteni_test::in_mode(prieteni::Mode::kBatch);
  // Format, findings and options stay fixed, so only the kind of damage, the offset and the name
  // can change the text.
  const auto said = [&](Damage::Kind kind, std::int64_t offset, const char* name) {
    return prieteni::message(Ending::damaged(Damage{kind, prieteni::Format::kGzip, offset}), found,
                             batch, name);
  };
  // A std::string, since two literals cannot be added with +. The adjacent literals below are
  // joined first, then this is appended.
  const std::string no_report = "; nu se scrie niciun raport.";
  EXPECT_EQ(said(Damage::Kind::kCutShort, 40, "f.gz"),
            "Fisierul \"f.gz\", comprimat cu gzip, se termina la octetul 40, inainte de "
            "sfarsitul datelor comprimate" +
                no_report);
  EXPECT_EQ(said(Damage::Kind::kDamaged, 28, ""),
            "Intrarea standard, comprimata cu gzip, este deteriorata: octetii de la 28 nu pot fi "
            "decomprimati" +
                no_report);
  EXPECT_EQ(said(Damage::Kind::kTrailingData, 34, "f.gz"),
            "Fisierul \"f.gz\", comprimat cu gzip, are dupa sfarsitul datelor comprimate, de la "
            "octetul 34, octeti care nu sunt comprimati cu gzip" +
                no_report);
  // The offsets fit a gzip trailer: a CRC of four bytes at 26, then the length in four bytes at
  // 30, so 34, used above for trailing data, is the first byte after it.
  EXPECT_EQ(said(Damage::Kind::kChecksumDiffers, 26, "f.gz"),
            "Fisierul \"f.gz\", comprimat cu gzip, este deteriorat: suma de control CRC de la "
            "octetul 26 nu este cea a datelor decomprimate" +
                no_report);
  EXPECT_EQ(said(Damage::Kind::kLengthDiffers, 30, ""),
            "Intrarea standard, comprimata cu gzip, este deteriorata: lungimea de la octetul 30 "
            "nu este cea a datelor decomprimate" +
                no_report);
}

// Ending::of is given a kind alone. A file name changes the text for kInputFailed, but not for
// kOutputFailed, which concerns the output.
TEST(Messages, AnEndingWithoutDetailsSaysItsShortMessage) {
  const prieteni::Findings found;
  const prieteni::Options dialogue;
  const prieteni::Options batch = prieteni_test::in_mode(prieteni::Mode::kBatch);
  EXPECT_EQ(prieteni::message(Ending::of(Kind::kOutputFailed), found, batch, "f.txt"), kOutput);
  EXPECT_EQ(prieteni::message(Ending::of(Kind::kOutOfMemory), found, batch, ""), kMemory);
  // The dialogue's input ended; standard input failed.
  EXPECT_EQ(prieteni::message(Ending::of(Kind::kInputEnded), found, dialogue, ""), kEnded);
  EXPECT_EQ(prieteni::message(Ending::of(Kind::kInputFailed), found, batch, ""), kFailed);
  // A file named: its name; one read twice that changed.
  EXPECT_EQ(prieteni::message(Ending::of(Kind::kInputFailed), found, batch, "f.txt"),
            "Fisierul \"f.txt\" nu a putut fi citit; nu se scrie niciun raport.");
  EXPECT_EQ(prieteni::message(Ending::of(Kind::kChanged), found, batch, "f.txt"),
            "Fisierul \"f.txt\" s-a schimbat intre cele doua citiri; nu se scrie niciun raport.");
  // The limit named is the largest signed 32-bit value. The sentence starts with the user, 7, and
  // does not name the input; the short message for this kind is only kRefused.
  EXPECT_EQ(prieteni::message(Ending::too_many_friends(7), found, batch, ""),
            "Utilizatorul 7 are mai mult de 2147483647 de prieteni, cat poate numara programul; "
            "nu se scrie niciun raport.");
}

}  // namespace
