// What the counting of tables shares: users' places in a table, and the
// relations of a table split among threads.
#ifndef PRIETENI_COUNTING_SPANS_H_
#define PRIETENI_COUNTING_SPANS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "network.h"
#include "storage/buffers.h"

namespace prieteni {

// How far ahead of a relation counted the slots of its users are
// prefetched (prefetch_for_write()): the relations are read in order, their
// users anywhere in tables larger than the cache when n is large, so that
// many trips to memory overlap, where the processor alone overlaps those of
// a few relations (bench/README.md, "counts prefetched 32 relations
// ahead").
inline constexpr std::ptrdiff_t kPrefetchAhead = 32;

// The slot of user u in a table of n users followed by a spare slot: his
// index for u in 1..n, the spare, n, otherwise.
inline std::size_t slot(std::int32_t n, std::int32_t u) {
  return in_one_to(n, u) ? index(u) : static_cast<std::size_t>(std::max(n, 0));
}

// The bit of user index i in a set of users, 64 to a word.
inline bool in_set(const std::uint64_t* set, std::size_t i) {
  return (set[i / 64] >> (i % 64) & 1U) != 0;
}

// Relations [first, last) of a table: some of a block, or all.
struct Span {
  const Relation* first;
  const Relation* last;
};
using Spans = std::vector<Span>;

// The relations of `p` in `parts` runs of spans, in order, the runs of
// about equal numbers of relations.
inline std::vector<Spans> split_relations(const RelationTable& p, std::size_t parts) {
  std::vector<Spans> runs(parts);
  const std::size_t total = p.size();
  std::size_t before = 0;  // the relations of the blocks before
  p.for_each_block([&](const Relation* first, const Relation* last) {
    const auto size = static_cast<std::size_t>(last - first);
    // Run t takes relations [total * t / parts, total * (t + 1) / parts).
    for (std::size_t t = 0; t < parts; ++t) {
      const std::size_t from = std::max(total * t / parts, before);
      const std::size_t to = std::min(total * (t + 1) / parts, before + size);
      if (from < to) runs[t].push_back({first + (from - before), first + (to - before)});
    }
    before += size;
  });
  return runs;
}

}  // namespace prieteni

#endif  // PRIETENI_COUNTING_SPANS_H_
