// The relations of a reading: held, or counted as read.
#include "counting/destination.h"

#include <atomic>
#include <cassert>
#include <utility>

namespace prieteni {

namespace {

// 0: kMostRelations. Set by tests alone, before a reading.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<std::size_t> held_at_most{0};

}  // namespace

// Relaxed order is enough: the number stands alone and guards no other data. A destination reads
// it once, when constructed.
std::size_t Destination::most_held_relations() {
  const std::size_t most = held_at_most.load(std::memory_order_relaxed);
  return most == 0 ? kMostRelations : most;
}

void Destination::TEST_hold_at_most(std::size_t most) {
  held_at_most.store(most, std::memory_order_relaxed);
}

RelationTable Destination::take_held() {
  assert(!counting_);
  return std::exchange(held_, RelationTable());
}

void Destination::finish() {
  assert(counting_);
  // Added before recycle(), while held_ still knows its size, so that size() keeps the total.
  counted_ += held_.size();
  held_.for_each_block(
      [this](const Relation* first, const Relation* last) { counter_->count(first, last); });
  held_.recycle();
}

// Called when a block is full, so the limit is checked only then, not at each relation.
void Destination::next_block() {
  if (!counting_ && counter_ != nullptr && held_.size() >= most_held_) {
    counting_ = true;
    // Nothing piles up from here on, so full() must not stop the reading.
    most_ = SIZE_MAX;
    counter_->users_are(users_);
  }
  if (counting_) {
    finish();
  } else {
    held_.add_block();
  }
}

}  // namespace prieteni
