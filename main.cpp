// prieteni: analyses a friendship network typed at the console.
#include <iostream>

#include "dialogue.h"

int main() {
  // For speed: unsynchronised, std::cin reads the input in large blocks of
  // its own, where stdio's buffer would hand it over a byte at a time. The
  // dialogue flushes its output itself before every wait for input, so the
  // tie is not needed either.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  // The streams keep their default modes on every platform. On Windows that
  // is text mode: each line feed written reaches the console, a file or a
  // pipe as carriage return and line feed, so the line break "\r\n" arrives
  // as "\r\r\n"; and Ctrl-Z then Enter ends the input at a console.
  return prieteni::run(std::cin, std::cout, std::cerr);
}
