/*
 * Turns each axis's goodness-of-fit numbers into named, captioned texts, pairing them by position
 * with one table of prefixes. The captions alone come from the same table and the same
 * axis-then-test loops without computing anything, so both lists agree index for index. Printing
 * computes the lines afresh on each call.
 */
#include "app/cli/fit_report.h"

#include <ostream>
#include <string>

#include "stats/fit_verdict.h"

namespace glimbo::cli {
namespace {

// The five lines of an axis, in order: their name and caption before the
// axis's own.
struct FitTest {
  const char* name;
  const char* caption;
};
// Row t labels numbers[t] in FitLines: swapping rows would mislabel values and still compile.
constexpr FitTest kFitTests[] = {
    {"chi2_", "chi2 "}, {"df_", "df "}, {"p_chi2_", "p chi2 "}, {"ks_", "KS "}, {"p_ks_", "p KS "}};
static_assert(stats::kFitAxes.size() * std::size(kFitTests) == kFitLineCount);
static_assert(std::size(kFitTests) == stats::kFitNumberCount);

}  // namespace

std::array<FitLine, kFitLineCount> FitLines(const stats::PanelFields& panel, const stats::SampleStore& store) {
  const std::string separator = panel.DecimalSeparator();
  std::array<FitLine, kFitLineCount> lines;
  std::size_t k = 0;
  for (const stats::FitAxis& axis : stats::kFitAxes) {
    const auto numbers = stats::FitNumbers(stats::FitOf(stats::FitInputOf(panel, store, axis)), separator);
    // k runs on across the axes while t restarts: the second axis's p_chi2_ has t = 2 and k = 7.
    for (std::size_t t = 0; t < std::size(kFitTests); ++t, ++k)
      lines[k] = {kFitTests[t].name + std::string(axis.name), kFitTests[t].caption + std::string(axis.axis), numbers[t]};
  }
  return lines;
}

std::array<std::string, kFitLineCount> FitCaptions() {
  std::array<std::string, kFitLineCount> captions;
  std::size_t k = 0;
  for (const stats::FitAxis& axis : stats::kFitAxes)
    for (const FitTest& test : kFitTests) captions[k++] = test.caption + std::string(axis.axis);
  return captions;
}

void PrintFitLines(const stats::PanelFields& panel, const stats::SampleStore& store, std::ostream& out) {
  for (const FitLine& line : FitLines(panel, store))
    out << line.name << '\t' << line.caption << '\t' << line.text << '\n';
}

}  // namespace glimbo::cli
