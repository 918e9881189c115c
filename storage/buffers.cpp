// The relation table's blocks.
#include "storage/buffers.h"

#include <algorithm>
#include <cassert>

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

std::vector<RelationTable> RelationTable::split(std::size_t parts) {
  assert(!sending_ && parts >= 1);
  std::vector<RelationTable> tables(parts);
  std::size_t before = 0;
  std::size_t t = 0;
  for (Block& block : blocks_) {
    // A block goes to the part its middle relation falls in.
    const std::size_t middle = before + block.size() / 2;
    while (t + 1 < parts && middle >= size_ * (t + 1) / parts) ++t;
    before += block.size();
    tables[t].size_ += block.size();
    tables[t].blocks_.push_back(std::move(block));
  }
  blocks_.clear();
  size_ = 0;
  return tables;
}

void RelationTable::send_rest() {
  if (!sending_) return;
  for (Block& block : blocks_) {
    intake_->take(block.data(), block.data() + block.size());
    block.clear();
  }
}

}  // namespace prieteni
