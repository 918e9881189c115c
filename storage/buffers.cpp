// The relation table's blocks.
#include "storage/buffers.h"

#include <algorithm>

namespace prieteni {

void RelationTable::add_block() {
  constexpr std::size_t kFirst = 512;
  constexpr std::size_t kLargest = kHugePage / sizeof(Relation);
  const std::size_t capacity =
      blocks_.empty() ? kFirst : std::min(8 * blocks_.back().capacity(), kLargest);
  Block block;
  block.reserve(capacity);
  blocks_.push_back(std::move(block));
}

}  // namespace prieteni
