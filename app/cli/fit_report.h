// The goodness-of-fit lines of `histogram --fit`: chi-square over bins of
// equal probability and Kolmogorov-Smirnov, each with its p-value, for X
// then Z, in the result fields' name<TAB>caption<TAB>text form.
#pragma once

#include <array>
#include <iosfwd>
#include <string>

#include "stats/panel_fields.h"
#include "stats/sample_store.h"

namespace glimbo::cli {

// One goodness-of-fit line: "chi2_x", "chi2 X" and the value's text.
struct FitLine {
  std::string name;
  std::string caption;
  std::string text;
};
inline constexpr std::size_t kFitLineCount = 10;

// After a histogram run that succeeded: the ten lines, X then Z. A test that
// is not defined has empty texts.
std::array<FitLine, kFitLineCount> FitLines(const stats::PanelFields& panel, const stats::SampleStore& store);

// The ten captions alone, in the same order.
std::array<std::string, kFitLineCount> FitCaptions();

// After a histogram run that succeeded: its pairs against the laws and the
// interval count on the panel. A test that is not defined has empty texts.
void PrintFitLines(const stats::PanelFields& panel, const stats::SampleStore& store, std::ostream& out);

}  // namespace glimbo::cli
