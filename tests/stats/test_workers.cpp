// The engine's threads: the processors they count, the rounding and the
// share of the processors each of them gets, and a job that the system
// gives fewer threads than asked.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "stats/histogram/fast_passes.h"
#include "stats/workers.h"

namespace glimbo::stats {
namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__) || defined(__i386__)
uint16_t X87ControlWord() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

TEST(Workers, NewThreadsRoundAsTheProgramExpects) {
  uint16_t inThread = 0;
  std::thread([&] { inThread = X87ControlWord(); }).join();
  // Extended precision, round to nearest, all six exceptions masked.
  EXPECT_EQ(inThread & 0x0F3F, 0x033F);
  EXPECT_EQ(X87ControlWord() & 0x0F3F, 0x033F);
}

// Both units: SSE's control/status and the x87 control word.
bool RoundsUpward() { return std::fegetround() == FE_UPWARD && (X87ControlWord() & 0x0C00) == 0x0800; }
#else
bool RoundsUpward() { return std::fegetround() == FE_UPWARD; }
#endif

TEST(Workers, EveryWorkerGetsTheCallersEnvironmentAndTheJobIsDoneOnce) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  std::atomic<int> upward{0}, calls{0}, next{0};
  std::vector<int> done(1000, 0);
  RunOnWorkers(4, [&] {
    ++calls;
    if (RoundsUpward()) ++upward;
    for (int k = next++; k < 1000; k = next++) ++done[k];
  });
  std::fesetround(FE_TONEAREST);
#if defined(__EMSCRIPTEN__)
  // WebAssembly rounds to nearest alone, and its thread pool refuses a
  // thread beyond its size: the threads it gave do the job.
  EXPECT_GE(calls.load(), 1);
  EXPECT_LE(calls.load(), 4);
#else
  EXPECT_EQ(calls.load(), 4);
  EXPECT_EQ(upward.load(), 4);
#endif
  for (int k = 0; k < 1000; ++k) EXPECT_EQ(done[k], 1) << k;
}

// Helpers started one at a time as the job asks round as the caller does,
// take their part of the job and get the next indices; no more start than
// asked for, none once the job is over, and none outside a job.
TEST(Workers, HelpersStartedAsTheJobAsksJoinIt) {
  EXPECT_FALSE(StartAnotherWorker());
  for (const unsigned first : {0u, 2u}) {
    SCOPED_TRACE(std::to_string(first) + " started at once");
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    std::atomic<int> upward{0}, calls{0}, next{0}, late{0};
    std::atomic<unsigned> highestIndex{0};
    unsigned startedAtOnce = 0;
    std::vector<int> done(1000, 0);
    RunOnWorkersAsNeeded(6, first, [&] {
      ++calls;
      if (RoundsUpward()) ++upward;
      const unsigned index = WorkerIndex();
      for (unsigned seen = highestIndex.load(); index > seen && !highestIndex.compare_exchange_weak(seen, index);) {
      }
      if (index == 0) {
        startedAtOnce = WorkersStarted();
        while (StartAnotherWorker()) ++late;
      }
      for (int k = next++; k < 1000; k = next++) ++done[k];
    });
    std::fesetround(FE_TONEAREST);
    EXPECT_FALSE(StartAnotherWorker());
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(done[k], 1) << k;
#if !defined(__EMSCRIPTEN__)  // there every helper starts at once
    EXPECT_EQ(startedAtOnce, first + 1);
    EXPECT_EQ(late.load(), static_cast<int>(5 - first));
    EXPECT_EQ(calls.load(), 6);
    EXPECT_EQ(upward.load(), 6);
    EXPECT_EQ(highestIndex.load(), 5u);
#endif
  }
}

// A job inside a job (a sweep's grid point and the histogram inside it)
// takes its worker's share: however many workers the outer job has, the
// inner ones add up to the processors there are, or to one a worker where
// the workers outnumber them.
TEST(Workers, JobsInsideJobsShareTheProcessors) {
  const unsigned processors = ThreadsAvailable();
  std::vector<unsigned> outers = {1, 2, 3, processors, processors + 5};
#if defined(__EMSCRIPTEN__)  // a WebAssembly page's pool holds no more threads than processors
  std::erase_if(outers, [processors](unsigned outer) { return outer > processors; });
#endif
  for (unsigned outer : outers) {
    SCOPED_TRACE(std::to_string(outer) + " outer workers on " + std::to_string(processors));
    std::atomic<unsigned> inner{0}, outerCalls{0}, least{processors}, most{0};
    RunOnWorkers(outer, [&] {
      ++outerCalls;
      const unsigned share = ThreadsAvailable();
      unsigned seen = least.load();
      while (share < seen && !least.compare_exchange_weak(seen, share)) {}
      seen = most.load();
      while (share > seen && !most.compare_exchange_weak(seen, share)) {}
      RunOnWorkers(share, [&] {
        ++inner;
        EXPECT_EQ(ThreadsAvailable(), 1u);
      });
      EXPECT_EQ(ThreadsAvailable(), share);  // given back once the inner job is over
    });
#if defined(__EMSCRIPTEN__)
    // The pool's threads for the outer job; an inner job on a helper runs
    // on it alone, the main thread's may share out.
    EXPECT_GE(outerCalls.load(), 1u);
    EXPECT_LE(outerCalls.load(), outer);
    EXPECT_GE(inner.load(), outerCalls.load());
#else
    ASSERT_EQ(outerCalls.load(), outer);
    EXPECT_EQ(inner.load(), std::max(outer, processors));
    EXPECT_LE(most.load() - least.load(), 1u);  // shared evenly
#endif
  }
  EXPECT_EQ(ThreadsAvailable(), processors);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

std::size_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
  return 0;
}

