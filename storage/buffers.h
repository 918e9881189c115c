// The buffers that grow with the network: the relation table, in blocks
// that never move, and a buffer that grows without a copy.
#ifndef PRIETENI_STORAGE_BUFFERS_H_
#define PRIETENI_STORAGE_BUFFERS_H_

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace prieteni {

// One friendship relation: column 0 its first user, column 1 its second.
using Relation = std::array<std::int32_t, 2>;

// A buffer that grows with the network: its memory comes from
// allocate_large().
template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// The relations in the order entered, in blocks that are never moved: the
// table grows without copying what it holds, where a vector that doubles
// copies it all at each doubling and holds it twice while it copies; the
// gain shows at scale, in the peak memory (bench/README.md, "The relation
// table"). The blocks grow eightfold from 512 relations to kLargestBlock.
class RelationTable {
  using Block = LargeVector<Relation>;

 public:
  // The largest block: 2 MiB, a huge page.
  static constexpr std::size_t kLargestBlock = kHugePage / sizeof(Relation);

  void push_back(const Relation& r) {
    if (full()) add_block();
    blocks_.back().push_back(r);
    ++size_;
  }
  // The relations held.
  std::size_t size() const { return size_; }

  // True when the next relation pushed starts a block.
  bool full() const {
    return blocks_.empty() || blocks_.back().size() == blocks_.back().capacity();
  }
  // Adds an empty block after the last, eight times as large, up to
  // kLargestBlock.
  void add_block();
  // Empties the table, keeping the memory of one block of kLargestBlock
  // relations: for a table filled and emptied over and over, which then
  // takes no more memory.
  void recycle();

  // Moves the relations of `other` after those held, block by block: no
  // relation is copied. `other` is then empty.
  void append(RelationTable&& other) {
    blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    size_ += other.size_;
    other.blocks_.clear();
    other.size_ = 0;
  }

  // Splits the relations into `parts` tables of whole blocks, in order, of
  // about equal numbers of relations: none is copied. This table is then
  // empty.
  std::vector<RelationTable> split(std::size_t parts);

  // Calls visit(first, last) for each block in order, as for_each_block(),
  // and gives each block's memory back once it is visited: the table is
  // then empty.
  template <typename Visit>
  void release_each_block(Visit visit) {
    for (Block& block : blocks_) {
      visit(static_cast<const Relation*>(block.data()), block.data() + block.size());
      Block().swap(block);
    }
    blocks_.clear();
    size_ = 0;
  }

  // Calls visit(first, last) for each block in order: [first, last) are
  // its relations. Loops over a block are plain loops over an array, which
  // compilers unroll, where an iterator over the table tests for a block's
  // end at each step.
  template <typename Visit>
  void for_each_block(Visit visit) const {
    for (const Block& block : blocks_) visit(block.data(), block.data() + block.size());
  }

 private:
  std::vector<Block> blocks_;  // none empty, but the last
  std::size_t size_ = 0;
};

// A buffer of trivially copyable values that grows as they are added, in
// memory from allocate_large(). It doubles as a vector does, but through
// grow_large(): on Linux, a large buffer keeps its pages as it grows, where
// a vector holds its old and new buffers, three times what it holds, while
// it copies.
template <typename T>
class GrowingBuffer {
 public:
  GrowingBuffer() = default;
  GrowingBuffer(GrowingBuffer&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  // `other` takes what this buffer held, and gives it back when it goes.
  GrowingBuffer& operator=(GrowingBuffer&& other) noexcept {
    swap(other);
    return *this;
  }
  ~GrowingBuffer() {
    if (data_ != nullptr) free_large(data_, capacity_ * sizeof(T));
  }

  void push_back(T v) {
    if (size_ == capacity_) grow();
    data_[size_++] = v;
  }
  // Makes room for `capacity` values in all, so that push_back() takes no
  // memory until they are there.
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow_to(capacity);
  }
  // Makes size() `size`, the values added left as the memory holds them,
  // to be written before they are read.
  // REQUIRES: size >= size().
  void grow_for_overwrite(std::size_t size) {
    assert(size >= size_);
    reserve(size);
    size_ = size;
  }
  // Makes size() `size`, the values added zeros.
  // REQUIRES: size >= size().
  void grow_zeroed(std::size_t size) {
    assert(size >= size_);
    reserve(size);
    std::fill(data_ + size_, data_ + size, T());
    size_ = size;
  }
  T* data() { return data_; }
  const T* data() const { return data_; }
  const T* begin() const { return data_; }
  // Keeps the first `size` values and drops the rest; the memory stays.
  // REQUIRES: size <= size().
  void truncate(std::size_t size) {
    assert(size <= size_);
    size_ = size;
  }
  const T* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  void swap(GrowingBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  // The first capacity: 4 KiB of ends.
  static constexpr std::size_t kFirstCapacity = 512;
  void grow() { grow_to(capacity_ == 0 ? kFirstCapacity : 2 * capacity_); }
  void grow_to(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    data_ = static_cast<T*>(data_ == nullptr
                                ? allocate_large(capacity * sizeof(T))
                                : grow_large(data_, capacity_ * sizeof(T), capacity * sizeof(T)));
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace prieteni

#endif  // PRIETENI_STORAGE_BUFFERS_H_
