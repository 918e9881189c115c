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
  archive_.reset();
  decoded_.reset();
  if (!input_.buffer->rewind()) return false;
  open();
  return true;
}

void Source::look_inside(std::string member) {
  inside_ = std::move(member);
  reader_.reset();
  open();
}

void Source::open() {
  BlockInput* blocks = input_.buffer;
  if (format_ != Format::kPlain) {
    // Kept by look_inside(), which may follow a decoding under way.
    if (!decoded_) decoded_.emplace(*input_.buffer, format_, decoder_for(format_));
    blocks = &*decoded_;
  }
  if (inside_ && blocks != nullptr) {
    const ArchiveFormat format = archive_format_of(blocks->peek_block());
    if (format != ArchiveFormat::kNone) {
      archive_.emplace(*blocks, format, *inside_);
      blocks = &*archive_;
    }
  }
  // The program's own input buffers are read where they hold each block.
  if (blocks != nullptr) {
    reader_.emplace(*blocks, prompts_);
  } else {
    reader_.emplace(input_.stream, prompts_);
  }
  if (meter_ != nullptr) reader_->report_to(*meter_, true);
}

}  // namespace prieteni
