// Where a run reads its network from, once or twice.
#ifndef PRIETENI_RUN_SOURCE_H_
#define PRIETENI_RUN_SOURCE_H_

#include <optional>

#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"
#include "reading/token_reader.h"
#include "run/progress.h"
#include "run/run.h"
#include "writing/output.h"

namespace prieteni {

// Where the network is read from: the input, decoded where it is
// compressed, through a reader; from its start again for a second reading.
class Source {
 public:
  Source(const Input& input, Format format, Output& out, Progress* progress)
      : input_(input), format_(format), out_(out), progress_(progress) {
    open();
  }
  TokenReader& reader() { return *reader_; }
  CompressedInput* decoded() { return decoded_ ? &*decoded_ : nullptr; }

  // Reads the input again from its start: false when it cannot.
  // REQUIRES: regular_file() of the input's buffer returned a file.
  bool reopen() {
    reader_.reset();
    decoded_.reset();
    if (!input_.buffer->rewind()) return false;
    open();
    return true;
  }

 private:
  void open() {
    if (format_ != Format::kPlain) {
      decoded_.emplace(*input_.buffer, format_, decoder_for(format_));
      reader_.emplace(*decoded_, out_);
    } else if (input_.buffer != nullptr) {
      // The program's own input buffers are read where they hold each block.
      reader_.emplace(*input_.buffer, out_);
    } else {
      reader_.emplace(input_.stream, out_);
    }
    if (progress_ != nullptr) reader_->report_to(*progress_, true);
  }

  const Input& input_;
  Format format_;
  Output& out_;
  Progress* progress_;
  std::optional<CompressedInput> decoded_;
  std::optional<TokenReader> reader_;
};

}  // namespace prieteni

#endif  // PRIETENI_RUN_SOURCE_H_
