// The floor of the thread curve (bench/run.sh --threads): maps a file, cuts
// it just after line feeds into N parts and sums the whole numbers of each
// on a thread of its own; prints the sum. Nothing that reads a network of
// the file on N threads can do less.
//
//   psum FILE THREADS
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The sum of the whole numbers in [first, last).
std::uint64_t sum(const char* first, const char* last) {
  std::uint64_t total = 0;
  std::uint64_t number = 0;
  for (const char* c = first; c != last; ++c) {
    const unsigned digit = static_cast<unsigned char>(*c) - '0';
    if (digit < 10) {
      number = number * 10 + digit;
    } else {
      total += number;
      number = 0;
    }
  }
  return total + number;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: psum FILE THREADS\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  const std::size_t parts = std::strtoul(argv[2], nullptr, 10);
  if (size == 0 || parts == 0) {
    std::puts("0");
    return 0;
  }
  void* const mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  const char* const text = static_cast<const char*>(mapped);
  std::vector<const char*> cut{text};
  for (std::size_t i = 1; i < parts; ++i) {
    const char* at = text + size / parts * i;
    if (at < cut.back()) at = cut.back();
    const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(text + size - at));
    cut.push_back(feed == nullptr ? text + size : static_cast<const char*>(feed) + 1);
  }
  cut.push_back(text + size);
  std::vector<std::uint64_t> sums(parts);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < parts; ++i) {
    threads.emplace_back([&, i] { sums[i] = sum(cut[i], cut[i + 1]); });
  }
  sums[0] = sum(cut[0], cut[1]);
  for (std::thread& thread : threads) thread.join();
  std::uint64_t total = 0;
  for (const std::uint64_t s : sums) total += s;
  std::printf("%llu\n", static_cast<unsigned long long>(total));
  return 0;
}
