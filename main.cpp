// prieteni: analyses a friendship network, typed at the console or read
// from a file.
#include <iostream>
#include <istream>
#include <new>
#include <string>

#include "platform/input.h"
#include "platform/process.h"
#include "run/command_line.h"
#include "run/messages.h"
#include "run/run.h"

int main(int argc, char* argv[]) {
  // The streams keep their default modes on every platform. On Windows that
  // is text mode: each line feed written reaches the console, a file or a
  // pipe as carriage return and line feed, so the line break "\r\n" arrives
  // as "\r\r\n"; and Ctrl-Z then Enter ends the input at a console. The
  // output goes to std::cout as it is, synchronised with C's stdout: the
  // dialogue hands it over in large blocks and flushes it before every wait
  // for input.
  const prieteni::ProcessSetup process;
  if (!process.memory_held_back()) {
    return prieteni::end_early(std::cerr, prieteni::kOutOfMemoryMessage);
  }
  int status = 0;
  try {
    const prieteni::Command command = prieteni::read_command_line(argc, argv);
    if (command.action == prieteni::Command::Action::kRun) {
      // In static storage, where nothing can fail to be allocated.
      static prieteni::DescriptorInput input_buffer;
      if (command.file) {
        const std::string reason = input_buffer.open(command.file->c_str());
        if (!reason.empty()) {
          return prieteni::end_early(std::cerr, prieteni::file_not_opened(*command.file, reason));
        }
      }
      prieteni::Options options = command.options;
      options.progress = options.progress && prieteni::errors_to_terminal();
      std::istream stream(&input_buffer);
      status = prieteni::run({stream, &input_buffer, command.file.value_or("")}, std::cout,
                             std::cerr, options);
    } else {
      status = prieteni::respond(command, std::cout, std::cerr);
    }
  } catch (const std::bad_alloc&) {
    // Thrown by the command line or the texts of help and version: the run
    // catches its own.
    status = prieteni::end_early(std::cerr, prieteni::kOutOfMemoryMessage);
  }
  // A run that wrote everything may still fail where the system reports a
  // write only when the output is closed.
  if (status == 0 && !prieteni::close_standard_output()) {
    status = prieteni::end_early(std::cerr, prieteni::kOutputFailedMessage);
  }
  return status;
}
