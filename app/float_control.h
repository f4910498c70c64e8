// The floating-point control state the program runs with: every exception
// masked, a 64-bit mantissa and rounding to nearest on the x87 unit. The
// computations rely on it: a division by zero or the logarithm of zero gives
// an infinity or NAN that flows on into the results instead of a trap, and
// the 80-bit arithmetic keeps its full mantissa.
#pragma once

#include <cstdint>

namespace glimbo::app {

// The x87 control word: six exceptions masked (0x3F), precision control at
// 64 bits (0x300), round to nearest (0x000), and the legacy infinity bit.
inline constexpr uint16_t kX87ControlWord = 0x133F;
// The bits of the control word that the processor keeps as written (bit 6 is
// reserved and reads back as 1; the upper three bits are unused).
inline constexpr uint16_t kX87MeaningfulBits = 0x1F3F;

// Sets the control word on the calling thread and makes it the process's
// default. Threads started later inherit the calling thread's state, so it
// runs first, before any library starts a thread.
void SetProcessFloatControl();

// The x87 control word of the calling thread as the processor reports it;
// 0 on machines without an x87 unit.
uint16_t CurrentX87ControlWord();

// True when the calling thread runs with the program's floating-point state.
bool FloatControlIsSet();

}  // namespace glimbo::app
