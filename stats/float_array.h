// A growable array of 32-bit reals: resizing keeps the entries below the
// smaller length and zero-fills the added ones. The length is taken as a
// signed 32-bit number; a negative one or one of 2^29 entries or more is a
// "Range check error", storage that cannot be had is "Out of memory".
#pragma once

#include <cstdint>
#include <vector>

namespace glimbo::stats {

class FloatArray {
public:
  static constexpr int64_t kMaxLength = int64_t{1} << 29;

  void Resize(int32_t length);
  void Release() { std::vector<float>().swap(values_); }

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  float& operator[](std::size_t i) { return values_[i]; }
  float operator[](std::size_t i) const { return values_[i]; }
  float* data() { return values_.data(); }
  const float* data() const { return values_.data(); }

private:
  std::vector<float> values_;
};

}  // namespace glimbo::stats
