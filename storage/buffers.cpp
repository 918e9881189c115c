// The relation table's blocks.
#include "storage/buffers.h"

#include <algorithm>

namespace prieteni {

namespace {

constexpr std::size_t kFirst = 512;
constexpr std::size_t kLargest = kHugePage / sizeof(Relation);

}  // namespace

void RelationTable::add_block() {
  if (intake_ != nullptr && !sending_ && !intake_->keeps(size_)) sending_ = true;
  if (sending_) {
    send_rest();
    if (blocks_.size() == 1 && blocks_.back().capacity() == kLargest) {
      blocks_.back().clear();
      return;
    }
    blocks_.clear();
    Block block;
    block.reserve(kLargest);
    blocks_.push_back(std::move(block));
    return;
  }
  const std::size_t capacity =
      blocks_.empty() ? kFirst : std::min(8 * blocks_.back().capacity(), kLargest);
  Block block;
  block.reserve(capacity);
  blocks_.push_back(std::move(block));
}

void RelationTable::send_rest() {
  if (!sending_) return;
  for (Block& block : blocks_) {
    intake_->take(block.data(), block.data() + block.size());
    block.clear();
  }
}

}  // namespace prieteni
