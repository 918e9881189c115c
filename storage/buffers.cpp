// The relation table's blocks.
#include "storage/buffers.h"

#include <algorithm>
#include <cassert>

namespace prieteni {

namespace {

constexpr std::size_t kFirstBlock = 512;

}  // namespace

void RelationTable::add_block() {
  // Capacities run 512, 4096, 32768, then 262144 from there on.
  const std::size_t capacity =
      blocks_.empty() ? kFirstBlock : std::min(8 * blocks_.back().capacity(), kLargestBlock);
  Block block;
  // Reserved in full before use, so push_back() never reallocates a block: full() compares its
  // size with this capacity.
  block.reserve(capacity);
  blocks_.push_back(std::move(block));
}

void RelationTable::recycle() {
  // A smaller last block is freed before the large one is reserved, so the two are not held
  // together.
  if (blocks_.empty() || blocks_.back().capacity() != kLargestBlock) {
    blocks_.clear();
    size_ = 0;
    Block block;
    block.reserve(kLargestBlock);
    blocks_.push_back(std::move(block));
    return;
  }
  blocks_.erase(blocks_.begin(), blocks_.end() - 1);
  blocks_.back().clear();
  size_ = 0;
}

std::vector<RelationTable> RelationTable::split(std::size_t parts) {
  assert(parts >= 1);
  std::vector<RelationTable> tables(parts);
  std::size_t before = 0;
  std::size_t t = 0;
  // Blocks of 512, 4096 and 1000 relations in two parts: middles 256, 2560 and 5108 against the
  // boundary 2804 give two blocks, then one. A part no middle falls in stays empty.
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

}  // namespace prieteni
