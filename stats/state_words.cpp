/*
 * Advances the generator through a local copy of the state and packs each step's word by shifts,
 * so the host's byte order does not matter.
 */
#include "stats/state_words.h"

namespace glimbo::stats {

void FillStateWords(Extended& state, Extended multiplier, unsigned char* out, std::size_t words) {
  Extended x = state;
  for (std::size_t i = 0; i < words; ++i, out += 4) {
    x = NextRandom(x, multiplier);
    const uint32_t word = StateWord(x);
    // 0x11223344 goes out as 44 33 22 11.
    out[0] = static_cast<unsigned char>(word);
    out[1] = static_cast<unsigned char>(word >> 8);
    out[2] = static_cast<unsigned char>(word >> 16);
    out[3] = static_cast<unsigned char>(word >> 24);
  }
  state = x;
}

}  // namespace glimbo::stats
