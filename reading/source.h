// Where a run reads its network from: its input, decoded where it is
// compressed, read whole once, or twice from its start.
#ifndef PRIETENI_READING_SOURCE_H_
#define PRIETENI_READING_SOURCE_H_

#include <istream>
#include <optional>
#include <string>

#include "counting/destination.h"
#include "decompressing/archive.h"
#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"
#include "platform/input.h"
#include "reading/options.h"
#include "reading/reading.h"
#include "reading/token_reader.h"
#include "writing/output.h"

namespace prieteni {

// What a run reads.
struct Input {
  // The stream the network is read from.
  std::istream& stream;
  // The program's own buffer under `stream`, when it reads through one:
  // standard input, or the file named. Where that is a regular file, batch
  // and edge-list modes read it in parts; where it is a terminal, no
  // progress line is drawn over the answers typed.
  DescriptorInput* buffer = nullptr;
  // What a message calls the input: empty for standard input, else the
  // name of the file it comes from.
  std::string name;
};

// The input of a run, decoded where it is compressed in `format`, through
// a reader that tells `meter`, when given, what it reads, and flushes
// `prompts`, when given, before it waits for input.
class Source {
 public:
  Source(const Input& input, Format format, Output* prompts, ReadMeter* meter);

  TokenReader& reader() { return *reader_; }
  ReadMeter* meter() const { return meter_; }
  // The decoder of a compressed input; nullptr for one read as it is.
  CompressedInput* decoded() { return decoded_ ? &*decoded_ : nullptr; }
  // The archive read, where the input is one; nullptr where it is not.
  ArchiveInput* archive() { return archive_ ? &*archive_ : nullptr; }

  // The input may be an archive, tar or zip, under its compression: its
  // first bytes tell; where it is one, its member `member`, or its one
  // network when `member` is empty, is read from now on, and again by
  // reopen(). Throws std::ios_base::failure when the input cannot be read.
  // REQUIRES: nothing read yet.
  void look_inside(std::string member);

  // Reads the network whole, on this thread, as `options` say, its
  // relations into `relations`.
  Reading read(const Options& options, Destination& relations);

  // Reads the input again from its start: false when it cannot.
  // REQUIRES: regular_file() of the input's buffer returned a file.
  bool reopen();

 private:
  void open();

  const Input& input_;
  Format format_;
  Output* prompts_;
  ReadMeter* meter_;
  std::optional<CompressedInput> decoded_;
  // Where look_inside() was called: the member wanted.
  std::optional<std::string> inside_;
  std::optional<ArchiveInput> archive_;
  std::optional<TokenReader> reader_;
};

}  // namespace prieteni

#endif  // PRIETENI_READING_SOURCE_H_
