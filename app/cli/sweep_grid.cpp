/*
 * Turns the text of a grid file into points, line by line, and stops at the first bad line with an
 * exception that carries its number. Both texts of a point are test-read as numbers here but kept
 * as text, so later stages see exactly what was typed. The helpers above the parser only build and
 * raise its messages.
 */
#include "app/cli/sweep_grid.h"

#include "stats/errors.h"
#include "stats/number_text.h"

namespace glimbo::cli {
namespace {

// A text for a message: at most 40 bytes of it, control bytes as '?', so
// that a line of binary junk cannot fill or garble the terminal.
std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  }
  return text.size() > kShown ? shown + "..." : shown;
}

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

void CheckNumber(std::size_t line, const char* what, std::string_view text, const std::string& separator) {
  if (text.find('\0') != std::string_view::npos)
    throw GridLineError(line, std::string("the ") + what + " holds a NUL byte");
  try {
    // Only whether the text can be read matters, so the value is dropped; the reader's own error
    // is replaced by one that names the grid line.
    stats::TextToReal(std::string(text), separator);
  } catch (const stats::GlimboError&) {
    throw GridLineError(line, std::string("the ") + what + " '" + Shown(text) + "' is not a number (decimal separator '" +
                                  separator + "')");
  }
}

}  // namespace

GridLineError::GridLineError(std::size_t line, const std::string& reason)
    : std::runtime_error(line == 0 ? reason : "line " + std::to_string(line) + ": " + reason), line_(line) {}

std::vector<GridPoint> ParseSweepGrid(std::string_view text, const std::string& separator) {
  std::vector<GridPoint> points;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends at the text's end; start then passes the size and the
    // loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Blank(line) || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
      throw GridLineError(number, "a grid point is the multiplier, a tab and the seed; this line has no tab");
    if (line.find('\t', tab + 1) != std::string_view::npos)
      throw GridLineError(number, "a grid point is the multiplier, a tab and the seed; this line has more than one tab");
    GridPoint point{number, std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    CheckNumber(number, "multiplier", point.multiplier, separator);
    CheckNumber(number, "seed", point.seed, separator);
    points.push_back(std::move(point));
  }
  if (points.empty()) throw GridLineError(0, "the grid has no grid point");
  return points;
}

}  // namespace glimbo::cli
