// The frame the window's view shows, drawn into whatever frame buffer is
// bound: the set-up the view makes when it is created, the rotation ticks,
// then the current view as a recalculation draws it.
#pragma once

#include "stats/sample_store.h"

namespace glimbo::view {

// The set-up alone: viewing, light and the turns, nothing drawn.
void SetUpViewFrame(int outerWidth, int outerHeight, int turns);

// Needs a fresh context current, with a frame buffer of the view's size for
// a window whose outer size is outerWidth x outerHeight. The scene is first
// turned by `turns` rotation steps, then the bar chart (HistogramView) or
// the point cloud is drawn; nothing is presented.
void DrawViewFrame(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight,
                   int turns);

}  // namespace glimbo::view
