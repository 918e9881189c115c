// prieteni: analyses a friendship network typed at the console.
#include <iostream>
#include <istream>

#include "command_line.h"
#include "dialogue.h"
#include "platform.h"

int main(int argc, char* argv[]) {
  // The streams keep their default modes on every platform. On Windows that
  // is text mode: each line feed written reaches the console, a file or a
  // pipe as carriage return and line feed, so the line break "\r\n" arrives
  // as "\r\r\n"; and Ctrl-Z then Enter ends the input at a console. The
  // output goes to std::cout as it is, synchronised with C's stdout: the
  // dialogue hands it over in large blocks and flushes it before every wait
  // for input. Nothing here allocates memory but the complaint about an
  // argument; memory that runs out later is reported by the dialogue.
  prieteni::fail_oversized_writes();
  const prieteni::Command command = prieteni::read_command_line(argc, argv);
  if (command.action != prieteni::Command::Action::kRun) {
    return prieteni::answer(command, std::cout, std::cerr);
  }
  static prieteni::StandardInput standard_input;
  std::istream input(&standard_input);
  return prieteni::run(input, std::cout, std::cerr, command.mode);
}
