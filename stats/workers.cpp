#include "stats/workers.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/threading.h>
#endif

#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <exception>
#include <vector>

namespace glimbo::stats {
namespace {

// The engine's loops keep a few hundred bytes on the stack and the deepest
// job (a sweep's grid point, its fit) a few tens of kilobytes. The address
// sanitizer's frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStackBytes = std::size_t{4} << 20;
#else
constexpr std::size_t kStackBytes = std::size_t{256} << 10;
#endif

// 0: no share given, every usable processor.
thread_local unsigned tShare = 0;
thread_local unsigned tIndex = 0;
thread_local unsigned tStarted = 1;

struct Helper {
  const std::function<void()>* work;
  const std::fenv_t* environment;
  unsigned share;
  unsigned index;
};

extern "C" void* RunHelper(void* argument) noexcept {
  const Helper& helper = *static_cast<const Helper*>(argument);
  std::fesetenv(helper.environment);
  tShare = helper.share;
  tIndex = helper.index;
  (*helper.work)();
  return nullptr;
}

// The helpers' stacks, one mapping for all of them, each with a guard page
// below it, given back to the system when the job is over. The C library
// would keep the stacks of finished threads for later ones (up to 40 MB),
// address space that the job's caller may need next (a samples file's
// slices under an address-space limit); and where the system has not room
// for them all, fewer helpers get stacks.
class HelperStacks {
public:
  explicit HelperStacks(unsigned wanted) {
#if defined(__EMSCRIPTEN__)
    // WebAssembly's threads take their stacks from the program's own heap;
    // a build without threads has no helpers.
#if defined(__EMSCRIPTEN_PTHREADS__)
    count_ = wanted;
#else
    count_ = 0;
    (void)wanted;
#endif
#else
    const long page = sysconf(_SC_PAGESIZE);
    guard_ = page > 0 ? static_cast<std::size_t>(page) : 4096;
    for (count_ = wanted; count_ > 0; count_ /= 2) {
      bytes_ = count_ * (guard_ + kStackBytes);
      void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
      if (mapped == MAP_FAILED) continue;
      base_ = static_cast<char*>(mapped);
      for (unsigned k = 0; k < count_; ++k) mprotect(base_ + k * (guard_ + kStackBytes), guard_, PROT_NONE);
      return;
    }
#endif
  }
  ~HelperStacks() {
    if (base_ != nullptr) munmap(base_, bytes_);
  }
  HelperStacks(const HelperStacks&) = delete;
  HelperStacks& operator=(const HelperStacks&) = delete;

  unsigned Count() const { return count_; }
  // The lowest address of stack k, above its guard page; none where the
  // threads take their stacks elsewhere.
  void* Base(unsigned k) const { return base_ != nullptr ? base_ + k * (guard_ + kStackBytes) + guard_ : nullptr; }

private:
  char* base_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t guard_ = 0;
  unsigned count_ = 0;
};

// The calling thread's place in a job for as long as it runs the job.
class PlaceHeld {
public:
  PlaceHeld(unsigned share, unsigned started) : share_(tShare), index_(tIndex), started_(tStarted) {
    tShare = share;
    tIndex = 0;
    tStarted = started;
  }
  ~PlaceHeld() {
    tShare = share_;
    tIndex = index_;
    tStarted = started_;
  }
  PlaceHeld(const PlaceHeld&) = delete;
  PlaceHeld& operator=(const PlaceHeld&) = delete;

private:
  unsigned share_, index_, started_;
};

}  // namespace

namespace {

// WebAssembly: a helper's pthread_create is only a message to the main
// thread's event loop, which the job's caller holds, so the thread would
// start after the job that waits for it. There a job inside a job runs on
// its helper alone; the main thread shares its jobs out.
bool MayStartHelpers() {
#if defined(__EMSCRIPTEN__)
  return emscripten_is_main_runtime_thread() != 0;
#else
  return true;
#endif
}

}  // namespace

unsigned ThreadsAvailable() {
  if (!MayStartHelpers()) return 1;
  return tShare > 0 ? tShare : UsableProcessors();
}
unsigned WorkerIndex() { return tIndex; }
unsigned WorkersStarted() { return tStarted; }

void RunOnWorkers(unsigned threads, const std::function<void()>& work) {
  threads = MayStartHelpers() ? std::max(threads, 1u) : 1u;
  const unsigned available = ThreadsAvailable();
  const auto shareOf = [available, threads](unsigned k) {
    return std::max(available / threads + (k < available % threads ? 1u : 0u), 1u);
  };
  std::fenv_t environment;
  std::fegetenv(&environment);
  HelperStacks stacks(threads - 1);
  std::vector<Helper> helpers;
  std::vector<pthread_t> started;
  pthread_attr_t attributes;
  bool attributesMade = false;
  try {
    helpers.reserve(stacks.Count());
    started.reserve(stacks.Count());
    attributesMade = stacks.Count() > 0 && pthread_attr_init(&attributes) == 0;
    for (unsigned k = 0; attributesMade && k < stacks.Count(); ++k) {
      helpers.push_back({&work, &environment, shareOf(k + 1), k + 1});
      pthread_t thread;
      // Refused (no threads left): the threads running and this one share
      // the job.
#if defined(__EMSCRIPTEN__)
      const int stackSet = pthread_attr_setstacksize(&attributes, kStackBytes);  // no stacks of ours there
#else
      const int stackSet = stacks.Base(k) != nullptr ? pthread_attr_setstack(&attributes, stacks.Base(k), kStackBytes)
                                                     : pthread_attr_setstacksize(&attributes, kStackBytes);
#endif
      if (stackSet != 0 ||
          pthread_create(&thread, &attributes, RunHelper, &helpers.back()) != 0)
        break;
      started.push_back(thread);
    }
  } catch (...) {
    // Out of memory for the lists: the same.
  }
  if (attributesMade) pthread_attr_destroy(&attributes);
  std::exception_ptr failure;
  try {
    const PlaceHeld place(shareOf(0), static_cast<unsigned>(started.size()) + 1);
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  for (const pthread_t thread : started) pthread_join(thread, nullptr);
  if (failure) std::rethrow_exception(failure);
}

void ShareOneMallocArena() {
#if defined(M_ARENA_MAX)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace glimbo::stats
