// A compressed input read as its bytes, decoded a block ahead.
#include "decompressing/compressed_input.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ios>
#include <new>
#include <string_view>
#include <utility>

namespace prieteni {

// Turns the source's compressed bytes into a fixed set of blocks that go round between two queues.
// The decoding thread takes a block's index from free_, fills the block and puts the index on
// full_; underflow() takes it from there, lends the block to the reader and gives it back at its
// next call. Where no thread started, underflow() calls fill() itself. Damage and exceptions are
// kept in end_ until the blocks decoded before them have been read.
CompressedInput::CompressedInput(BlockInput& source, Format format,
                                 std::unique_ptr<Decoder> decoder)
    : source_(source), format_(format), decoder_(std::move(decoder)), blocks_(kBlocks) {
  assert(decoder_ != nullptr);
  for (std::size_t i = 0; i < kBlocks; ++i) free_.push_back(i);
  threaded_ = thread_.start([this] { decode_ahead(); });
}

CompressedInput::~CompressedInput() {
  // The decoding thread looks at this when it next waits for a free block, so a block being filled
  // is finished before the join returns.
  meeting_.locked([this] { stopping_ = true; });
  thread_.join();
}

std::optional<Damage> CompressedInput::damage() const {
  bool ended = false;
  // The thread writes end_ and end_offset_ before it sets finished_ under this lock, so they are
  // read only once finished_ says they are settled.
  meeting_.locked([&] { ended = !threaded_ || finished_; });
  if (!ended || end_ != End::kDamaged) return std::nullopt;
  return Damage{damage_, format_, end_offset_};
}

bool CompressedInput::take_input() {
  if (!rest_.empty()) {
    in_ = rest_.data();
    in_end_ = rest_.data() + rest_.size();
    in_offset_ += static_cast<std::int64_t>(rest_.size());
    rest_ = {};
    return true;
  }
  const std::string_view next = source_.next_block();
  in_ = next.data();
  in_end_ = next.data() + next.size();
  in_offset_ += static_cast<std::int64_t>(next.size());
  return !next.empty();
}

void CompressedInput::take_at_least(std::size_t count) {
  if (static_cast<std::size_t>(in_end_ - in_) >= count || source_ended_) return;
  // What is left first, copied: it may lie in ahead_ itself.
  std::string held(in_, in_end_);
  in_ = in_end_;
  while (held.size() < count) {
    if (!take_input()) {
      source_ended_ = true;
      break;
    }
    const auto taken = std::min(count - held.size(), static_cast<std::size_t>(in_end_ - in_));
    held.append(in_, taken);
    in_ += taken;
  }
  // What is left of the block last taken comes after the bytes held.
  rest_ = std::string_view(in_, static_cast<std::size_t>(in_end_ - in_));
  // offset() counts back from in_offset_, so the bytes set aside are taken off it until
  // take_input() hands them out. With 2 bytes left at offset 98 and a next block of 10, a count of
  // 6 copies 4 and leaves 6: in_offset_ goes from 100 to 110 to 104, and offset() is still 98.
  in_offset_ -= static_cast<std::int64_t>(rest_.size());
  ahead_ = std::move(held);
  in_ = ahead_.data();
  in_end_ = ahead_.data() + ahead_.size();
}

void CompressedInput::damaged(Damage::Kind kind, std::int64_t offset) {
  end_ = End::kDamaged;
  damage_ = kind;
  end_offset_ = offset;
}

bool CompressedInput::another_member() {
  take_at_least(kMagicBytes);
  if (in_ == in_end_) {
    end_ = End::kFinished;  // nothing after the last member
    return false;
  }
  const std::string_view head(in_, static_cast<std::size_t>(in_end_ - in_));
  if (format_of(head.substr(0, kMagicBytes)) == format_) return true;
  // Zero bytes after the last gzip member, to the end.
  while (format_ == Format::kGzip) {
    while (in_ != in_end_ && *in_ == '\0') ++in_;
    // The zeros may run over several source blocks; in_ stays on the first other byte, which is
    // the offset reported.
    if (in_ != in_end_) break;
    if (!take_input()) {
      source_ended_ = true;
      end_ = End::kFinished;
      return false;
    }
  }
  damaged(Damage::Kind::kTrailingData, offset());
  return false;
}

bool CompressedInput::fill(Block& block) {
  try {
    // Taken when first filled: a small input takes one block.
    if (!block.bytes) block.bytes = std::make_unique<char[]>(kBlockSize + kPadding);
  } catch (const std::bad_alloc&) {
    thrown_ = std::current_exception();
    end_ = End::kThrown;
    block.size = 0;
    return false;
  }
  char* const first = block.bytes.get();
  char* out = first;
  char* const out_end = first + kBlockSize;
  try {
    while (out != out_end) {
      if (in_ == in_end_ && !source_ended_) source_ended_ = !take_input();
      if (between_members_) {
        if (!another_member()) break;
        decoder_->next_member();
        between_members_ = false;
      }
      const char* const in_before = in_;
      char* const out_before = out;
      const Decoder::Result result = decoder_->decode(in_, in_end_, out, out_end, source_ended_);
      if (result == Decoder::Result::kDamaged) {
        damaged(Damage::Kind::kDamaged, offset());
        break;
      }
      if (result == Decoder::Result::kChecksumDiffers ||
          result == Decoder::Result::kLengthDiffers) {
        damaged(result == Decoder::Result::kChecksumDiffers ? Damage::Kind::kChecksumDiffers
                                                            : Damage::Kind::kLengthDiffers,
                offset() - decoder_->check_back());
        break;
      }
      if (result == Decoder::Result::kEnded) {
        // Nothing taken or written with the source at its end means the decoder waits for input
        // that cannot come. Output alone is progress: the decoder may still hold bytes that had no
        // room in the block before.
        between_members_ = true;
      } else if (in_ == in_before && out == out_before && in_ == in_end_ && source_ended_) {
        damaged(Damage::Kind::kCutShort, in_offset_);
        break;
      }
    }
  } catch (...) {
    // Memory ran out, or the source could not be read: thrown again to
    // the reader.
    thrown_ = std::current_exception();
    end_ = End::kThrown;
  }
  // Reached after damage or an exception too, so that what was decoded before it still goes to the
  // reader.
  block.size = static_cast<std::size_t>(out - first);
  std::memset(out, 0, kPadding);
  block.input_bytes = offset();
  return end_ == End::kNotYet;
}

void CompressedInput::decode_ahead() {
  for (bool more = true; more;) {
    std::optional<std::size_t> i;
    meeting_.wait([this] { return stopping_ || !free_.empty(); },
                  [&] {
                    if (stopping_) return;
                    i = free_.front();
                    free_.pop_front();
                  });
    if (!i) return;
    more = fill(blocks_[*i]);
    // The block and finished_ are put in one locked step: were finished_ set first, the reader
    // could find full_ empty and stop short of the last block.
    meeting_.locked([&] {
      full_.push_back(*i);
      finished_ = !more;
    });
  }
}

void CompressedInput::drain() {
  try {
    while (!next_block().empty()) {
    }
  } catch (const std::ios_base::failure&) {
    // Damage, or a read error of the source: damage() tells which.
  }
}

CompressedInput::int_type CompressedInput::underflow() {
  for (;;) {
    std::optional<std::size_t> next;
    meeting_.locked([this] {
      // The reader's pointers from setg() lie in this block, so it may be filled again only now
      // that more is asked for.
      if (held_) free_.push_back(*std::exchange(held_, std::nullopt));
    });
    if (threaded_) {
      meeting_.wait([this] { return finished_ || !full_.empty(); },
                    [&] {
                      if (full_.empty()) return;
                      next = full_.front();
                      full_.pop_front();
                    });
    } else if (end_ == End::kNotYet) {
      // Decoded here, when it is asked for: no thread shares the blocks.
      next = free_.front();
      free_.pop_front();
      fill(blocks_[*next]);
    }
    if (!next) break;
    held_ = next;
    Block& block = blocks_[*next];
    // A block comes out empty when, say, the data ended exactly at the end of the block before;
    // the next turn gives it back and finds how the decoding ended.
    if (block.size == 0) continue;
    input_bytes_ = block.input_bytes;
    setg(block.bytes.get(), block.bytes.get(), block.bytes.get() + block.size);
    return traits_type::to_int_type(*gptr());
  }
  // Every block taken: the end of the data, or what stopped it.
  if (end_ == End::kThrown) std::rethrow_exception(thrown_);
  if (end_ == End::kDamaged) {
    throw std::ios_base::failure("the compressed input is damaged");
  }
  return traits_type::eof();
}

}  // namespace prieteni
