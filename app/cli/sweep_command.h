// `glimbo-cli sweep`: the period and the goodness of fit of every point of a
// grid of (multiplier, seed) pairs, on every processor the process may use,
// a part of the grid, the join of the parts, or as a Slurm job array.
#pragma once

#include <iosfwd>

#include "app/cli/cli_options.h"

namespace glimbo::cli {

// Returns the exit status: 0, 1 when a point's computation, a part or a file
// fails, 2 for a bad grid or a bad request.
int RunSweep(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace glimbo::cli
