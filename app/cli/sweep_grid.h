// The grid file of `glimbo-cli sweep`: one grid point a line, the multiplier,
// a tab and the seed, written as they are typed in the panel. Lines that
// start with '#' and blank lines are skipped. Parsed from text in memory, so
// that any bytes at all can be handed to it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glimbo::cli {

struct GridPoint {
  std::size_t line;        // from 1, in the file
  std::string multiplier;  // the texts as written in the file
  std::string seed;
};

// A line that is no grid point. what() is "line N: <reason>" (only the
// reason for a fault of the whole grid, whose line is 0).
class GridLineError : public std::runtime_error {
public:
  GridLineError(std::size_t line, const std::string& reason);
  std::size_t Line() const { return line_; }

private:
  std::size_t line_;
};

// The grid's points in file order. Both texts of every point must read as
// numbers with `separator` as the panel reads them; the first line that does
// not is thrown as a GridLineError. A line may end in CR LF. A grid without
// a single point is an error too (line 0).
std::vector<GridPoint> ParseSweepGrid(std::string_view text, const std::string& separator);

}  // namespace glimbo::cli
