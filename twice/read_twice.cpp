// A network read twice.
#include "twice/read_twice.h"

#include <cstdint>
#include <utility>

#include "counting/destination.h"
#include "network.h"

namespace prieteni {

Twice read_twice(Source& source, FriendCounts& counts, const CountedAsRead& first,
                 const Options& options) {
  Twice twice;
  // Asked before tables(), which requires that no user has passed the most.
  if (const std::optional<std::int32_t> user = counts.too_many()) {
    // Users are numbered from 1 inside: with first_user 0, user 4 is told as 3. The sum is taken
    // in 64 bits, so it cannot overflow.
    twice.ending = Ending::too_many_friends(std::int64_t{*user} - 1 + options.first_user);
    return twice;
  }
  // This moves the counts out of `counts`; from here on only its seen() is used.
  GrowingBuffer<std::int32_t> tables = counts.tables(first.n);
  if (!lists_everyone(first.k)) {
    QualifyingCounts qualifying(first.n, first.k, tables);
    if (!source.reopen()) {
      twice.ending = Ending::of(Ending::Kind::kChanged);
      return twice;
    }
    if (source.meter() != nullptr) source.meter()->reading_of_two(2);
    Destination relations(qualifying, 0);
    const Reading again = source.read(options, relations);
    // `counted` is tested before it is read, as the second reading may leave it empty. The same
    // relations in another order still compare equal.
    const bool same = again.counted && again.counted->n == first.n && again.counted->k == first.k &&
                      qualifying.seen() == counts.seen();
    if (!same) {
      twice.ending = Ending::of(Ending::Kind::kChanged);
      return twice;
    }
    twice.readings = 2;
  }
  twice.tally.emplace(first.n, first.k, std::move(tables));
  return twice;
}

}  // namespace prieteni
