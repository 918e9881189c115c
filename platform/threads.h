// Threads: how many the process may run, and running parts of the work on
// them together.
#ifndef PRIETENI_PLATFORM_THREADS_H_
#define PRIETENI_PLATFORM_THREADS_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace prieteni {

// The number of processors the process may run on: its affinity where the
// system tells it, else the machine's; at least 1.
std::size_t processors();

// Calls work(0), work(1), ..., work(parts - 1), each on a thread of its
// own while the calling thread waits (a single part on the calling
// thread), and returns when all are done. Where the toolchain has no
// threads, or the system gives no more, the rest run one after the other
// on the calling thread: the same results. An exception
// thrown by a call is thrown again here, once all are done; the first in
// order of parts, when several are.
void run_together(std::size_t parts, const std::function<void(std::size_t)>& work);

// For tests: while `refused`, no thread starts, as where the system gives
// none: run_together() runs every part on the calling thread, and
// Companion::start() returns false.
void TEST_refuse_threads(bool refused);

// A lock, and a condition to wait on under it, for what a Companion and
// the caller share. Where the toolchain has no threads, no Companion
// starts and nothing is shared: the lock is none, and a wait that would
// block is a fault.
class Meeting {
 public:
  Meeting();
  Meeting(const Meeting&) = delete;
  Meeting& operator=(const Meeting&) = delete;
  ~Meeting();

  // Runs `change` under the lock, then wakes whoever waits.
  void locked(const std::function<void()>& change);
  // Waits until ready(), asked under the lock, then runs `then` under it,
  // and wakes whoever waits.
  void wait(const std::function<bool()>& ready, const std::function<void()>& then);
  // Waits until ready(), asked under the lock, or for `most` at most:
  // what ready() then says.
  bool wait_for(std::chrono::milliseconds most, const std::function<bool()>& ready);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One piece of work on a thread of its own, beside the caller's.
class Companion {
 public:
  Companion();
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;
  // Waits for the work, if started.
  ~Companion();

  // Starts `work` on a thread of its own; false, with nothing started, where
  // the toolchain has no threads or the system gives none: the caller then
  // does the work itself.
  bool start(std::function<void()> work);
  // Waits for the work to return, if started.
  void join();

 private:
  struct Thread;
  std::unique_ptr<Thread> thread_;
};

}  // namespace prieteni

#endif  // PRIETENI_PLATFORM_THREADS_H_
