// The drawings of one frame: the axes with the cube edges, the point cloud,
// one bar, and the bar chart. They read the sample store, change only GL
// drawing state, and never present the frame.
#pragma once

#include "stats/sample_store.h"

namespace glimbo::view {

// The three axes from the cube's corner (-50, -50, -50) and the cube's nine
// other edges.
void DrawAxes();

// A box on the cube's floor with a square footprint of side w centred at
// (x, z), up to the height value h on the [0, 1] scale; filled or as a wire
// frame.
void DrawBar(bool filled, float x, float z, float h, float w);

// Clears the frame and draws the axes and one point per stored triple.
void DrawScatter(const glimbo::stats::SampleStore& store);

// Clears the frame and draws the axes, a filled bar per pair of empirical
// bins of X and Z and a wire bar per pair of theoretical bins.
void DrawHistogram(const glimbo::stats::SampleStore& store);

}  // namespace glimbo::view
