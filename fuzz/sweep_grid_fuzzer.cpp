// The grid file of glimbo-cli sweep. The input's first byte chooses the
// decimal separator (as in number_text), the rest is the file. Whatever the
// file holds, parsing gives grid points or throws GridLineError naming a line
// of the file (0 for the whole grid); every point's line is one of the file's,
// in ascending order, and both its texts read as numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/sweep_grid.h"
#include "stats/errors.h"
#include "stats/number_text.h"

namespace {

const char* const kSeparators[] = {",", ".", "\xd9\xab"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace glimbo;
  if (size == 0) return 0;
  const std::string separator = kSeparators[data[0] % std::size(kSeparators)];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;

  try {
    const std::vector<cli::GridPoint> points = cli::ParseSweepGrid(text, separator);
    if (points.empty()) std::abort();
    std::size_t previous = 0;
    for (const cli::GridPoint& point : points) {
      if (point.line <= previous || point.line > lines) std::abort();
      previous = point.line;
      stats::TextToReal(point.multiplier, separator);  // throws if the parser let a bad text through
      stats::TextToReal(point.seed, separator);
    }
  } catch (const cli::GridLineError& e) {
    if (e.Line() > lines) std::abort();
  }
  return 0;
}
