/*
 * Manages one block of floats taken through gFloatStorage and given back with std::free. Copies
 * allocate just what is in use, moves hand the block over, and Resize decides between new, moved
 * and kept storage.
 */
#include "float_array.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "errors.h"
#include "stats/huge_pages.h"

namespace glimbo::stats {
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

// The parameter is already a finished copy or move, so an allocation that fails leaves this array
// untouched; the old block is freed with the parameter.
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
  // An emptied array may still own a smaller block, which is freed only once the new one is there.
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
  // With a capacity of 100, a length of 42 keeps the block (42 * 2 + 16 = 100) and 41 shrinks it.
  if (wanted > capacity_ || capacity_ > wanted * 2 + 16) {
    // Grow, or give back storage far beyond what is kept.
    float* moved = static_cast<float*>(gFloatStorage.resized(values_, (wanted > 0 ? wanted : 1) * sizeof(float)));
    // When shrinking fails, the old block is still valid and large enough, so it stays.
    if (moved == nullptr) {
      if (wanted > capacity_) throw GlimboError(kOutOfMemory);
    } else {
      values_ = moved;
      capacity_ = wanted;
    }
  }
  // Needed within the old capacity too, where values from before a shrink remain.
  if (wanted > size_) std::memset(values_ + size_, 0, (wanted - size_) * sizeof(float));
  size_ = wanted;
}

}  // namespace glimbo::stats
