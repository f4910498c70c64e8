// The point-cloud computation: (X, Y, Z) samples, their means and variances.
#pragma once

#include "panel_fields.h"
#include "sample_store.h"

namespace glimbo::stats {

void ComputeScatter(PanelFields& panel, SampleStore& store);

}  // namespace glimbo::stats
