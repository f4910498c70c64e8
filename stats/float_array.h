// A growable array of 32-bit reals: resizing keeps the entries below the
// smaller length and zero-fills the added ones. The length is taken as a
// signed 32-bit number; a negative one or one of 2^29 entries or more is a
// "Range check error", storage that cannot be had is "Out of memory".
//
// The storage comes from calloc: a large array then arrives as zero pages
// that the system fills on first use, instead of being written twice (zeros,
// then the samples) as a std::vector would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace glimbo::stats {

// The C allocator's three calls that the arrays take their storage from
// (freed with std::free). Out-of-memory tests put their own in, which fail
// when planned, since replacing operator new does not reach these.
struct FloatStorage {
  void* (*zeroed)(std::size_t count, std::size_t size) = std::calloc;
  void* (*fresh)(std::size_t size) = std::malloc;
  void* (*resized)(void* block, std::size_t size) = std::realloc;
};

// What every array allocates with; set before any array is in use.
inline FloatStorage gFloatStorage;

class FloatArray {
public:
  static constexpr int64_t kMaxLength = int64_t{1} << 29;

  FloatArray() = default;
  FloatArray(const FloatArray& other);
  FloatArray(FloatArray&& other) noexcept;
  FloatArray& operator=(FloatArray other) noexcept;
  ~FloatArray();

  void Resize(int32_t length);
  void Release();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  float& operator[](std::size_t i) { return values_[i]; }
  float operator[](std::size_t i) const { return values_[i]; }
  float* data() { return values_; }
  const float* data() const { return values_; }

private:
  float* values_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace glimbo::stats
