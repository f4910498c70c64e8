// The histogram analysis in its plain form: every bin makes its own full pass
// over the pairs, once to count and once to sum its theory terms. It is the
// definition the fast form (histogram_bins.h) must reproduce bit for bit.
#pragma once

#include "histogram_axis.h"
#include "panel_fields.h"
#include "sample_store.h"

namespace glimbo::stats {

// Fills axis.hist with count / pairs and axis.theory with the theory sum (or
// 0.5 on a uniform axis) for bins 0 ... bins - 1, before normalisation.
void ReferenceBinPass(const HistogramAxis& axis);

// ComputeHistogram with the plain bin passes.
void ComputeHistogramReference(PanelFields& panel, SampleStore& store);

}  // namespace glimbo::stats
