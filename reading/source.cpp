// Where a run reads its network from.
#include "reading/source.h"

#include "reading/dialogue_and_batch.h"
#include "reading/edge_list.h"

namespace prieteni {

Source::Source(const Input& input, Format format, Output* prompts, ReadMeter* meter)
    : input_(input), format_(format), prompts_(prompts), meter_(meter) {
  open();
}

Reading Source::read(const Options& options, Destination& relations) {
  if (options.mode == Mode::kEdges) return read_edge_list(*reader_, options, relations, meter_);
  return read_answers(*reader_, prompts_, options, relations);
}

bool Source::reopen() {
  reader_.reset();
  decoded_.reset();
  if (!input_.buffer->rewind()) return false;
  open();
  return true;
}

void Source::open() {
  if (format_ != Format::kPlain) {
    decoded_.emplace(*input_.buffer, format_, decoder_for(format_));
    reader_.emplace(*decoded_, prompts_);
  } else if (input_.buffer != nullptr) {
    // The program's own input buffers are read where they hold each block.
    reader_.emplace(*input_.buffer, prompts_);
  } else {
    reader_.emplace(input_.stream, prompts_);
  }
  if (meter_ != nullptr) reader_->report_to(*meter_, true);
}

}  // namespace prieteni
