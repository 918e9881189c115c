// A compressed input read as its bytes: decoded on a thread of its own
// while the reader takes the blocks decoded before.
#ifndef PRIETENI_DECOMPRESSING_COMPRESSED_INPUT_H_
#define PRIETENI_DECOMPRESSING_COMPRESSED_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decompressing/formats.h"
#include "platform/input.h"
#include "platform/threads.h"

namespace prieteni {

// Why a compressed input could not be read to its end.
struct Damage {
  enum class Kind {
    kDamaged,          // bytes the format does not allow
    kCutShort,         // the input ends inside a member, stream or frame
    kTrailingData,     // bytes after the last member that start no other
    kChecksumDiffers,  // a gzip member's CRC is not that of its bytes
    kLengthDiffers,    // a gzip member's length is not that of its bytes
  };
  Kind kind = Kind::kDamaged;
  Format format = Format::kPlain;
  // The offset of the compressed byte where it was found, from the
  // input's first byte read: the first byte that could not be decoded, the
  // end of the input, the first byte after the last member, or the first
  // byte of the check that differs.
  std::int64_t offset = 0;
};

// The bytes `source` holds compressed in `format`, as blocks of at most
// kBlockSize bytes, each followed by a '\0' and padding, as every
// BlockInput. Members, streams or frames follow one another; after the
// last, zero bytes are passed over in a gzip input, as gzip passes them;
// anything else that starts no other is damage. A thread of its own decodes up to kBlocks blocks
// ahead of the reader; where there is no thread to be had, each block is decoded when it is asked
// for. Memory: up to kBlocks blocks, 4 MiB, each taken when it is first filled, and the library's
// own state (zlib some 45 KiB; bzip2 up to 3.7 MiB; xz up to the stream's dictionary, 8 MiB at xz's
// default level, 64 MiB at -9; zstd up to its window, 8 MiB at its usual levels). The blocks'
// input_bytes() are compressed bytes.
class CompressedInput final : public BlockInput {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  static constexpr std::size_t kBlocks = 4;

  // Reads `source` through `decoder`, which decodes `format`.
  // REQUIRES: decoder != nullptr.
  CompressedInput(BlockInput& source, Format format, std::unique_ptr<Decoder> decoder);
  CompressedInput(const CompressedInput&) = delete;
  CompressedInput& operator=(const CompressedInput&) = delete;
  // Stops the decoding, and waits for its thread.
  ~CompressedInput() override;

  // Why the input could not be read to its end, once the blocks ended in a
  // read error (std::ios_base::failure) of this kind; nothing when the
  // source itself could not be read, or all went well.
  std::optional<Damage> damage() const;

  std::int64_t input_bytes() const override { return input_bytes_; }

  // Decodes the rest and throws it away: whatever was read of damaged data
  // may have been taken for text before the damage was found, at a check
  // after it. Then damage() says whether there was any.
  void drain();

 protected:
  int_type underflow() override;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::int64_t input_bytes = 0;  // the compressed bytes taken to its end
  };
  // How the decoding ended.
  enum class End { kNotYet, kFinished, kDamaged, kThrown };

  // Decodes into `block` up to its size or the end of the data; false once
  // nothing follows it.
  bool fill(Block& block);
  // Takes more of the source; false at its end.
  bool take_input();
  // Makes the input at hand hold `count` bytes at least, or all there are:
  // those of the source's next block are copied after what is left.
  void take_at_least(std::size_t count);
  // Between members: true when what follows is another; otherwise ends
  // the decoding, finished or damaged.
  bool another_member();
  // Ends the decoding: damaged, `kind`, at `offset`.
  void damaged(Damage::Kind kind, std::int64_t offset);
  // The offset of the next input byte to decode.
  std::int64_t offset() const { return in_offset_ - (in_end_ - in_); }
  // The decoding thread: fills the free blocks in turn until the end.
  void decode_ahead();

  BlockInput& source_;
  Format format_;
  std::unique_ptr<Decoder> decoder_;

  // The decoder's side.
  const char* in_ = nullptr;  // the source's bytes not yet taken
  const char* in_end_ = nullptr;
  std::int64_t in_offset_ = 0;  // the offset of in_end_
  bool source_ended_ = false;
  bool between_members_ = false;
  End end_ = End::kNotYet;
  Damage::Kind damage_ = Damage::Kind::kDamaged;
  std::int64_t end_offset_ = 0;  // where it was damaged
  // take_at_least()'s copy of the input's next bytes, and what is left of
  // the source's block after them.
  std::string ahead_;
  std::string_view rest_;
  std::exception_ptr thrown_;

  // Shared by the two sides, under meeting_'s lock.
  std::vector<Block> blocks_;
  std::deque<std::size_t> free_;
  std::deque<std::size_t> full_;
  bool finished_ = false;  // the decoding thread put its last block
  bool stopping_ = false;  // the reader wants no more
  mutable Meeting meeting_;

  // The reader's side.
  std::optional<std::size_t> held_;  // the block the reader takes from
  std::int64_t input_bytes_ = 0;
  Companion thread_;
  bool threaded_ = false;
};

}  // namespace prieteni

#endif  // PRIETENI_DECOMPRESSING_COMPRESSED_INPUT_H_
