// The friendship network: how it is stored.
#include "network.h"

#include <algorithm>
#include <utility>

namespace prieteni {

// Tables are chosen while 8n + 8m <= 17m + 8 MiB, so with no relations they serve up to 1,048,576
// users. Negative counts become 0 first, since the cast to size_t would make them huge.
Storage storage_for(std::int32_t n, std::int64_t m) {
  const auto users = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
  const auto relations = static_cast<std::size_t>(std::max<std::int64_t>(m, 0));
  const std::size_t tables = kTableBytesPerUser * users + kTableBytesPerRelation * relations;
  const std::size_t grouped = kGroupedBytesPerRelation * relations;
  return tables <= grouped + kBesidesTheNetwork ? Storage::kTables : Storage::kGroupedEnds;
}

std::size_t relations_that_fit(std::size_t bytes) {
  // The test keeps the unsigned subtraction from wrapping: 8 MiB or less gives 0.
  const std::size_t fit =
      bytes > kBesidesTheNetwork ? (bytes - kBesidesTheNetwork) / kGroupedBytesPerRelation : 0;
  return std::min(fit, kMostRelations - RelationTable::kLargestBlock);
}

Network Network::from_relations(std::int32_t n, std::int32_t k, RelationTable p) {
  assert(p.size() < (std::size_t{1} << 32));
  if (storage_for(n, static_cast<std::int64_t>(p.size())) == Storage::kTables) {
    return {n, k, std::move(p)};
  }
  Network net(n, k, Storage::kGroupedEnds);
  auto& grouped = std::get<GroupedEnds>(net.kept_);
  std::size_t ends = 0;
  // Counts the ends to keep before p is emptied below, so that one reservation holds them all.
  // With n = 5, relation {3, 9} adds one end.
  p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      ends += (in_one_to(n, (*r)[0]) ? 1U : 0U) + (in_one_to(n, (*r)[1]) ? 1U : 0U);
    }
  });
  grouped.ends.reserve(ends);
  p.release_each_block([&](const Relation* first, const Relation* last) {
    // Qualified because Network::add would hide the free function here.
    for (const Relation* r = first; r != last; ++r) prieteni::add(grouped, n, *r);
  });
  return net;
}

}  // namespace prieteni
