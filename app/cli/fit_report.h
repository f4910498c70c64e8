// The goodness-of-fit lines of `histogram --fit`: chi-square over bins of
// equal probability and Kolmogorov-Smirnov, each with its p-value, for X
// then Z, in the result fields' name<TAB>caption<TAB>text form.
#pragma once

#include <iosfwd>

#include "stats/panel_fields.h"
#include "stats/sample_store.h"

namespace glimbo::cli {

// After a histogram run that succeeded: its pairs against the laws and the
// interval count on the panel. A test that is not defined has empty texts.
void PrintFitLines(const stats::PanelFields& panel, const stats::SampleStore& store, std::ostream& out);

}  // namespace glimbo::cli
