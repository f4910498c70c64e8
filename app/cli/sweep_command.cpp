#include "app/cli/sweep_command.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/slurm_sweep.h"
#include "app/cli/sweep_grid.h"
#include "app/cli/sweep_table.h"
#include "app/cli/terminal_progress.h"
#include "export/safe_write.h"
#include "stats/errors.h"
#include "stats/workers.h"
#include "stats/locale_separator.h"

namespace glimbo::cli {
namespace {

// A grid of ten thousand points is well under a megabyte; a file far larger
// than any grid (or an endless device) is refused instead of read.
constexpr std::streamsize kMaxGridBytes = 64 << 20;

bool ReadGridFile(const std::string& path, std::string& text, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "the grid file \"" + path + "\" cannot be read: " + exporting::SystemReason(errno);
    return false;
  }
  char chunk[1 << 16];
  text.clear();
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > static_cast<std::size_t>(kMaxGridBytes)) {
      why = "the grid file \"" + path + "\" is larger than 64 MiB: no grid is that large";
      return false;
    }
  }
  if (in.bad()) {
    why = "the grid file \"" + path + "\" cannot be read: " + exporting::SystemReason(errno);
    return false;
  }
  return true;
}

// The sweep's share done, told to glimbo-cli's progress line: the points
// finished and the shares of the period searches running on each worker
// (a point's cost is nearly all its search).
class SweepProgress {
public:
  SweepProgress(std::ostream& err, std::size_t total, unsigned workers)
      : line_(err, "sweep"), total_(static_cast<double>(total)), running_(workers, 0.0) {}

  // What one worker's point hears from its period search.
  class Point : public stats::Progress {
  public:
    Point(SweepProgress& sweep, unsigned worker) : sweep_(sweep), worker_(worker) {}
    void Report(double share) override { sweep_.Running(worker_, share); }

  private:
    SweepProgress& sweep_;
    unsigned worker_;
  };

  void Running(unsigned worker, double share) {
    std::lock_guard<std::mutex> lock(mutex_);
    running_[worker] = share;
    Tell();
  }
  void Done(unsigned worker) {
    std::lock_guard<std::mutex> lock(mutex_);
    running_[worker] = 0;
    ++done_;
    Tell();
  }

private:
  void Tell() {
    double share = static_cast<double>(done_);
    for (double running : running_) share += running;
    line_.Report(share / total_);
  }
  TerminalProgress line_;
  const double total_;
  std::vector<double> running_;
  std::size_t done_ = 0;
  std::mutex mutex_;
};

// Computes the rows of the given grid points on every usable processor and
// writes the table. The points running at once share the processors: each
// point's own threads are its worker's share of them. A point whose computation fails ends the run (the first
// in grid order is reported) and no table is written.
int ComputeTable(const Options& options, const std::vector<GridPoint>& grid, const std::vector<std::size_t>& points,
                 const std::string& table, const std::string& what, std::ostream& err) {
  std::vector<std::string> rows(points.size());
  std::vector<std::string> failures(points.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  {
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(stats::ThreadsAvailable(), points.size()));
    SweepProgress progress(err, points.size(), threads);
    std::atomic<unsigned> workers{0};
    stats::RunOnWorkers(threads, [&] {
      const unsigned worker = workers++;
      SweepProgress::Point point(progress, worker);
      for (std::size_t k = next++; k < points.size() && !failed; k = next++) {
        try {
          rows[k] = SweepRow(options, grid[points[k]], &point);
        } catch (const stats::GlimboError& e) {
          failures[k] = stats::ErrorBoxText(e.what());
          failed = true;
        } catch (const std::bad_alloc&) {
          failures[k] = stats::ErrorBoxText(stats::kOutOfMemory);
          failed = true;
        }
        progress.Done(worker);
      }
    });
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (!failures[k].empty()) {
      err << "glimbo-cli: " << what << ": grid line " << grid[points[k]].line << " (" << grid[points[k]].multiplier
          << ", " << grid[points[k]].seed << "): " << failures[k] << " No table was written.\n";
      return 1;
    }
  }
  try {
    exporting::WriteFileSafely(table, [&](exporting::FileSink& sink) {
      sink.Write(SweepHeader());
      for (const std::string& row : rows) sink.Write(row);
    });
  } catch (const stats::GlimboError& e) {
    err << "glimbo-cli: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

// Joins the n parts' tables in TABLE.parts into TABLE; every part that is
// missing or is not its part's table is named.
int JoinTable(const Options& options, const std::vector<GridPoint>& grid, uint64_t n, std::ostream& err) {
  std::vector<std::vector<std::string>> parts(n);
  bool whole = true;
  for (uint64_t k = 0; k < n; ++k) {
    std::string why;
    parts[k] = ReadPartRows(PartTableName(*options.tableFile, k, n), grid, k, n, why);
    if (!why.empty()) {
      err << "glimbo-cli: part " << k << "/" << n << " is missing: " << why << '\n';
      whole = false;
    }
  }
  if (!whole) {
    err << "glimbo-cli: the parts were not joined; submitting the sweep again computes only the missing parts\n";
    return 1;
  }
  try {
    exporting::WriteFileSafely(*options.tableFile, [&](exporting::FileSink& sink) {
      sink.Write(SweepHeader());
      for (std::size_t i = 0; i < grid.size(); ++i) sink.Write(parts[i % n][i / n]);
    });
  } catch (const stats::GlimboError& e) {
    err << "glimbo-cli: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int RunSweep(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string separator = options.decimalSeparator.value_or(stats::LocaleDecimalSeparator());
  std::string text, why;
  if (!ReadGridFile(*options.gridFile, text, why)) {
    err << "glimbo-cli: " << why << '\n';
    return 2;
  }
  std::vector<GridPoint> grid;
  try {
    grid = ParseSweepGrid(text, separator);
  } catch (const GridLineError& e) {
    err << "glimbo-cli: " << *options.gridFile << ": " << e.what() << '\n';
    return 2;
  }
  const uint64_t n = options.part ? options.part->second : options.join ? *options.join : options.parts.value_or(1);
  if (n > grid.size()) {
    err << "glimbo-cli: the grid has " << grid.size() << " points: it cannot be split into " << n << " parts\n";
    return 2;
  }
  // Before anything is computed or submitted: the grid stays the user's.
  const uint64_t slurmParts = options.slurm ? SlurmParts(options, grid.size()) : 0;
  const std::string overwrite = GridOverwrite(*options.gridFile, *options.tableFile, slurmParts);
  if (!overwrite.empty()) {
    err << "glimbo-cli: " << overwrite << '\n';
    return 2;
  }
  if (options.slurm) return RunSlurmSweep(options, grid, separator, out, err);
  if (options.join) return JoinTable(options, grid, *options.join, err);
  if (options.part) {
    const auto [k, parts] = *options.part;
    return ComputeTable(options, grid, PartPoints(grid.size(), k, parts), *options.tableFile,
                        "part " + std::to_string(k) + "/" + std::to_string(parts), err);
  }
  return ComputeTable(options, grid, PartPoints(grid.size(), 0, 1), *options.tableFile, "sweep", err);
}

}  // namespace glimbo::cli
