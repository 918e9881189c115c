// Reading parts of a regular file together, a thread each: what they
// share, and the reader of one part.
#ifndef PRIETENI_READING_PART_READER_H_
#define PRIETENI_READING_PART_READER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "counting/destination.h"
#include "platform/input.h"
#include "reading/token_reader.h"

namespace prieteni {

// What the parts read together share: whom they tell what they read, how
// many relations they hold, and the first part that gave way, after which
// no part need be read on.
class Together {
 public:
  Together(ReadMeter* meter, std::size_t most_held) : meter_(meter), most_held_(most_held) {}
  ReadMeter* meter() const { return meter_; }

  // A part holds `more` relations more: every part stops once they hold
  // more than the most together.
  void hold(std::size_t more) {
    if (held_.fetch_add(more, std::memory_order_relaxed) + more > most_held_) stop_all();
  }

  // Part i gave way: the parts after it stop.
  void gave_way(std::size_t i) { lower_to(static_cast<std::int64_t>(i)); }
  // Every part stops: the reading in parts gives way whole.
  void stop_all() { lower_to(-1); }
  // True when part i is to stop.
  bool stops(std::size_t i) const {
    return first_.load(std::memory_order_relaxed) < static_cast<std::int64_t>(i);
  }

 private:
  void lower_to(std::int64_t i) {
    std::int64_t seen = first_.load(std::memory_order_relaxed);
    while (i < seen && !first_.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
    }
  }

  ReadMeter* meter_;
  std::size_t most_held_;
  std::atomic<std::size_t> held_{0};
  std::atomic<std::int64_t> first_{INT64_MAX};
};

// Part `index` of the parts read `together`, its relations in
// `relations`.
struct PartOfMany {
  Together& together;
  std::size_t index;
  const Destination& relations;
};

// A reader of bytes [from, to) of a file, which writes nothing: alone, or
// a part of many, telling their meter what it reads (as the drawing reader
// for the first), and, before each block of input, how many relations it
// holds; it stops once a part before it gave way.
// REQUIRES: the part's relations outlive the reader.
class PartReader {
 public:
  PartReader(const RegularFile& file, std::int64_t from, std::int64_t to, const PartOfMany& part)
      : range_(file, from, to, stops(part)) {
    if (part.together.meter() != nullptr) {
      reader_.report_to(*part.together.meter(), part.index == 0);
    }
  }
  // The same, alone: no other part is read together with it.
  PartReader(const RegularFile& file, std::int64_t from, std::int64_t to)
      : range_(file, from, to) {}
  TokenReader& reader() { return reader_; }
  // True when it stopped before the end of its bytes: a part before it
  // gave way, or the file ended first.
  bool stopped() const { return range_.cut_short(); }

 private:
  static std::function<bool()> stops(const PartOfMany& part) {
    return [&together = part.together, index = part.index, &relations = part.relations,
            told = std::size_t{0}]() mutable {
      together.hold(relations.size() - told);
      told = relations.size();
      return together.stops(index);
    };
  }

  FileRange range_;
  TokenReader reader_{range_};
};

}  // namespace prieteni

#endif  // PRIETENI_READING_PART_READER_H_
