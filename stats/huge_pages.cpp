/*
 * Both functions turn a block into a page-aligned range for madvise and ignore its result, so a
 * refusal changes only speed.
 */
#include "stats/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace glimbo::stats {

void PreferHugePages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Rounds inwards: a block from 3 to 9 MiB is advised from 4 to 8.
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePageBytes - 1);
  // A small block can give end below begin, where the unsigned length would wrap.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

void Prefault(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE) && !defined(__EMSCRIPTEN__)
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || bytes == 0) return;
  // Rounds outwards, as madvise rejects an unaligned start; the kernel rounds the length up
  // itself.
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block) & ~static_cast<std::uintptr_t>(page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(block) + bytes;
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace glimbo::stats
