#include "app/float_control.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#define GLIMBO_HAS_X87 1
#endif

namespace glimbo::app {

#ifdef GLIMBO_HAS_X87

namespace {
// SSE arithmetic (float and double on x86-64) gets the same rules: all six
// exceptions masked, round to nearest, denormals kept (no flush to zero).
constexpr unsigned kMxcsrMaskedNearest = 0x1F80;
}  // namespace

void SetProcessFloatControl() {
  // glibc restores __fpu_control where it resets the unit; keep it in step.
  __fpu_control = kX87ControlWord;
  fpu_control_t word = kX87ControlWord;
  _FPU_SETCW(word);
  _mm_setcsr(kMxcsrMaskedNearest);
}

uint16_t CurrentX87ControlWord() {
  fpu_control_t word = 0;
  _FPU_GETCW(word);
  return static_cast<uint16_t>(word);
}

bool FloatControlIsSet() {
  return (CurrentX87ControlWord() & kX87MeaningfulBits) == kX87ControlWord &&
         (_mm_getcsr() & 0xFFC0u) == kMxcsrMaskedNearest;
}

#else

void SetProcessFloatControl() {}
uint16_t CurrentX87ControlWord() { return 0; }
bool FloatControlIsSet() { return true; }

#endif

}  // namespace glimbo::app
