// The dialogue and batch mode: n, m, k, then the m relations.
#ifndef PRIETENI_READING_DIALOGUE_AND_BATCH_H_
#define PRIETENI_READING_DIALOGUE_AND_BATCH_H_

#include "counting/destination.h"
#include "reading/options.h"
#include "reading/reading.h"
#include "reading/token_reader.h"
#include "writing/output.h"

namespace prieteni {

// Reads n, m, k, then the m relations, from `reader` in the dialogue or in
// batch mode, as `options` say: in the dialogue each answer after its
// prompt on `prompts`, a refused one asked again; in batch mode no prompt
// (`prompts` may be nullptr), and the first answer the dialogue would
// refuse, or anything after the last, is the refusal. The relations go to
// `relations`, unless they are stored as grouped ends and not counted as
// read: then into the network itself.
// REQUIRES: prompts != nullptr in the dialogue.
Reading read_answers(TokenReader& reader, Output* prompts, const Options& options,
                     Destination& relations);

}  // namespace prieteni

#endif  // PRIETENI_READING_DIALOGUE_AND_BATCH_H_
