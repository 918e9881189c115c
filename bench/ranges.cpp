// Times the counting alone, by ranges of users and as the relations come,
// on networks of users numbered at random: where the choice turns.
//
//   ranges [LOG2_USERS_FROM LOG2_USERS_TO]   (default 18 26)
//
// For each n = 2^s, 2n relations, k = 2: the CPU seconds a relation of
// tally() each way, the best of three runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "network.h"
#include "reports.h"

namespace {

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double nanoseconds_a_relation(std::int32_t n, std::int64_t m, bool by_ranges) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    std::mt19937 random(7);
    prieteni::Network net(n, 2, prieteni::Storage::kTables);
    const auto users = static_cast<std::uint32_t>(n);
    for (std::int64_t h = 0; h < m; ++h) {
      const auto a = static_cast<std::int32_t>(random() % users) + 1;
      const auto b = static_cast<std::int32_t>(random() % users) + 1;
      if (a != b) net.add({a, b});
    }
    const double start = cpu_seconds();
    const prieteni::Tally counted = prieteni::TEST_tally(std::move(net), 1, by_ranges);
    const double took = cpu_seconds() - start;
    if (counted.n() != n) std::abort();
    if (took < best) best = took;
  }
  return best * 1e9 / static_cast<double>(m);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int from = argc > 2 ? std::atoi(argv[1]) : 18;
  const int to = argc > 2 ? std::atoi(argv[2]) : 26;
  std::printf("log2 n   as they come   by ranges   (ns a relation, 2n relations)\n");
  for (int s = from; s <= to; ++s) {
    const std::int32_t n = std::int32_t{1} << s;
    const std::int64_t m = 2 * std::int64_t{n};
    std::printf("%6d %14.1f %11.1f\n", s, nanoseconds_a_relation(n, m, false),
                nanoseconds_a_relation(n, m, true));
    std::fflush(stdout);
  }
  return 0;
}
