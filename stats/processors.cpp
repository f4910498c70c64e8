#include "stats/processors.h"

#include <sched.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace glimbo::stats {
namespace {

std::optional<std::string> ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

// A quota of `quota` microseconds in every `period`, as whole processors
// rounded up; nothing for no quota ("max", -1) or an unreadable one.
std::optional<unsigned> QuotaProcessors(const std::string& quota, const std::string& period) {
  char* end = nullptr;
  const long long q = std::strtoll(quota.c_str(), &end, 10);
  if (end == quota.c_str() || q <= 0) return std::nullopt;
  const long long p = std::strtoll(period.c_str(), &end, 10);
  if (end == period.c_str() || p <= 0) return std::nullopt;
  const long long processors = (q + p - 1) / p;
  return static_cast<unsigned>(std::clamp<long long>(processors, 1, 1 << 20));
}

std::optional<unsigned> GroupQuota(const std::string& folder, bool unified) {
  if (unified) {
    const std::optional<std::string> line = ReadFirstLine(folder + "/cpu.max");
    if (!line) return std::nullopt;
    std::istringstream fields(*line);
    std::string quota, period;
    fields >> quota >> period;
    return QuotaProcessors(quota, period);
  }
  const std::optional<std::string> quota = ReadFirstLine(folder + "/cpu.cfs_quota_us");
  const std::optional<std::string> period = ReadFirstLine(folder + "/cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  return QuotaProcessors(*quota, *period);
}

// The least quota of the group at `path` (below `mount`) and its parents:
// each level limits all the groups under it.
std::optional<unsigned> LeastQuotaUpFrom(const std::string& mount, std::string path, bool unified) {
  std::optional<unsigned> least;
  for (;;) {
    if (const std::optional<unsigned> quota = GroupQuota(mount + path, unified))
      least = least ? std::min(*least, *quota) : *quota;
    if (path.empty() || path == "/") return least;
    const std::size_t slash = path.find_last_of('/');
    path.resize(slash == std::string::npos ? 0 : slash);
  }
}

bool NamesCpuController(std::string_view controllers) {
  while (!controllers.empty()) {
    const std::size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == "cpu") return true;
    if (comma == std::string_view::npos) break;
    controllers.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::optional<unsigned> CgroupProcessors(const std::string& selfCgroup, const std::string& root) {
  std::optional<unsigned> least;
  std::istringstream lines(selfCgroup);
  for (std::string line; std::getline(lines, line);) {
    // hierarchy-ID:controllers:path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    std::optional<unsigned> quota;
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      // Mounted alone, or beside the first hierarchy as "unified".
      quota = LeastQuotaUpFrom(root, path, true);
      if (!quota) quota = LeastQuotaUpFrom(root + "/unified", path, true);
    } else if (NamesCpuController(controllers)) {
      // The first hierarchy mounts its cpu controller under the names of
      // the controllers it shares a mount with.
      for (const std::string& name : {controllers, std::string("cpu"), std::string("cpu,cpuacct")}) {
        quota = LeastQuotaUpFrom(root + "/" + name, path, false);
        if (quota) break;
      }
    }
    if (quota) least = least ? std::min(*least, *quota) : *quota;
  }
  return least;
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
namespace {

// The control group's quota, read again at most once a second: a
// computation asks for the processors at each of its stages, milliseconds
// apart, and the group's files cost tens of microseconds (more in a deep
// hierarchy) every time they are read. The affinity mask, one system call,
// is read at every call.
std::optional<unsigned> RecentCgroupQuota() {
  static std::mutex mutex;
  static std::optional<unsigned> quota;
  static std::optional<std::chrono::steady_clock::time_point> readAt;
  const std::lock_guard<std::mutex> lock(mutex);
  const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  if (!readAt || now - *readAt > std::chrono::seconds(1)) {
    std::ifstream self("/proc/self/cgroup");
    std::ostringstream text;
    text << self.rdbuf();
    quota = CgroupProcessors(text.str(), "/sys/fs/cgroup");
    readAt = now;
  }
  return quota;
}

}  // namespace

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
  if (const std::optional<unsigned> quota = RecentCgroupQuota()) usable = std::min(usable, *quota);
  if (const char* job = std::getenv("SLURM_CPUS_ON_NODE")) {
    const long given = std::strtol(job, nullptr, 10);
    if (given >= 1 && static_cast<unsigned long>(given) < usable) usable = static_cast<unsigned>(given);
  }
  return usable > 0 ? usable : 1;
}
#endif

}  // namespace glimbo::stats
