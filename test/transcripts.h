// Test helper: whole dialogues, input in and every byte out, grouped by kind
// of input. The same tables check the dialogue in-process and the built
// program, on Linux and on Windows.
#ifndef PRIETENI_TEST_TRANSCRIPTS_H_
#define PRIETENI_TEST_TRANSCRIPTS_H_

#include <string>
#include <vector>

namespace prieteni_test {

// One run: what is typed, and what the program must write and return.
struct Transcript {
  std::string name;
  std::string input;
  std::string out;
  std::string err;  // empty after a complete dialogue
  int status = 0;
  // Answers follow the last one: the dialogue ignores them, batch mode
  // refuses them.
  bool more_after_the_last_answer = false;
  // The reports alone, after the dialogue's last prompt: all that batch
  // mode writes for the same input. Empty when there is no report.
  std::string reports;
  // What batch mode writes on standard error for the same input: the
  // dialogue's message, or where the input ended; after the reports, the
  // relations it counted for one end alone.
  std::string batch_err;
};

// A kind of input and its runs.
struct TranscriptGroup {
  std::string kind;
  std::vector<Transcript> runs;
};

// Every group: complete dialogues, self pairs, refused tokens, separators,
// end of input, input after the last answer.
const std::vector<TranscriptGroup>& transcript_groups();

// The runs of transcript_groups() that batch mode takes as the dialogue
// does, those without a refused answer or anything after the last, with
// what batch mode writes: the reports alone, or nothing when the input ends
// early.
std::vector<Transcript> batch_transcripts();

// Inputs that batch mode refuses, each with the line, column, token and
// answer it names.
const std::vector<Transcript>& batch_refusals();

// The input and the output of the typical session of the README: 4 users,
// 4 relations, k = 2, relations (1, 2), (2, 3), (3, 1), (3, 4), spelled out
// in full.
extern const char* const kTypicalInput;
extern const char* const kTypicalOutput;

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_TRANSCRIPTS_H_
