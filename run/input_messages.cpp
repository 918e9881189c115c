// Why an input is not read as a network's text: a file that cannot be
// read, a compression this build does not decode or damage in one, an
// archive whose network is not read, a file that cannot be read twice or
// changed between two readings.
#include "run/input_messages.h"

#include "run/wording.h"
#include "writing/output.h"

namespace prieteni {

namespace {

// The input as a message names it: "Fisierul \"retea.txt.gz\"", or
// "Intrarea standard", and the ending of the words that agree with it.
struct Named {
  std::string name;
  // Romanian adjectives agree in gender: "fisierul" is masculine and "intrarea" feminine, so
  // "comprimat" plus this ending gives "comprimata" for standard input. A view is enough, as both
  // values are string literals and outlive the struct.
  std::string_view ending;  // "" for a file, "a" for the input
};
Named input_named(std::string_view name) {
  if (name.empty()) return {"Intrarea standard", "a"};
  return {"Fisierul " + quoted_whole(name), ""};
}

// The files an archive holds, or the first of them: "a", "b" si inca 3.
std::string members_listed(const ArchiveTrouble& trouble) {
  std::string listed;
  for (const std::string& member : trouble.members) {
    if (!listed.empty()) listed += ", ";
    listed += quoted_whole(member);
  }
  // Of 5 files with 3 in `members`, 5 - 3 = 2 gives " si inca 2". The size is made signed before
  // the subtraction, so a count below the size gives a negative number that adds nothing, not a
  // huge one.
  const std::int64_t more =
      trouble.member_count - static_cast<std::int64_t>(trouble.members.size());
  if (more > 0) listed += " si inca " + std::to_string(more);
  return listed;
}

}  // namespace

// Names the file without input_named(), since this text is for files alone: message() calls it
// only when the name is not empty, and standard input gets the short message.
std::string file_not_read(std::string_view name) {
  return "Fisierul " + quoted_whole(name) + " nu a putut fi citit" + std::string(kNoReport);
}

std::string not_decoded(std::string_view name, Format format) {
  const Named input = input_named(name);
  // The format's name doubles as the command the message recommends, `tool -dc`, so a format whose
  // name is not also a command with those options would make the advice wrong.
  const std::string tool(name_of(format));
  std::string said = input.name + " este comprimat" + std::string(input.ending) + " cu " + tool +
                     ", pe care aceasta versiune a programului nu il citeste";
  const std::string_view decoded = formats_decoded();
  if (!decoded.empty()) said += " (citeste " + std::string(decoded) + ")";
  // The pronoun agrees with the input as well: "decomprimati-l" for a file, "decomprimati-o" for
  // standard input.
  return said + "; decomprimati-" + (input.ending.empty() ? "l" : "o") + " intai, de exemplu cu " +
         tool + " -dc, si dati programului rezultatul" + std::string(kNoReport);
}

std::string not_read_twice(std::string_view name) {
  const Named input = input_named(name);
  return input.name + " nu este un fisier obisnuit, care se poate citi de doua ori" +
         R"( ("--passes 2"); dati programului un fisier, sau "--passes 1")" +
         std::string(kNoReport);
}

std::string changed_between_readings(std::string_view name) {
  const Named input = input_named(name);
  return input.name + " s-a schimbat intre cele doua citiri" + std::string(kNoReport);
}

std::string damaged(std::string_view name, const Damage& damage) {
  const Named input = input_named(name);
  // No punctuation closes this opening, because the kinds go on differently; each case below
  // brings its own comma.
  std::string said = input.name + ", comprimat" + std::string(input.ending) + " cu " +
                     std::string(name_of(damage.format));
  const std::string at = std::to_string(damage.offset);
  // Shared by the three kinds that call the data damaged. Data cut short or followed by other
  // bytes is described without that word.
  const std::string damaged_at = ", este deteriorat" + std::string(input.ending) + ": ";
  switch (damage.kind) {
    case Damage::Kind::kCutShort:
      said += ", se termina la octetul " + at + ", inainte de sfarsitul datelor comprimate";
      break;
    case Damage::Kind::kDamaged:
      said += damaged_at + "octetii de la " + at + " nu pot fi decomprimati";
      break;
    case Damage::Kind::kTrailingData:
      said += ", are dupa sfarsitul datelor comprimate, de la octetul " + at +
              ", octeti care nu sunt comprimati cu " + std::string(name_of(damage.format));
      break;
    case Damage::Kind::kChecksumDiffers:
      said += damaged_at + "suma de control CRC de la octetul " + at +
              " nu este cea a datelor decomprimate";
      break;
    case Damage::Kind::kLengthDiffers:
      said += damaged_at + "lungimea de la octetul " + at + " nu este cea a datelor decomprimate";
      break;
  }
  return said + std::string(kNoReport);
}

std::string archive_not_read(std::string_view name, const ArchiveTrouble& trouble,
                             std::string_view member) {
  using Trouble = ArchiveTrouble::Kind;
  const Named input = input_named(name);
  const std::string format(name_of(trouble.format));
  // Answered before the rest, since the opening below says that the input is an archive of some
  // format, which is false here.
  if (trouble.kind == Trouble::kNotAnArchive) {
    return input.name + " nu este o arhiva tar sau zip, din care sa se aleaga un fisier cu " +
           "--member" + std::string(kNoReport);
  }
  std::string said = input.name + " este o arhiva " + format;
  switch (trouble.kind) {
    case Trouble::kNoLibrary:
      said += ", pe care aceasta versiune a programului nu o citeste (nu gaseste libarchive); " +
              std::string("despachetati-o intai, de exemplu cu ") +
              (trouble.format == ArchiveFormat::kZip ? "unzip" : "tar -xf") +
              ", si dati programului reteaua din ea";
      break;
    case Trouble::kNoNetwork:
      // Without this case an empty archive would be said to hold 0 files, followed by a colon and
      // an empty list.
      if (trouble.member_count == 0) {
        said += " fara niciun fisier";
        break;
      }
      said += " in care niciun fisier nu are numele unei retele (out.*, *.mtx, *.edges, *.txt, " +
              std::string("*.csv, *.tsv); are ") +
              with_count(trouble.member_count, "fisier", "fisiere") + ": " +
              members_listed(trouble) + "; alegeti reteaua cu --member NUME";
      break;
    // Here member_count is worded as a number of networks; for kNoNetwork and kNotFound it is a
    // number of files, so it has to be read together with the kind.
    case Trouble::kSeveral:
      said += " cu " + with_count(trouble.member_count, "retea", "retele") + ": " +
              members_listed(trouble) + "; alegeti una cu --member NUME";
      break;
    case Trouble::kNotFound:
      said += " fara fisierul " + quoted_whole(member) + " (--member); are " +
              with_count(trouble.member_count, "fisier", "fisiere") + ": " +
              members_listed(trouble);
      break;
    case Trouble::kDamaged:
      said += " deteriorata";
      if (!trouble.what.empty()) said += " (libarchive: " + trouble.what + ")";
      break;
    // Returned above, so not reached; listed so that the switch, which has no default, names this
    // kind too.
    case Trouble::kNotAnArchive:
      break;
  }
  return said + std::string(kNoReport);
}

}  // namespace prieteni
