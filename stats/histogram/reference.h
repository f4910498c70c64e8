// The histogram analysis in its plain form: every bin makes its own full pass
// over the pairs, once to count and once to sum its theory terms. It is the
// definition the fast form (fast_passes.h) must reproduce bit for bit.
#pragma once

#include "stats/histogram/axis.h"
#include "stats/panel_fields.h"
#include "stats/sample_store.h"

namespace glimbo::stats {

// Fills axis.hist with count / pairs and axis.theory with the theory cell
// for bins 0 ... bins - 1, before normalisation.
void ReferenceBinPass(const HistogramAxis& axis);

// The theory cell of one bin: the distribution's terms summed over the bin's
// points, or its level (0 when the axis has no pair).
float ReferenceTheoryCell(const HistogramAxis& axis, uint32_t bin);

// ComputeHistogram with the plain bin passes.
void ComputeHistogramReference(PanelFields& panel, SampleStore& store);

}  // namespace glimbo::stats
