// Holds the calling thread (and the threads it starts) to one processor, as
// `taskset -c N` holds a process, for as long as it lives: the program's
// work then runs on one worker, the run every other is compared with. And
// the opposite: every processor of the machine, whatever the tests were
// started with, for the runs that must hold on the most threads.
#pragma once

#include <sched.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace glimbo::testing {

#if defined(__EMSCRIPTEN__)
// In WebAssembly the program has the processors Node.js or the page gives
// it (cmake/wasm_processors.js); one is as many as the test asks for, every
// one the whole thread pool.
class OneProcessor {
public:
  OneProcessor() : saved_(EM_ASM_INT({ return Module.glimboProcessors | 0; })) {
    EM_ASM({ Module.glimboProcessors = 1; });
  }
  ~OneProcessor() { EM_ASM({ Module.glimboProcessors = $0; }, saved_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

  bool Held() const { return true; }

private:
  int saved_;
};

class EveryProcessor {
public:
  int Count() const { return EM_ASM_INT({ return Module.glimboProcessors | 0; }); }
};
#else
class OneProcessor {
public:
  OneProcessor() {
    held_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
    if (!held_) return;
    int first = 0;
    while (!CPU_ISSET(first, &saved_)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    held_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (held_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

  bool Held() const { return held_; }

private:
  cpu_set_t saved_;
  bool held_ = false;
};

// Every processor the system has (as far as the control group lets this
// process run on them), for as long as it lives; Count() is how many the
// mask then holds.
class EveryProcessor {
public:
  EveryProcessor() {
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t all;
    CPU_ZERO(&all);
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    for (long k = 0; k < configured && k < CPU_SETSIZE; ++k) CPU_SET(k, &all);
    changed_ = sched_setaffinity(0, sizeof all, &all) == 0;
  }
  ~EveryProcessor() {
    if (changed_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  EveryProcessor(const EveryProcessor&) = delete;
  EveryProcessor& operator=(const EveryProcessor&) = delete;

  int Count() const {
    cpu_set_t now;
    return sched_getaffinity(0, sizeof now, &now) == 0 ? CPU_COUNT(&now) : 0;
  }

private:
  cpu_set_t saved_;
  bool changed_ = false;
};
#endif

}  // namespace glimbo::testing
