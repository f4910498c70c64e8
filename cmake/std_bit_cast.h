// Force-included in every WebAssembly build (cmake/Emscripten.cmake): Debian's
// Emscripten 3.1.6 ships a libc++ without std::bit_cast, which the
// engine's extended real uses; the compiler's builtin is the same thing.
#pragma once

#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
