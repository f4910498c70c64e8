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
#include <mutex>
#include <vector>

namespace glimbo::stats {
namespace {

// The engine's loops keep a few hundred bytes on the stack and the deepest
// job (a sweep's grid point, its fit) a few tens of kilobytes. The address
// sanitizer's frames are several times larger, and the thread sanitizer
// refuses a thread a stack below about 1 MB.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackBytes = std::size_t{4} << 20;
#else
constexpr std::size_t kStackBytes = std::size_t{256} << 10;
#endif

// 0: no share given, every usable processor.
thread_local unsigned tShare = 0;
thread_local unsigned tIndex = 0;
thread_local unsigned tStarted = 1;
class Crew;
// The job the thread works in, where helpers may still be started for it.
thread_local Crew* tCrew = nullptr;

struct Helper {
  const std::function<void()>* work;
  const std::fenv_t* environment;
  unsigned share;
  unsigned index;
  Crew* crew;
};

extern "C" void* RunHelper(void* argument) noexcept {
  const Helper& helper = *static_cast<const Helper*>(argument);
  std::fesetenv(helper.environment);
  tShare = helper.share;
  tIndex = helper.index;
  tCrew = helper.crew;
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
  PlaceHeld(unsigned share, unsigned started, Crew* crew)
      : share_(tShare), index_(tIndex), started_(tStarted), crew_(tCrew) {
    tShare = share;
    tIndex = 0;
    tStarted = started;
    tCrew = crew;
  }
  ~PlaceHeld() {
    tShare = share_;
    tIndex = index_;
    tStarted = started_;
    tCrew = crew_;
  }
  PlaceHeld(const PlaceHeld&) = delete;
  PlaceHeld& operator=(const PlaceHeld&) = delete;

private:
  unsigned share_, index_, started_;
  Crew* crew_;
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

namespace {

// One job's helpers: started at once or one at a time as the job asks,
// each on its own stack, all joined at the end.
class Crew {
public:
  Crew(unsigned threads, const std::function<void()>& work)
      : work_(work), threads_(threads), available_(ThreadsAvailable()), stacks_(threads - 1) {
    std::fegetenv(&environment_);
    try {
      helpers_.reserve(stacks_.Count());
      started_.reserve(stacks_.Count());
      attributesMade_ = stacks_.Count() > 0 && pthread_attr_init(&attributes_) == 0;
    } catch (...) {
      // Out of memory for the lists: no helpers.
    }
  }
  ~Crew() {
    if (attributesMade_) pthread_attr_destroy(&attributes_);
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // The share of the processors that worker k gets.
  unsigned ShareOf(unsigned k) const {
    return std::max(available_ / threads_ + (k < available_ % threads_ ? 1u : 0u), 1u);
  }

  unsigned Started() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned>(started_.size());
  }

  // Starts one more helper; false where none is left to start, the job is
  // ending or the system refuses (no threads left): the threads running
  // then share the job.
  bool StartOne() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || !attributesMade_ || started_.size() >= stacks_.Count()) return false;
    const unsigned k = static_cast<unsigned>(started_.size());
#if defined(__EMSCRIPTEN__)
    const int stackSet = pthread_attr_setstacksize(&attributes_, kStackBytes);  // no stacks of ours there
#else
    const int stackSet = stacks_.Base(k) != nullptr ? pthread_attr_setstack(&attributes_, stacks_.Base(k), kStackBytes)
                                                    : pthread_attr_setstacksize(&attributes_, kStackBytes);
#endif
    helpers_.push_back({&work_, &environment_, ShareOf(k + 1), k + 1, this});  // reserved: never reallocates
    pthread_t thread;
    if (stackSet != 0 || pthread_create(&thread, &attributes_, RunHelper, &helpers_.back()) != 0) {
      helpers_.pop_back();
      closed_ = true;
      return false;
    }
    started_.push_back(thread);
    return true;
  }

  // Once the calling thread's work() has returned: no more helpers, and
  // every one started has ended.
  void JoinAll() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    // No helper is started after closed_: the list no longer changes.
    for (const pthread_t thread : started_) pthread_join(thread, nullptr);
  }

private:
  const std::function<void()>& work_;
  const unsigned threads_;
  const unsigned available_;
  std::fenv_t environment_;
  HelperStacks stacks_;
  std::mutex mutex_;
  std::vector<Helper> helpers_;
  std::vector<pthread_t> started_;
  pthread_attr_t attributes_;
  bool attributesMade_ = false;
  bool closed_ = false;
};

}  // namespace

void RunOnWorkersAsNeeded(unsigned threads, unsigned first, const std::function<void()>& work) {
  threads = MayStartHelpers() ? std::max(threads, 1u) : 1u;
#if defined(__EMSCRIPTEN__)
  // A helper's start is the main thread's to make (MayStartHelpers): all
  // of them now.
  first = threads - 1;
#endif
  Crew crew(threads, work);
  for (unsigned k = 0; k < first && crew.StartOne(); ++k) {
  }
  std::exception_ptr failure;
  try {
    const PlaceHeld place(crew.ShareOf(0), crew.Started() + 1, &crew);
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  crew.JoinAll();
  if (failure) std::rethrow_exception(failure);
}

void RunOnWorkers(unsigned threads, const std::function<void()>& work) {
  RunOnWorkersAsNeeded(threads, threads, work);
}

bool StartAnotherWorker() { return tCrew != nullptr && tCrew->StartOne(); }

void ShareOneMallocArena() {
#if defined(M_ARENA_MAX)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace glimbo::stats
