// The friendship network: how it is stored.
#include "network.h"

#include <algorithm>
#include <utility>

namespace prieteni {

Storage storage_for(std::int32_t n, std::int64_t m) {
  // Tables take 8 bytes a user and 8 a relation, the grouped ends 17 bytes
  // a relation. Tables are chosen while they take no more than 8 MiB above
  // the grouped ends: below that, any network, and the tables count
  // faster.
  constexpr std::int64_t kTablesCloseEnough = std::int64_t{8} << 20;
  const std::int64_t users = std::max<std::int64_t>(n, 0);
  const std::int64_t relations = std::max<std::int64_t>(m, 0);
  return 8 * users + 8 * relations <= 17 * relations + kTablesCloseEnough ? Storage::kTables
                                                                          : Storage::kGroupedEnds;
}

Network Network::from_relations(std::int32_t n, std::int32_t k, RelationTable p) {
  if (p.sends()) return {n, k, std::move(p)};
  assert(p.size() < (std::size_t{1} << 32));
  const auto m = static_cast<std::int64_t>(p.size());
  Network net(n, k, m);
  if (net.storage() == Storage::kTables) {
    net.kept_ = std::move(p);
    return net;
  }
  auto& grouped = std::get<GroupedEnds>(net.kept_);
  std::size_t ends = 0;
  p.for_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) {
      ends += (in_one_to(n, (*r)[0]) ? 1U : 0U) + (in_one_to(n, (*r)[1]) ? 1U : 0U);
    }
  });
  grouped.ends.reserve(ends);
  p.release_each_block([&](const Relation* first, const Relation* last) {
    for (const Relation* r = first; r != last; ++r) prieteni::add(grouped, n, *r);
  });
  return net;
}

}  // namespace prieteni
