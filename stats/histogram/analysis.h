// The histogram analysis with its bin passes as a parameter, so the plain and
// the fast form share every other step: the pair sample, the moments, the
// widths, the normalisations, the goodness values and the order of the fields.
#pragma once

#include <functional>

#include "stats/histogram/axis.h"
#include "stats/panel_fields.h"
#include "stats/progress.h"
#include "stats/sample_store.h"

namespace glimbo::stats {

// Fills both axes' cells (see ReferenceBinPass); the X and the Z pass are
// independent of each other. Passes that take long check in with `stage`.
using BinPasses =
    std::function<void(const HistogramAxis& x, const HistogramAxis& z, const ProgressStage& stage)>;

// `progress`, when given, hears how far the run has come and can stop it
// (Stopped is thrown, the store and the fields are left unfinished).
void RunHistogramAnalysis(PanelFields& panel, SampleStore& store, const BinPasses& passes,
                          Progress* progress = nullptr);

}  // namespace glimbo::stats
