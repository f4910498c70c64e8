// The commands on the bare generator: `period` (where its orbit cycles) and
// `stream` (its states as 32-bit words for test batteries).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/cli/cli_options.h"
#include "stats/progress.h"
#include "stats/extended.h"

namespace glimbo::cli {

// What `period` tells of an orbit, as it writes it: the preperiod and the
// cycle length, or an empty preperiod and "none within N steps" when none of
// x0 ... xN repeats. The sweep's table has the same texts.
struct PeriodTexts {
  std::string preperiod;
  std::string cycle;
};
PeriodTexts FindPeriodTexts(stats::Extended seed, stats::Extended multiplier, uint64_t limit,
                            stats::Progress* progress = nullptr);

// Each returns the exit status.
int RunPeriod(const Options& options, std::ostream& out, std::ostream& err);
int RunStream(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace glimbo::cli
