// A compressed input read as its bytes, decoded a block ahead.
#include "decompressing/compressed_input.h"

#include <cassert>
#include <cstring>
#include <ios>
#include <new>
#include <string_view>
#include <utility>

namespace prieteni {

CompressedInput::CompressedInput(BlockInput& source, Format format,
                                 std::unique_ptr<Decoder> decoder)
    : source_(source), format_(format), decoder_(std::move(decoder)), blocks_(kBlocks) {
  assert(decoder_ != nullptr);
  for (std::size_t i = 0; i < kBlocks; ++i) free_.push_back(i);
  threaded_ = thread_.start([this] { decode_ahead(); });
}

CompressedInput::~CompressedInput() {
  meeting_.locked([this] { stopping_ = true; });
  thread_.join();
}

std::optional<Damage> CompressedInput::damage() const {
  bool ended = false;
  meeting_.locked([&] { ended = !threaded_ || finished_; });
  if (!ended || (end_ != End::kDamaged && end_ != End::kCutShort)) return std::nullopt;
  return Damage{end_ == End::kDamaged ? Damage::Kind::kDamaged : Damage::Kind::kCutShort, format_,
                end_offset_};
}

bool CompressedInput::take_input() {
  const std::string_view next = source_.next_block();
  in_ = next.data();
  in_end_ = next.data() + next.size();
  in_offset_ += static_cast<std::int64_t>(next.size());
  return !next.empty();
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
        // Nothing after the last member: the end of the data. Anything
        // else must be another member, or is damage.
        if (in_ == in_end_) {
          end_ = End::kFinished;
          break;
        }
        decoder_->next_member();
        between_members_ = false;
      }
      const char* const in_before = in_;
      char* const out_before = out;
      const Decoder::Result result = decoder_->decode(in_, in_end_, out, out_end, source_ended_);
      if (result == Decoder::Result::kDamaged) {
        end_ = End::kDamaged;
        end_offset_ = in_offset_ - (in_end_ - in_);
        break;
      }
      if (result == Decoder::Result::kEnded) {
        between_members_ = true;
      } else if (in_ == in_before && out == out_before && in_ == in_end_ && source_ended_) {
        end_ = End::kCutShort;
        end_offset_ = in_offset_;
        break;
      }
    }
  } catch (...) {
    // Memory ran out, or the source could not be read: thrown again to
    // the reader.
    thrown_ = std::current_exception();
    end_ = End::kThrown;
  }
  block.size = static_cast<std::size_t>(out - first);
  std::memset(out, 0, kPadding);
  block.input_bytes = in_offset_ - (in_end_ - in_);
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
    if (block.size == 0) continue;
    input_bytes_ = block.input_bytes;
    setg(block.bytes.get(), block.bytes.get(), block.bytes.get() + block.size);
    return traits_type::to_int_type(*gptr());
  }
  // Every block taken: the end of the data, or what stopped it.
  if (end_ == End::kThrown) std::rethrow_exception(thrown_);
  if (end_ == End::kDamaged || end_ == End::kCutShort) {
    throw std::ios_base::failure("the compressed input is damaged");
  }
  return traits_type::eof();
}

}  // namespace prieteni
