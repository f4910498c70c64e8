// `glimbo-cli sweep --slurm`: the sweep as a Slurm job array of parts, each
// running `glimbo-cli sweep --part K/N` into TABLE.parts/, and a join job
// that runs once every part has succeeded (afterok) and joins them into
// TABLE. Only the parts whose tables are missing are submitted, so a sweep
// submitted again finishes what a failure or a lost file left undone.
// Needs sbatch and scontrol on the PATH (and SLURM_CONF where the site sets
// it); nothing runs as another user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/sweep_grid.h"

namespace glimbo::cli {

// At most this many parts unless --parts says otherwise: Slurm's default
// MaxArraySize is 1001, and each task should be a block of work.
inline constexpr uint64_t kDefaultSlurmParts = 100;

// The number of parts of a sweep given to Slurm for a grid of `points`.
uint64_t SlurmParts(const Options& options, std::size_t points);

// Prints "parts<TAB>JOBID<TAB>INDICES" (when parts are submitted) and
// "join<TAB>JOBID"; with --wait, waits for the join and returns its status,
// naming every part that failed. Returns the exit status.
int RunSlurmSweep(const Options& options, const std::vector<GridPoint>& grid, const std::string& separator,
                  std::ostream& out, std::ostream& err);

}  // namespace glimbo::cli
