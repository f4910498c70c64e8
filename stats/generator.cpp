#include "generator.h"

namespace glimbo::stats {

Generator::Generator(const PanelFields& panel) {
  Extended seed = panel.ReadReal(Field::Edit2);
  multiplier_ = panel.ReadReal(Field::Edit1);
  state_ = NextRandom(seed, multiplier_);
}

}  // namespace glimbo::stats
