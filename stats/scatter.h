// The point-cloud computation: (X, Y, Z) samples, their means and variances.
#pragma once

#include "panel_fields.h"
#include "progress.h"
#include "sample_store.h"

namespace glimbo::stats {

// `progress`, when given, hears how far the run has come and can stop it:
// a stopped run throws Stopped, leaving the store and the fields unfinished.
void ComputeScatter(PanelFields& panel, SampleStore& store, Progress* progress = nullptr);

}  // namespace glimbo::stats
