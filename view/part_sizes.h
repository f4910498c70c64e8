// How much of a frame is drawn between two turns of the event loop, when a
// frame is too large to draw at once (the window's view and the web page's
// share these).
#pragma once

#include <cstdint>

namespace glimbo::view {

// The points one part of a frame draws between two turns of the event
// loop: about 60 ms of Mesa's software rasteriser, and nothing on a GPU.
inline constexpr uint32_t kPointsPerPart = 1u << 18;
// The same for the bars of the bar chart, which go to GL one by one: a
// part is as many whole rows of bars as come nearest, at least one.
inline constexpr uint64_t kBarsPerPart = 1u << 13;

}  // namespace glimbo::view
