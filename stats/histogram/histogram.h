// The histogram analysis: (X, Z) pairs, their moments, the empirical and
// theoretical histograms of both axes and the goodness values U.
#pragma once

#include "stats/panel_fields.h"
#include "stats/progress.h"
#include "stats/sample_store.h"

namespace glimbo::stats {

// `progress`, when given, hears how far the run has come and can stop it:
// a stopped run throws Stopped, leaving the store and the fields unfinished.
void ComputeHistogram(PanelFields& panel, SampleStore& store, Progress* progress = nullptr);

}  // namespace glimbo::stats
