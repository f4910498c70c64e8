// The three number-text conversions that every field goes through.
// The decimal separator is a parameter: the programs take it from the user's
// locale (LC_NUMERIC), "." where the locale gives none.
#pragma once

#include <cstdint>
#include <string>
#include "stats/extended.h"

namespace glimbo::stats {

// Leading spaces, optional sign, digits with an optional separator and
// fraction, optional exponent, trailing spaces; nothing else. The value is
// the extended real nearest to the decimal number (ties to even).
// Throws GlimboError("'<text>' is not a valid floating point value").
Extended TextToReal(const std::string& text, const std::string& separator);

// Leading spaces, optional sign, then a decimal int32 or a 32-bit hexadecimal
// pattern after "$", "x", "X", "0x" or "0X". Nothing may follow.
// Throws GlimboError("'<text>' is not a valid integer value").
int32_t TextToInteger(const std::string& text);

// General format with 15 significant digits: the 16th digit of the exact
// value rounds away from zero when it is 5 or more; plain for magnitudes in
// [1e-4, 1e15), exponent form ("1,5E20", "1E-5") otherwise; "0", "INF",
// "-INF", "NAN".
std::string RealToText(Extended value, const std::string& separator);

// The same with `significant` digits (1 to 15) for a figure's
// captions: plain for magnitudes in [1e-4, 10^significant), exponent form
// otherwise, as 4 digits give "0,8431", "1,235E4" and "2,5E-7".
std::string RealToText(Extended value, const std::string& separator, int significant);

}  // namespace glimbo::stats
