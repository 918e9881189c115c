// prieteni: analyses a friendship network typed at the console.
#include <iostream>

#include "dialogue.h"

int main() {
  // The dialogue buffers its own output and flushes it before every wait for
  // input, so the standard streams need neither stdio's locking nor the tie.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return prieteni::run(std::cin, std::cout, std::cerr);
}
