#include "extended_math.h"

namespace glimbo::stats {

long double ExtendedLn(long double x) {
  long double result;
  // ST(0) = x, ST(1) = ln 2; FYL2X leaves ST(1) * log2(ST(0)).
  __asm__("fldln2\n\t"
          "fxch\n\t"
          "fyl2x"
          : "=t"(result)
          : "0"(x));
  return result;
}

long double ExtendedExp(long double x) {
  long double result;
  // e^x = 2^(x log2 e); 2^y = 2^frac(y) * 2^int(y), frac in [-1, 1] for F2XM1.
  __asm__("fldl2e\n\t"
          "fmulp\n\t"
          "fld %%st(0)\n\t"
          "frndint\n\t"
          "fsubr %%st, %%st(1)\n\t"  // AT&T spelling of Intel FSUB ST(1), ST

          "fxch\n\t"
          "f2xm1\n\t"
          "fld1\n\t"
          "faddp\n\t"
          "fscale\n\t"
          "fstp %%st(1)"
          : "=t"(result)
          : "0"(x));
  return result;
}

}  // namespace glimbo::stats
