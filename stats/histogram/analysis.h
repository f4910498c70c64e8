// The histogram analysis with its bin passes as a parameter, so the plain and
// the fast form share every other step: the pair sample, the moments, the
// widths, the normalisations, the goodness values and the order of the fields.
#pragma once

#include <functional>

#include "stats/histogram/axis.h"
#include "stats/panel_fields.h"
#include "stats/sample_store.h"

namespace glimbo::stats {

// Fills both axes' cells (see ReferenceBinPass); the X and the Z pass are
// independent of each other.
using BinPasses = std::function<void(const HistogramAxis& x, const HistogramAxis& z)>;

void RunHistogramAnalysis(PanelFields& panel, SampleStore& store, const BinPasses& passes);

}  // namespace glimbo::stats
