// Writes a random friendship network as prieteni's answers, one relation a
// line: generate USERS RELATIONS K SEED. The same arguments give the same
// bytes on every machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: generate USERS RELATIONS K SEED\n");
    return 2;
  }
  const std::uint64_t users = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t relations = std::strtoull(argv[2], nullptr, 10);
  const long k = std::strtol(argv[3], nullptr, 10);
  std::mt19937_64 random(std::strtoull(argv[4], nullptr, 10));
  if (users < 2) {
    std::fprintf(stderr, "generate: USERS must be at least 2\n");
    return 2;
  }
  std::printf("%llu\n%llu\n%ld\n", static_cast<unsigned long long>(users),
              static_cast<unsigned long long>(relations), k);
  for (std::uint64_t h = 0; h < relations; ++h) {
    const std::uint64_t a = random() % users + 1;
    std::uint64_t b = a;
    while (b == a) b = random() % users + 1;
    std::printf("%llu %llu\n", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
