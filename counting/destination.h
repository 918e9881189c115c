// Where a reading puts the relations it reads: held in a table, for
// counting once all are read; or counted as they are read, a block at a
// time, none of them held, when the input is read twice.
#ifndef PRIETENI_COUNTING_DESTINATION_H_
#define PRIETENI_COUNTING_DESTINATION_H_

#include <cstddef>
#include <cstdint>

#include "network.h"
#include "storage/buffers.h"

namespace prieteni {

// Counts relations as they are read, keeping none of them: each of the two
// readings of a network read twice (twice/counts.h).
class Counter {
 public:
  Counter() = default;
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;
  virtual ~Counter() = default;

  // The users of the relations to come are numbered 1 to n: an end above
  // n is outside. Told once a reading knows n, before it counts.
  virtual void users_are(std::int32_t n) = 0;
  // Counts relations [first, last), read after those counted before.
  virtual void count(const Relation* first, const Relation* last) = 0;
};

// The relations of a reading: every one held, for a reading once; or, for
// a reading that counts them as it reads, held while fewer than a limit
// are, then all handed to a Counter, the held ones first and each block
// after them as it fills, and none held from then on.
class Destination {
 public:
  // Every relation held.
  Destination() = default;
  // Held while fewer than `most_held` are, then counted by `counter`; from
  // the first when most_held is 0.
  // REQUIRES: `counter` outlives the destination.
  Destination(Counter& counter, std::size_t most_held)
      : counter_(&counter), most_held_(most_held) {}

  // The relations' users are numbered 1 to n; told to the counter when it
  // counts.
  void users_are(std::int32_t n) { users_ = n; }

  void push_back(const Relation& r) {
    if (held_.full()) next_block();
    held_.push_back(r);
  }

  // The relations read: held or counted.
  std::size_t size() const { return counted_ + held_.size(); }
  // True once the relations go to the counter.
  bool counts() const { return counting_; }
  // True when they go to the counter from the first.
  bool counts_from_the_first() const { return counter_ != nullptr && most_held_ == 0; }
  // True when a reading would hold another relation past the most a
  // network holds (most_held_relations()).
  bool full() const { return held_.size() >= most_; }

  // The relations held, for counting once all are read; the destination
  // is then empty.
  // REQUIRES: !counts().
  RelationTable take_held();
  // Hands the counter the relations still held: once the last is read.
  // REQUIRES: counts().
  void finish();

  // The most relations a reading holds: as many as batch mode can
  // announce (kMostRelations); for a test, what TEST_hold_at_most() set.
  static std::size_t most_held_relations();
  // For tests: a reading holds at most `most` relations, 0 for as many as
  // a program's reading holds, so that a few reach the limit.
  static void TEST_hold_at_most(std::size_t most);

 private:
  // Makes room for the next relation in a block: a new one while the
  // relations are held; or the held ones counted, the last block kept.
  void next_block();

  RelationTable held_;
  // The most held: most_held_relations(), or none once they are counted.
  std::size_t most_ = most_held_relations();
  Counter* counter_ = nullptr;
  std::size_t most_held_ = SIZE_MAX;
  std::size_t counted_ = 0;
  std::int32_t users_ = 2147483647;
  bool counting_ = false;
};

}  // namespace prieteni

#endif  // PRIETENI_COUNTING_DESTINATION_H_
