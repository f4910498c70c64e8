// A 32-bit real as printf's "%.9g" writes it (nine significant digits, which
// always read back to the same value), fast enough that a table of millions
// of samples is written at disk speed rather than at printf's.
#pragma once

namespace glimbo::cli {

// Room for the longest text: "-1.17549435e-38" and a little spare.
inline constexpr int kFloatTextSize = 24;

// Writes the text of a finite value at `out` (no terminating zero) and
// returns the end. Infinities and NaN are the caller's to name.
char* WriteFloatText(char* out, float value);

}  // namespace glimbo::cli
