#include "float_array.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "errors.h"

namespace glimbo::stats {
namespace {

// Asks the system to back the whole 2 MiB pieces of a large fresh block with
// huge pages where it offers them on request: a million points' samples then
// arrive in a handful of page faults instead of thousands. Only a hint; the
// storage is the same either way.
void PreferHugePages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace

FloatArray::FloatArray(const FloatArray& other) {
  if (other.size_ == 0) return;
  values_ = static_cast<float*>(gFloatStorage.fresh(other.size_ * sizeof(float)));
  if (values_ == nullptr) throw GlimboError(kOutOfMemory);
  std::memcpy(values_, other.values_, other.size_ * sizeof(float));
  size_ = capacity_ = other.size_;
}

FloatArray::FloatArray(FloatArray&& other) noexcept
    : values_(std::exchange(other.values_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FloatArray& FloatArray::operator=(FloatArray other) noexcept {
  std::swap(values_, other.values_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

FloatArray::~FloatArray() { std::free(values_); }

void FloatArray::Release() {
  std::free(values_);
  values_ = nullptr;
  size_ = capacity_ = 0;
}

void FloatArray::Resize(int32_t length) {
  if (length < 0 || length >= kMaxLength) throw GlimboError(kRangeCheckError);
  const std::size_t wanted = static_cast<std::size_t>(length);
  if (size_ == 0 && wanted > capacity_) {
    // Nothing to keep: fresh zeroed storage.
    float* fresh = static_cast<float*>(gFloatStorage.zeroed(wanted, sizeof(float)));
    if (fresh == nullptr) throw GlimboError(kOutOfMemory);
    PreferHugePages(fresh, wanted * sizeof(float));
    std::free(values_);
    values_ = fresh;
    size_ = capacity_ = wanted;
    return;
  }
  if (wanted > capacity_ || capacity_ > wanted * 2 + 16) {
    // Grow, or give back storage far beyond what is kept.
    float* moved = static_cast<float*>(gFloatStorage.resized(values_, (wanted > 0 ? wanted : 1) * sizeof(float)));
    if (moved == nullptr) {
      if (wanted > capacity_) throw GlimboError(kOutOfMemory);
    } else {
      values_ = moved;
      capacity_ = wanted;
    }
  }
  if (wanted > size_) std::memset(values_ + size_, 0, (wanted - size_) * sizeof(float));
  size_ = wanted;
}

}  // namespace glimbo::stats
