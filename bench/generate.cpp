// Writes a random friendship network as prieteni's answers, one relation a
// line. The same arguments give the same bytes on every machine.
//
//   generate USERS RELATIONS K SEED
//       users drawn evenly from 1 to USERS;
//   generate --rmat SCALE RELATIONS K SEED
//       2^SCALE users, relations drawn by the R-MAT recipe of the Graph500
//       benchmark (quadrant probabilities 0.57, 0.19, 0.19, 0.05): a few
//       users with tens of thousands of friends, most with a handful; the
//       user numbers shuffled, and a user paired with himself drawn again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

// Output in large blocks: printf would take most of the time.
class Writer {
 public:
  ~Writer() { flush(); }
  void number(std::uint64_t v) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) buf_[used_++] = digits[--n];
  }
  void put(char c) {
    buf_[used_++] = c;
    if (used_ > buf_.size() - 64) flush();
  }
  bool flush() {
    const bool ok = std::fwrite(buf_.data(), 1, used_, stdout) == used_;
    used_ = 0;
    return ok && std::fflush(stdout) == 0;
  }

 private:
  std::vector<char> buf_ = std::vector<char>(1 << 16);
  std::size_t used_ = 0;
};

void write_pair(Writer& out, std::uint64_t a, std::uint64_t b) {
  out.number(a);
  out.put(' ');
  out.number(b);
  out.put('\n');
}

}  // namespace

int main(int argc, char** argv) {
  const bool rmat = argc == 6 && std::strcmp(argv[1], "--rmat") == 0;
  if (argc != 5 && !rmat) {
    std::fprintf(stderr,
                 "usage: generate USERS RELATIONS K SEED\n"
                 "       generate --rmat SCALE RELATIONS K SEED\n");
    return 2;
  }
  char** const args = argv + (rmat ? 2 : 1);
  const std::uint64_t size = std::strtoull(args[0], nullptr, 10);
  const std::uint64_t relations = std::strtoull(args[1], nullptr, 10);
  const long k = std::strtol(args[2], nullptr, 10);
  std::mt19937_64 random(std::strtoull(args[3], nullptr, 10));
  // The program takes at most 2147483647 users: 2^30 at the most for R-MAT.
  if (rmat ? size < 1 || size > 30 : size < 2 || size > 2147483647) {
    std::fprintf(stderr, "generate: USERS must be from 2 to 2147483647, SCALE from 1 to 30\n");
    return 2;
  }
  const std::uint64_t users = rmat ? std::uint64_t{1} << size : size;
  Writer out;
  out.number(users);
  out.put('\n');
  out.number(relations);
  out.put('\n');
  out.number(static_cast<std::uint64_t>(k < 0 ? 0 : k));
  out.put('\n');
  if (!rmat) {
    for (std::uint64_t h = 0; h < relations; ++h) {
      const std::uint64_t a = random() % users + 1;
      std::uint64_t b = a;
      while (b == a) b = random() % users + 1;
      write_pair(out, a, b);
    }
    return out.flush() ? 0 : 1;
  }
  // A random numbering of the users, so that the busiest are not 1, 2, ...
  std::vector<std::uint32_t> number(users);
  for (std::uint64_t u = 0; u < users; ++u) number[u] = static_cast<std::uint32_t>(u + 1);
  for (std::uint64_t u = users - 1; u > 0; --u) std::swap(number[u], number[random() % (u + 1)]);
  // Each level picks a quadrant of the adjacency matrix: a (0.57) keeps
  // both bits 0, b (0.19) sets the second user's bit, c (0.19) the first's,
  // d (0.05) both. Thresholds out of 2^32.
  const std::uint64_t kA = 2448131359U;         // 0.57
  const std::uint64_t kAB = kA + 816043786U;    // 0.76
  const std::uint64_t kABC = kAB + 816043786U;  // 0.95
  for (std::uint64_t h = 0; h < relations; ++h) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    do {
      a = 0;
      b = 0;
      std::uint64_t bits = 0;
      for (std::uint64_t level = 0; level < size; ++level) {
        if (level % 2 == 0) bits = random();
        const std::uint64_t draw = (level % 2 == 0 ? bits : bits >> 32) & 0xffffffffU;
        const std::uint64_t first = draw >= kAB ? 1 : 0;
        const std::uint64_t second = (draw >= kA && draw < kAB) || draw >= kABC ? 1 : 0;
        a = a << 1 | first;
        b = b << 1 | second;
      }
    } while (a == b);
    write_pair(out, number[a], number[b]);
  }
  return out.flush() ? 0 : 1;
}
