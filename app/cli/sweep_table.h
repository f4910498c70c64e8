// The table of `glimbo-cli sweep`: its header, one row per grid point and
// how the grid is split into parts and joined again.
//
// A row is the point's multiplier and seed as the grid file writes them,
// then what `period` (preperiod, cycle) and `histogram --x uniform
// --z uniform --fit` (the ten goodness-of-fit texts) print for the point
// with the sweep's --limit, --points, --bins and --ci, tab-separated.
//
// Part K of N holds the grid points K, K + N, K + 2N, ... (counted from 0 in
// grid order, comment and blank lines left out): neighbouring points, which
// often cost alike, go to different parts. Its table has the same header and
// its rows in grid order; joining takes the rows from the parts in turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/sweep_grid.h"
#include "stats/progress.h"

namespace glimbo::cli {

std::string SweepHeader();  // with its newline

// The row of one grid point, with its newline. Throws what the computations
// throw (GlimboError, std::bad_alloc). `progress`, when given, hears the
// period search.
std::string SweepRow(const Options& options, const GridPoint& point, stats::Progress* progress = nullptr);

// The indices into the grid of part k of n.
std::vector<std::size_t> PartPoints(std::size_t count, uint64_t k, uint64_t n);

// TABLE.parts, and the part's table in it: TABLE.parts/part-K-of-N.tsv.
std::string PartsFolder(const std::string& table);
std::string PartTableName(const std::string& table, uint64_t k, uint64_t n);
// The other files a sweep given to Slurm keeps in TABLE.parts: each part's
// log (part `k` as Slurm names the array's task), the join's log, and the
// options the parts were made with.
std::string PartLogName(const std::string& table, const std::string& k, uint64_t n);
std::string JoinLogName(const std::string& table);
std::string PartsOptionsName(const std::string& table);

// Why the run would write over its own grid file, losing it; empty when it
// would not. The files it writes are the table and, for a sweep given to
// Slurm in `slurmParts` parts (0 for none), TABLE.parts/options and each
// part's table and log and the join's log there. One that exists and is the
// grid's file by device and inode (the same name, another spelling of it, a
// symbolic or a hard link) is named with the grid, as given.
std::string GridOverwrite(const std::string& grid, const std::string& table, uint64_t slurmParts);

// The rows of a part's table, checked against the grid: the header, then one
// row per point of the part with its multiplier and seed. Empty with the
// reason in `why` when the file is missing or is not that part's table.
std::vector<std::string> ReadPartRows(const std::string& path, const std::vector<GridPoint>& grid, uint64_t k,
                                      uint64_t n, std::string& why);

}  // namespace glimbo::cli
