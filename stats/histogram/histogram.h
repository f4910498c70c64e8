// The histogram analysis: (X, Z) pairs, their moments, the empirical and
// theoretical histograms of both axes and the goodness values U.
#pragma once

#include "stats/panel_fields.h"
#include "stats/sample_store.h"

namespace glimbo::stats {

void ComputeHistogram(PanelFields& panel, SampleStore& store);

}  // namespace glimbo::stats
