#include "float_array.h"

#include <new>

#include "errors.h"

namespace glimbo::stats {

void FloatArray::Resize(int32_t length) {
  if (length < 0 || length >= kMaxLength) throw GlimboError(kRangeCheckError);
  try {
    values_.resize(static_cast<std::size_t>(length), 0.0f);
    if (values_.capacity() > values_.size() * 2 + 16) values_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    throw GlimboError(kOutOfMemory);
  } catch (const std::length_error&) {
    throw GlimboError(kOutOfMemory);
  }
}

}  // namespace glimbo::stats
