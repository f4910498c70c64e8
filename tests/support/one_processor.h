// Holds the calling thread (and the threads it starts) to one processor, as
// `taskset -c N` holds a process, for as long as it lives: the program's
// work then runs on one worker, the run every other is compared with.
#pragma once

#include <sched.h>

namespace glimbo::testing {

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

}  // namespace glimbo::testing
