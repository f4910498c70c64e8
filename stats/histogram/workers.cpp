#include "stats/histogram/workers.h"

#include <sched.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cfenv>
#include <cstdlib>
#include <exception>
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
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

#if defined(__EMSCRIPTEN__)
// WebAssembly: what the page or Node.js gives the program, the size of the
// thread pool the link started (cmake/wasm_processors.js). A thread beyond
// the pool would wait for the event loop that the joining thread holds, so
// no more are started; without threads, one.
unsigned UsableProcessors() {
#if defined(__EMSCRIPTEN_PTHREADS__)
  const int given = EM_ASM_INT({ return Module.glimboProcessors | 0; });
  return given > 0 ? static_cast<unsigned>(given) : 1;
#else
  return 1;
#endif
}
#else
unsigned UsableProcessors() {
  // The mask is sized for up to 4096 processors, more than any machine this
  // runs on; the kernel refuses a mask smaller than its own.
  constexpr int kMostProcessors = 4096;
  cpu_set_t* mask = CPU_ALLOC(kMostProcessors);
  if (mask == nullptr) return 1;
  const std::size_t size = CPU_ALLOC_SIZE(kMostProcessors);
  CPU_ZERO_S(size, mask);
  int count = 0;
  if (sched_getaffinity(0, size, mask) == 0) count = CPU_COUNT_S(size, mask);
  CPU_FREE(mask);
  // No mask to read: the machine's count is the best guess left.
  unsigned usable = count > 0 ? static_cast<unsigned>(count) : std::thread::hardware_concurrency();
  if (const char* job = std::getenv("SLURM_CPUS_ON_NODE")) {
    const long given = std::strtol(job, nullptr, 10);
    if (given >= 1 && static_cast<unsigned long>(given) < usable) usable = static_cast<unsigned>(given);
  }
  return usable > 0 ? usable : 1;
}
#endif

}  // namespace glimbo::stats
