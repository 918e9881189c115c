// The console dialogue of prieteni: reads the network, then writes both reports.
#ifndef PRIETENI_DIALOGUE_H_
#define PRIETENI_DIALOGUE_H_

#include <istream>
#include <ostream>

namespace prieteni {

// How the answers are taken.
enum class Mode {
  // Each answer at its prompt; an answer that is refused is asked again.
  kDialogue,
  // The same answers in the same order, from a file or a pipe: no prompt,
  // and the first answer the dialogue would refuse ends the run, named by
  // its line, column and text. So does anything but white space after the
  // last relation.
  kBatch,
};

// Reads n, m, k and the m relations from `input`, then writes report a, the
// line break and report b on `output`; in the dialogue, asks for each
// answer on `output` first. What ends the run early is said on `errors`.
// Returns the exit status: 0 after a complete run whose output was all
// written; 1 when the input ended or failed before the last answer, batch
// mode refused an answer, or memory ran out (then no report and no part of
// one is written), or when `output` could not be written.
int run(std::istream& input, std::ostream& output, std::ostream& errors,
        Mode mode = Mode::kDialogue);

}  // namespace prieteni

#endif  // PRIETENI_DIALOGUE_H_
