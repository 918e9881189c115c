// Test helper: whole dialogues, grouped by kind of input.
#include "transcripts.h"

#include "texts.h"
#include "writing/output.h"

namespace prieteni_test {

// Builds tables of expected runs that state, byte for byte, what an input must make the program
// write and return. Small builders fill a Transcript for each way a run can end, and two larger
// functions list the cases, joining the prompts and messages of texts.h in the order the dialogue
// asks them. The batch-mode runs are derived from the dialogue's own table, by swapping in the
// outputs stored beside each case, while inputs that batch mode refuses have a separate table.
// Both tables are built on first use and shared by reference afterwards.
const char* const kTypicalInput = "4\n4\n2\n1\n2\n2\n3\n3\n1\n3\n4\n";
// With k = 2 the friend counts are 2 2 3 1. Relations (1, 2), (2, 3) and (3, 1) join users who
// both have at least 2 friends, so users 1, 2 and 3 have two such relations each and make report
// b; user 4 has one friend and does not. The text is a literal, so it does not follow a change to
// the prompts in texts.h.
const char* const kTypicalOutput =
    "Numar de utilizatori=Numar de relatii de prietenie=Numar minim de prieteni="
    "1 Cuplu de prieteni, primul=1 Cuplu de prieteni, al doilea="
    "2 Cuplu de prieteni, primul=2 Cuplu de prieteni, al doilea="
    "3 Cuplu de prieteni, primul=3 Cuplu de prieteni, al doilea="
    "4 Cuplu de prieteni, primul=4 Cuplu de prieteni, al doilea="
    "a) 2 2 3 1 \r\nb) 1 2 3 ";

namespace {

// A run to the end of the dialogue: its prompts and messages, then both
// reports; nothing on standard error.
Transcript complete(std::string name, std::string input, const std::string& dialogue,
                    const std::string& reports) {
  // The values go by position, in the order of Transcript's fields, so a field added or moved
  // there shifts what each one means here and in the builders below. The reports are stored twice:
  // at the end of the dialogue's output, and alone for batch mode.
  return {std::move(name), std::move(input), dialogue + reports, "", 0, false, reports, ""};
}

// `run`, after which batch mode warns `batch_err`.
Transcript warned(Transcript run, std::string batch_err) {
  // Only the batch text changes: the dialogue takes the same input with nothing on standard error,
  // so `err` stays empty and the status stays 0.
  run.batch_err = std::move(batch_err);
  return run;
}

// A run whose input ends before the dialogue does: no report, status 1.
// Batch mode says where, once it knows the relations announced
// (`batch_err`), as the dialogue does before.
Transcript ended(std::string name, std::string input, std::string out,
                 std::string batch_err = kInputEnded) {
  // The dialogue's own message is the same wherever the input ends; only the batch text varies.
  // Its default serves the runs that end before n, m and k are all read, and also those with a
  // refused answer, where it is not used because batch_transcripts() leaves them out.
  return {std::move(name),     std::move(input), std::move(out), kInputEnded, 1, false, "",
          std::move(batch_err)};
}

// `run`, marked as one with answers after the last.
Transcript more_after(Transcript run) {
  // Without this mark batch_transcripts() would expect reports for an input that batch mode
  // refuses, since nothing in the dialogue's output shows that answers were left over.
  run.more_after_the_last_answer = true;
  return run;
}

// A batch run refused: nothing on standard output, `err` on standard error.
Transcript refused(std::string name, std::string input, std::string err) {
  return {std::move(name), std::move(input), "", std::move(err), 1, false, "", ""};
}

// `count` entries "0 " of a number list.
std::string zeros(int count) {
  std::string list;
  // Each entry takes two bytes. In the long report, "1 " for user 1 and kLastUser - 2 entries from
  // here come to kBufferSize bytes when that size is even, so the last user's count falls just
  // past a full buffer.
  for (int i = 0; i < count; ++i) list += "0 ";
  return list;
}

// The last user of a report a longer than the output buffer: the entries
// "0 " of the users before him fill it once over.
constexpr int kLastUser = static_cast<int>(prieteni::Output::kBufferSize / 2) + 1;

std::vector<TranscriptGroup> make_groups() {
  // Gives the prompts for both users of one relation; the cases where a single user is asked for
  // again use first_user_prompt() or second_user_prompt() instead.
  const auto& pair = relation_prompts;
  std::vector<TranscriptGroup> groups;
  // An end outside 1..n still gives the other user a friend for report a, but that relation does
  // not help him into report b. In the case with user 1000, user 3 has one friend and k is 1, yet
  // b lists only 1 and 2. With k = 0 all the users are listed, and with m = -5 no relation is
  // asked for.
  groups.push_back(
      {"complete dialogues, the same bytes on every platform",
       {complete("typical session", kTypicalInput, kHead + pair(1) + pair(2) + pair(3) + pair(4),
                 "a) 2 2 3 1 \r\nb) 1 2 3 "),
        complete("no relations", "3 0 1\n", kHead, "a) 0 0 0 \r\nb) NU"),
        complete("negative number of relations", "2 -5 0\n", kHead, "a) 0 0 \r\nb) 1 2 "),
        complete("no users", "0 0 0\n", kHead, "a) \r\nb) NU"),
        warned(
            complete("negative number of users still asks the relations", "-3 1 1\n1 2\n",
                     kHead + pair(1), "a) \r\nb) NU"),
            "\r\nAtentie: 1 relatie are un utilizator care nu este printre utilizatorii unei "
            "retele fara utilizatori; ea se numara doar pentru celalalt utilizator; linia 2.\r\n"),
        complete("all answers on one line, no final line break", "3 1 0 1 2", kHead + pair(1),
                 "a) 1 1 0 \r\nb) 1 2 3 "),
        warned(complete("user numbers 0, negative and above 100 are taken without a word",
                        "3 4 1\n0 1\n-5 2\n1000 3\n1 2\n",
                        kHead + pair(1) + pair(2) + pair(3) + pair(4), "a) 2 2 1 \r\nb) 1 2 "),
               "\r\nAtentie: 3 relatii au un utilizator care nu este printre utilizatorii de la 1 "
               "la 3; ele se numara doar pentru celalalt utilizator; prima la linia 2. "
               "Utilizatorii numerotati de la 0 se numara cu --first-user 0.\r\n"),
        warned(complete("32-bit limits as user numbers", "2 2 1\n-2147483648 1\n2147483647 2\n",
                        kHead + pair(1) + pair(2), "a) 1 1 \r\nb) NU"),
               "\r\nAtentie: 2 relatii au un utilizator care nu este printre utilizatorii de la 1 "
               "la 2; ele se numara doar pentru celalalt utilizator; prima la linia 2.\r\n"),
        complete("ordinals past 9 and 10",
                 "12 11 1\n1 2\n2 3\n3 4\n4 5\n5 6\n6 7\n7 8\n8 9\n"
                 "9 10\n10 11\n11 12\n",
                 kHead + pair(1) + pair(2) + pair(3) + pair(4) + pair(5) + pair(6) + pair(7) +
                     pair(8) + pair(9) + pair(10) + pair(11),
                 "a) 1 2 2 2 2 2 2 2 2 2 2 1 \r\nb) 1 2 3 4 5 6 7 8 9 10 11 12 "),
        complete(
            "report a longer than the output buffer, a count in its last bytes",
            std::to_string(kLastUser) + " 1 1 1 " + std::to_string(kLastUser), kHead + pair(1),
            "a) 1 " + zeros(kLastUser - 2) + "1 \r\nb) 1 " + std::to_string(kLastUser) + " ")}});
  // A self pair drops both answers and asks for the same relation again, so its number does not
  // advance: two refusals in a row prompt for relation 2 three times. The pair 9 9 with n = 2
  // shows that the check applies to users outside the network too.
  groups.push_back({"a user paired with himself",
                    {complete("one refusal", "2 1 1\n1 1\n1 2\n",
                              kHead + pair(1) + kSelfPair + pair(1), "a) 1 1 \r\nb) 1 2 "),
                     complete("two refusals in a row", "3 2 1\n1 2\n3 3\n2 2\n2 3\n",
                              kHead + pair(1) + pair(2) + kSelfPair + pair(2) + kSelfPair + pair(2),
                              "a) 1 2 1 \r\nb) 1 2 3 "),
                     complete("a refused pair of unknown users", "2 1 1\n9 9\n2 1\n",
                              kHead + pair(1) + kSelfPair + pair(1), "a) 1 1 \r\nb) 1 2 ")}});
  // A refused token repeats only its own question and keeps the answers before it. In the last
  // case "q" repeats the first user, "1.5" only the second, and the pair 1 1 then asks for both
  // again. The NUL case needs its explicit length of 3, since a string built from the literal
  // alone would stop at the NUL.
  groups.push_back(
      {"answers that are not numbers",
       {complete("refused as the number of users", "12abc\n0 0 0\n", kUsers + kRefused + kHead,
                 "a) \r\nb) NU"),
        complete("a NUL byte inside a token", std::string("1\0002", 3) + " 2 1 1 1 2\n",
                 kUsers + kRefused + kHead + pair(1), "a) 1 1 \r\nb) 1 2 "),
        complete("a byte 0xff first in the input", "\377\n3 1 1\n1 2\n",
                 kUsers + kRefused + kHead + pair(1), "a) 1 1 0 \r\nb) 1 2 "),
        complete("refused at the second user of a pair", "2 1 1\n1 x 2\n",
                 kHead + pair(1) + kRefused + second_user_prompt(1), "a) 1 1 \r\nb) 1 2 "),
        complete("refused twice, then a self pair", "2 1 1\nq 1 1.5 1 1 2\n",
                 kHead + first_user_prompt(1) + kRefused + pair(1) + kRefused +
                     second_user_prompt(1) + kSelfPair + pair(1),
                 "a) 1 1 \r\nb) 1 2 ")}});
  groups.push_back({"separators and number forms",
                    {complete("leading zeros, plus sign, minus zero", "003 +0 -0\n", kHead,
                              "a) 0 0 0 \r\nb) 1 2 3 "),
                     complete("tab, vertical tab, form feed, lone carriage return", "2\t1\v1\f1\r2",
                              kHead + pair(1), "a) 1 1 \r\nb) 1 2 "),
                     complete("CR LF line ends", "2\r\n1\r\n1\r\n1\r\n2\r\n", kHead + pair(1),
                              "a) 1 1 \r\nb) 1 2 ")}});
  groups.push_back(
      {"end of input before the dialogue is complete",
       {ended("no input at all", "", kUsers), ended("only blanks", " \n\t\n", kUsers),
        ended("after n", "4\n", kUsers + kRelations), ended("after m", "4 4\n", kHead),
        ended("after k", "4 4 2\n", kHead + first_user_prompt(1),
              "\r\nIntrarea s-a incheiat la linia 1, dupa 0 din 4 relatii anuntate; nu se scrie "
              "niciun raport.\r\n"),
        ended("inside a pair", "4 4 2\n1\n", kHead + pair(1),
              batch_ended(2, 0, "4 relatii anuntate")),
        ended("before the last pair", "4 4 2\n1 2\n2 3\n3 1\n",
              kHead + pair(1) + pair(2) + pair(3) + first_user_prompt(4),
              batch_ended(4, 3, "4 relatii anuntate")),
        ended("after a refused self pair", "2 1 1\n1 1\n",
              kHead + pair(1) + kSelfPair + first_user_prompt(1)),
        ended("after a refused token", "abc", kUsers + kRefused + kUsers),
        ended("a huge m", "5 2147483647 1\n1 2\n", kHead + pair(1) + first_user_prompt(2),
              batch_ended(2, 1, "2147483647 de relatii anuntate")),
        ended("a last line without a line feed", "3 2 1\n1 2\n2", kHead + pair(1) + pair(2),
              batch_ended(3, 1, "2 relatii anuntate")),
        ended("one relation announced, blank lines after", "3 1 1\n\n\n",
              kHead + first_user_prompt(1), batch_ended(3, 0, "1 relatie anuntata"))}});
  groups.push_back({"input after the last answer",
                    {more_after(complete("extra answers are ignored", "2 1 1 1 2 junk 7 7\n",
                                         kHead + pair(1), "a) 1 1 \r\nb) 1 2 "))}});
  return groups;
}

std::vector<Transcript> make_batch_refusals() {
  // Relations 1 to 10 on lines 2 to 11, relation 11 on line 12.
  std::string ten = "12 11 1\n";
  // Relation u pairs u with u + 1, so none is a self pair and batch mode gets past all ten before
  // it meets what a case appends.
  for (int u = 1; u <= 10; ++u) ten += std::to_string(u) + " " + std::to_string(u + 1) + "\n";
  // Serves two kinds of refusal: as the answer that could not be read, and as the last answer,
  // after which more input was found.
  const std::string relation_11 = "al doilea utilizator al relatiei 11";
  return {
      refused("the number of users", "12abc\n0 0 0\n",
              batch_not_a_number(1, 1, "\"12abc\"", "numarul de utilizatori")),
      refused("the number of relations, after blanks on the next line", "4\n  4.0 2\n",
              batch_not_a_number(2, 3, "\"4.0\"", "numarul de relatii de prietenie")),
      refused("the minimum, outside the 32-bit range", "4 4 2147483648\n",
              batch_not_a_number(1, 5, "\"2147483648\"", "numarul minim de prieteni")),
      refused("the first user of relation 11", ten + "x 12\n",
              batch_not_a_number(12, 1, "\"x\"", "primul utilizator al relatiei 11")),
      refused("the second user of relation 11", ten + "3 12abc\n",
              batch_not_a_number(12, 3, "\"12abc\"", relation_11)),
      refused("CR LF line ends: the carriage return is no column of the token",
              "2\r\n1\r\n1\r\n1\r\n-\r\n",
              batch_not_a_number(5, 1, "\"-\"", "al doilea utilizator al relatiei 1")),
      refused("line ends of a carriage return alone, and CR LF after them", "2 1\r1\r\r1\r\n  x\n",
              batch_not_a_number(5, 3, "\"x\"", "al doilea utilizator al relatiei 1")),
      refused("bytes that are not printable ASCII, quote and backslash escaped",
              "2 1 1\n1 \t a\001\377\"\\\x7f\n",
              batch_not_a_number(2, 5, "\"a\\x01\\xff\\\"\\\\\\x7f\"",
                                 "al doilea utilizator al relatiei 1")),
      refused("a NUL byte", std::string("2 1 1\n1\0002\n", 10),
              batch_not_a_number(2, 1, "\"1\\x002\"", "primul utilizator al relatiei 1")),
      refused("a long token, cut", "3 1 1\n1 " + std::string(40, '9') + "\n",
              batch_not_a_number(2, 3, "\"" + std::string(32, '9') + "\"...",
                                 "al doilea utilizator al relatiei 1")),
      refused("a user paired with himself, as spelled", "4 2 1\n1 2\n7 007\n",
              batch_self_pair(3, 3, "\"007\"", "al doilea utilizator al relatiei 2")),
      refused("a self pair over two lines", "2 1 1\n1\n+1\n",
              batch_self_pair(3, 1, "\"+1\"", "al doilea utilizator al relatiei 1")),
      refused("one relation more than announced", "3 1 1\n1 2\n2 3\n",
              batch_more_input(3, 1, "\"2\"", "al doilea utilizator al relatiei 1", 1)),
      refused("anything after the last relation", ten + "11 12\n\n   # the end\n",
              batch_more_input(14, 4, "\"#\"", relation_11, 11)),
      refused("input after k when no relation is announced", "3 -2 1\n\n5",
              batch_more_input(3, 1, "\"5\"", "numarul minim de prieteni", -2)),
      refused("input after k when m is 0", "3 0 1\n5\n",
              batch_more_input(2, 1, "\"5\"", "numarul minim de prieteni", 0)),
      refused("a token of exactly 32 bytes, shown whole", "3 1 1\n1 " + std::string(32, '9') + "\n",
              batch_not_a_number(2, 3, "\"" + std::string(32, '9') + "\"",
                                 "al doilea utilizator al relatiei 1")),
      refused("a token of 33 bytes, cut", "3 1 1\n1 " + std::string(33, '9') + "\n",
              batch_not_a_number(2, 3, "\"" + std::string(32, '9') + "\"...",
                                 "al doilea utilizator al relatiei 1")),
  };
}

}  // namespace

const std::vector<TranscriptGroup>& transcript_groups() {
  // Built on the first call and kept until the program ends, so callers may hold references to the
  // groups and their runs.
  static const std::vector<TranscriptGroup> groups = make_groups();
  return groups;
}

std::vector<Transcript> batch_transcripts() {
  std::vector<Transcript> runs;
  for (const auto& group : transcript_groups()) {
    for (const Transcript& t : group.runs) {
      // Found by searching the expected output for the two refusal messages, so a new case with a
      // refused answer is left out without being marked. Batch mode does not ask again: it stops
      // at such an answer.
      const bool refusal =
          t.out.find(kRefused) != std::string::npos || t.out.find(kSelfPair) != std::string::npos;
      if (refusal || t.more_after_the_last_answer) continue;
      Transcript batch = t;
      // The list returned is flat, so the group's kind goes into the name to keep a failing run
      // identifiable.
      batch.name = group.kind + ": " + t.name;
      // Batch mode writes no prompts. For a run that ended early `reports` is empty, so nothing is
      // expected on standard output, while the status of 1 is kept from the copy.
      batch.out = t.reports;
      // Replaces the dialogue's message: empty for a plain complete run, a warning for one made by
      // warned(), and for an early end the text that says where the input stopped, if that is
      // known.
      batch.err = t.batch_err;
      runs.push_back(batch);
    }
  }
  return runs;
}

const std::vector<Transcript>& batch_refusals() {
  static const std::vector<Transcript> runs = make_batch_refusals();
  return runs;
}

}  // namespace prieteni_test
