// Large blocks that the system may back with huge pages.
#pragma once

#include <cstddef>

namespace glimbo::stats {

// The size of a huge page where the system has them (2 MiB on x86-64).
inline constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;

// Asks the system to back the whole huge pages inside `block` with huge
// pages where it offers them on request: tens of megabytes then arrive in
// a handful of page faults instead of thousands. Only a hint; the storage
// is the same either way.
void PreferHugePages(void* block, std::size_t bytes);

// Makes the pages of `block` present and writable now, on the calling
// thread, without changing what they hold, so that the thread that writes
// them next takes no page faults (a fresh huge page costs its first writer
// a zeroing, and on a virtual machine often the host's own allocation);
// nothing where the system cannot.
void Prefault(void* block, std::size_t bytes);

}  // namespace glimbo::stats
