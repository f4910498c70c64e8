#include "stats/histogram/workers.h"

#include <cfenv>
#include <thread>
#include <vector>

namespace glimbo::stats {

void RunOnWorkers(unsigned threads, const std::function<void()>& work) {
  std::fenv_t environment;
  std::fegetenv(&environment);
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(threads > 1 ? threads - 1 : 0);
    for (unsigned k = 1; k < threads; ++k) {
      helpers.emplace_back([&environment, &work] {
        std::fesetenv(&environment);
        work();
      });
    }
  } catch (...) {
    // Out of threads or memory: the threads already running and this one share the job.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace glimbo::stats