#if !defined(__EMSCRIPTEN__)  // no processes of its own to limit
// Under an address-space limit that holds a few small threads but not the
// 63 asked for, the job is still done, each part once, on fewer threads.
TEST(Workers, ThreadsTheSystemRefusesLeaveTheJobToTheOthers) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
  if (std::getenv("GLIMBO_EMULATED") != nullptr)
    GTEST_SKIP() << "an emulator (qemu) maps the program's memory itself: no address-space limit reaches its threads";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{AddressSpaceBytes() + (std::size_t{2} << 20), RLIM_INFINITY};
    if (limit.rlim_cur == (std::size_t{2} << 20) || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    std::atomic<int> calls{0}, next{0};
    static int done[100000];
    RunOnWorkers(64, [&] {
      ++calls;
      for (int k = next++; k < 100000; k = next++) ++done[k];
    });
    for (const int d : done)
      if (d != 1) _exit(1);
    _exit(calls.load() < 64 ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a part not done once, 2: no thread refused, 3: no limit set";
}
#endif

#if defined(__EMSCRIPTEN__)
// In WebAssembly the workers are what Node.js or the page gives the program
// (cmake/wasm_processors.js), the size of its thread pool.
TEST(Workers, CountWhatTheProgramIsGiven) {
  const int given = EM_ASM_INT({ return Module.glimboProcessors | 0; });
  EXPECT_EQ(UsableProcessors(), static_cast<unsigned>(std::max(given, 1)));
  EM_ASM({ Module.glimboProcessorsSaved = Module.glimboProcessors; Module.glimboProcessors = 1; });
  EXPECT_EQ(UsableProcessors(), 1u);
  EXPECT_EQ(DefaultBinThreads(), 1u);
  EM_ASM({ Module.glimboProcessors = Module.glimboProcessorsSaved; });
}
#else
// The workers follow the processors this process may run on (taskset,
// Slurm), not the machine's count.
TEST(Workers, CountTheProcessorsOfTheAffinityMask) {
  const char* job = std::getenv("SLURM_CPUS_ON_NODE");
  const std::string given = job != nullptr ? job : "";
  unsetenv("SLURM_CPUS_ON_NODE");
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  std::ifstream self("/proc/self/cgroup");
  std::ostringstream groups;
  groups << self.rdbuf();
  const unsigned quota = CgroupProcessors(groups.str(), "/sys/fs/cgroup").value_or(CPU_SETSIZE);
  EXPECT_EQ(UsableProcessors(), std::min(static_cast<unsigned>(CPU_COUNT(&saved)), quota));
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableProcessors(), 1u);
  EXPECT_EQ(DefaultBinThreads(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  // A Slurm job that was given one processor here, on a cluster that binds
  // no tasks to processors.
  ASSERT_EQ(setenv("SLURM_CPUS_ON_NODE", "1", 1), 0);
  EXPECT_EQ(UsableProcessors(), 1u);
  if (job != nullptr)
    setenv("SLURM_CPUS_ON_NODE", given.c_str(), 1);
  else
    unsetenv("SLURM_CPUS_ON_NODE");
}
#endif

struct QuotaCase {
  const char* name;
  const char* selfCgroup;  // /proc/self/cgroup
  std::vector<std::pair<std::string, std::string>> files;  // below the hierarchy's root
  std::optional<unsigned> processors;
};

// A container's or a batch job's CPU quota, set on its own group or on one
// above it, in either hierarchy, rounded up to whole processors.
TEST(Workers, CgroupQuotaIsTheLeastOfTheGroupAndTheGroupsAboveIt) {
  const std::vector<QuotaCase> cases = {
      {"unified, on a parent", "0::/job/step\n",
       {{"cpu.max", "max 100000"}, {"job/cpu.max", "250000 100000"}, {"job/step/cpu.max", "max 100000"}},
       3},
      {"unified, the least wins", "0::/a/b\n", {{"a/cpu.max", "800000 100000"}, {"a/b/cpu.max", "200000 100000"}}, 2},
      {"unified, no quota", "0::/a\n", {{"a/cpu.max", "max 100000"}}, std::nullopt},
      {"unified, a fraction", "0::/a\n", {{"a/cpu.max", "50000 100000"}}, 1},
      {"unified beside the first hierarchy", "1:cpu:/\n0::/a\n",
       {{"unified/a/cpu.max", "400000 100000"}, {"cpu/cpu.cfs_quota_us", "-1"}, {"cpu/cpu.cfs_period_us", "100000"}},
       4},
      {"first hierarchy, shared mount", "4:cpu,cpuacct:/docker/c1\n3:memory:/x\n",
       {{"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "150000"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000"},
        {"memory/x/cpu.cfs_quota_us", "100000"},
        {"memory/x/cpu.cfs_period_us", "100000"}},
       2},
      {"first hierarchy, no quota", "2:cpu:/\n", {{"cpu/cpu.cfs_quota_us", "-1"}, {"cpu/cpu.cfs_period_us", "100000"}},
       std::nullopt},
      {"unreadable text", "cpu.max\n::\n0:\n", {{"cpu.max", "100000 100000"}}, std::nullopt},
      {"no files", "0::/gone\n", {}, std::nullopt},
  };
  const fs::path base = fs::temp_directory_path() / ("glimbo-cgroup-" + std::to_string(::getpid()));
  for (const QuotaCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(base);
    for (const auto& [file, text] : c.files) {
      fs::create_directories((base / file).parent_path());
      std::ofstream(base / file) << text << '\n';
    }
    EXPECT_EQ(CgroupProcessors(c.selfCgroup, base.string()), c.processors);
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace glimbo::stats
