// Threads: std::thread where the toolchain has it, one after the other
// where it has not.
#include "platform/threads.h"

#include <atomic>
#include <cassert>
#include <exception>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

// libstdc++ built without a thread library (MinGW-w64's "win32" thread
// model up to GCC 12) has no std::thread: there the parts run in turn.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define PRIETENI_NO_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace prieteni {

namespace {

// Set by tests alone: no thread starts.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<bool> threads_refused{false};

}  // namespace

void TEST_refuse_threads(bool refused) { threads_refused.store(refused); }

std::size_t processors() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
#endif
#ifndef PRIETENI_NO_THREADS
  const unsigned count = std::thread::hardware_concurrency();
  if (count > 0) return count;
#endif
  return 1;
}

void run_together(std::size_t parts, const std::function<void(std::size_t)>& work) {
  if (parts == 0) return;
  std::vector<std::exception_ptr> thrown(parts);
  const auto run = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      thrown[i] = std::current_exception();
    }
  };
  // One part runs here. Several each run on a thread of their own, and
  // this one only waits: a thread started first tends to share this one's
  // processor for a while, so that part 0 run here would slow it.
  std::size_t started = 0;
#ifndef PRIETENI_NO_THREADS
  std::vector<std::thread> threads;
  if (parts > 1 && !threads_refused.load()) {
    try {
      threads.reserve(parts);
      for (; started < parts; ++started) threads.emplace_back(run, started);
    } catch (const std::exception&) {
      // No more threads, or no memory for them: the rest run here.
    }
  }
#endif
  for (std::size_t i = started; i < parts; ++i) run(i);
#ifndef PRIETENI_NO_THREADS
  for (std::thread& thread : threads) thread.join();
#endif
  for (const std::exception_ptr& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
}

#ifdef PRIETENI_NO_THREADS
struct Meeting::State {};

Meeting::Meeting() = default;
Meeting::~Meeting() = default;

void Meeting::locked(const std::function<void()>& change) { change(); }

void Meeting::wait(const std::function<bool()>& ready, const std::function<void()>& then) {
  assert(ready());
  static_cast<void>(ready);
  then();
}

bool Meeting::wait_for(std::chrono::milliseconds /*most*/, const std::function<bool()>& ready) {
  return ready();
}
#else
struct Meeting::State {
  std::mutex mutex;
  std::condition_variable changed;
};

Meeting::Meeting() : state_(std::make_unique<State>()) {}
Meeting::~Meeting() = default;

void Meeting::locked(const std::function<void()>& change) {
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    change();
  }
  state_->changed.notify_all();
}

void Meeting::wait(const std::function<bool()>& ready, const std::function<void()>& then) {
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->changed.wait(lock, ready);
    then();
  }
  state_->changed.notify_all();
}

bool Meeting::wait_for(std::chrono::milliseconds most, const std::function<bool()>& ready) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, most, ready);
}
#endif

#ifdef PRIETENI_NO_THREADS
struct Companion::Thread {};
#else
struct Companion::Thread {
  std::thread thread;
};
#endif

Companion::Companion() = default;

Companion::~Companion() { join(); }

bool Companion::start(std::function<void()> work) {
#ifdef PRIETENI_NO_THREADS
  static_cast<void>(work);
  return false;
#else
  if (threads_refused.load()) return false;
  try {
    thread_ = std::make_unique<Thread>();
    thread_->thread = std::thread(std::move(work));
    return true;
  } catch (const std::exception&) {
    thread_.reset();
    return false;
  }
#endif
}

void Companion::join() {
#ifndef PRIETENI_NO_THREADS
  if (thread_ && thread_->thread.joinable()) thread_->thread.join();
#endif
}

}  // namespace prieteni
