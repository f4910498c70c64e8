// Prints the vector unit the theory sums use on this processor, for
// bench/compare.sh's report.
#include <cstdio>

#include "stats/histogram/theory_sums.h"

int main() {
  std::puts(glimbo::stats::VectorUnitName(glimbo::stats::BestVectorUnit()));
  return 0;
}
