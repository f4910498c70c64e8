/*
 * Seeds the chain from the panel and fills an axis's cells by its law.
 */
#include "generator.h"

#include <cstddef>

#include "stats/rayleigh_values.h"

namespace glimbo::stats {

Generator::Generator(const PanelFields& panel) {
  Extended seed = panel.ReadReal(Field::Edit2);
  multiplier_ = panel.ReadReal(Field::Edit1);
  // One step is taken here, so the first Next() returns the second state after the seed.
  state_ = NextRandom(seed, multiplier_);
}

void MakeAxisValues(const Extended* states, uint32_t count, uint32_t stride, int index, int32_t sigma, float* cells) {
  static const VectorUnit unit = BestVectorUnit();
  if (index == kRayleighIndex) return RayleighValues(states, count, stride, sigma, cells, unit);
  // Widened first, since k * stride could overflow 32 bits.
  for (uint32_t k = 0; k < count; ++k) cells[std::size_t{k} * stride] = AxisValue(states[std::size_t{k} * stride], index, sigma);
}

}  // namespace glimbo::stats
