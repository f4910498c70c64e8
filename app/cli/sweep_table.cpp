/*
 * Builds the sweep table's header and rows, shares grid points out among parts, names the files of
 * a split run and reads finished parts back. PartPoints is the one rule for who computes what:
 * ReadPartRows walks the same indices to check a part's rows against the grid. Header and rows
 * must change together, since a part whose header differs from SweepHeader is refused.
 */
#include "app/cli/sweep_table.h"

#include <cerrno>
#include <fstream>

#include <sys/stat.h>

#include "app/cli/fit_report.h"
#include "app/cli/generator_commands.h"
#include "export/safe_write.h"
#include "stats/distributions/distributions.h"
#include "stats/histogram/histogram.h"
#include "stats/panel_model.h"
#include "stats/sample_store.h"

namespace glimbo::cli {

std::string SweepHeader() {
  std::string header = "multiplier\tseed\tpreperiod\tcycle";
  for (const std::string& caption : FitCaptions()) header += '\t' + caption;
  return header + '\n';
}

std::string SweepRow(const Options& options, const GridPoint& point, stats::Progress* progress) {
  // The point's own options: the sweep's, with this multiplier and seed and
  // uniform laws on X and Z, as `histogram --x uniform --z uniform` has them.
  Options own = options;
  // These go into a copy, so the sweep's options stay unchanged for the next point.
  own.fieldTexts.emplace_back(stats::Field::Edit1, point.multiplier);
  own.fieldTexts.emplace_back(stats::Field::Edit2, point.seed);
  own.listIndex[0] = own.listIndex[2] = stats::DistributionNamed("uniform")->listIndex;
  stats::PanelModel panel = PanelFor(own);
  // Seed first, as `period` reads them.
  const stats::Extended seed = panel.ReadReal(stats::Field::Edit2);
  const stats::Extended multiplier = panel.ReadReal(stats::Field::Edit1);
  const PeriodTexts period = FindPeriodTexts(seed, multiplier, options.limit, progress);

  stats::SampleStore store;
  store.HistogramView = true;
  // The store has to be filled before FitLines reads it. The period search and the histogram share
  // one panel, so both work from the same texts.
  stats::ComputeHistogram(panel, store);
  std::string row = point.multiplier + '\t' + point.seed + '\t' + period.preperiod + '\t' + period.cycle;
  // One column per fit line, which must match FitCaptions in number and order to stay under the
  // header's captions.
  for (const FitLine& line : FitLines(panel, store)) row += '\t' + line.text;
  return row + '\n';
}

std::vector<std::size_t> PartPoints(std::size_t count, uint64_t k, uint64_t n) {
  std::vector<std::size_t> points;
  // With count 7, part 1 of 3 gets 1 and 4. A k at or past count gives no points; n must be at
  // least 1 or i would never advance.
  for (uint64_t i = k; i < count; i += n) points.push_back(static_cast<std::size_t>(i));
  return points;
}

std::string PartsFolder(const std::string& table) { return table + ".parts"; }

namespace {
// For table "t.tsv", part 0 of 4 has the stem "t.tsv.parts/part-0-of-4"; its table and log differ
// only in the ending.
std::string PartStem(const std::string& table, const std::string& k, uint64_t n) {
  return PartsFolder(table) + "/part-" + k + "-of-" + std::to_string(n);
}
}  // namespace

std::string PartTableName(const std::string& table, uint64_t k, uint64_t n) {
  return PartStem(table, std::to_string(k), n) + ".tsv";
}

std::string PartLogName(const std::string& table, const std::string& k, uint64_t n) {
  return PartStem(table, k, n) + ".log";
}

std::string JoinLogName(const std::string& table) { return PartsFolder(table) + "/join.log"; }

std::string PartsOptionsName(const std::string& table) { return PartsFolder(table) + "/options"; }

std::string GridOverwrite(const std::string& grid, const std::string& table, uint64_t slurmParts) {
  struct stat gridFile {};
  // A grid path that cannot be examined gives no file to compare with, so no clash is reported.
  if (::stat(grid.c_str(), &gridFile) != 0) return {};
  const auto isGrid = [&gridFile](const std::string& path) {
    struct stat file {};
    // stat follows symbolic links, and a path that does not exist yet cannot be the grid.
    return ::stat(path.c_str(), &file) == 0 && file.st_dev == gridFile.st_dev &&
           file.st_ino == gridFile.st_ino;
  };
  const std::string same = "the grid file \"" + grid + "\" (the same file): ";
  if (isGrid(table))
    return "--table \"" + table + "\" is " + same +
           "the table would replace the grid; give --table another name";
  std::vector<std::string> written;
  if (slurmParts > 0) {
    written.push_back(PartsOptionsName(table));
    written.push_back(JoinLogName(table));
  }
  for (uint64_t k = 0; k < slurmParts; ++k) {
    written.push_back(PartTableName(table, k, slurmParts));
    written.push_back(PartLogName(table, std::to_string(k), slurmParts));
  }
  for (const std::string& path : written)
    if (isGrid(path))
      return "--table \"" + table + "\" has the sweep write \"" + path + "\", which is " + same +
             "the grid would be lost; give --table another name";
  return {};
}

std::vector<std::string> ReadPartRows(const std::string& path, const std::vector<GridPoint>& grid, uint64_t k,
                                      uint64_t n, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = path + " cannot be read: " + exporting::SystemReason(errno);
    return {};
  }
  std::string line;
  // getline drops the newline that SweepHeader includes, so it is put back for the comparison.
  if (!std::getline(in, line) || line + '\n' != SweepHeader()) {
    why = path + " is not a sweep's table (its header differs)";
    return {};
  }
  std::vector<std::string> rows;
  for (const std::size_t i : PartPoints(grid.size(), k, n)) {
    // The tab after the seed makes the match exact: seed 2 does not pass for a row with seed 25.
    // The computed columns are not compared.
    const std::string start = grid[i].multiplier + '\t' + grid[i].seed + '\t';
    if (!std::getline(in, line) || line.compare(0, start.size(), start) != 0) {
      why = path + " does not hold grid line " + std::to_string(grid[i].line) +
            " where it should: it was made from another grid";
      return {};
    }
    rows.push_back(line + '\n');
  }
  // Anything after the last expected row, even an empty line, refuses the file.
  if (in.peek() != std::char_traits<char>::eof()) {
    why = path + " holds more rows than part " + std::to_string(k) + "/" + std::to_string(n) +
          " of this grid: it was made from another grid";
    return {};
  }
  // A part without points also returns no rows, but leaves `why` untouched; callers must tell
  // failure by `why`, which is not cleared here.
  return rows;
}

}  // namespace glimbo::cli
