// The view's frame as another renderer receives it: what the recorder
// (view/gl_recorder.h) captured while the view's own drawing ran, with the
// set-up a renderer needs besides (the rotation step, the saved
// orientation, the part sizes of a frame drawn between events). The same
// drawing code that draws the window's view makes it, so nothing of the
// scene is kept twice.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "stats/sample_store.h"
#include "view/gl_recorder.h"

namespace glimbo::view {

// A context of the recorder as the window's view has one: GL's initial
// state, the viewing of a window of that outer size (pixelRatio device
// pixels per window pixel), the first frame drawn unlit, then the light.
// The first frame stays recorded.
void OpenRecordedView(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight,
                      double pixelRatio);

// The current view of the store (the bar chart when HistogramView is set,
// else the point cloud), as a recalculation draws it.
void RecordCurrentView(const glimbo::stats::SampleStore& store);

// A resize of the window: the viewing set-up again (one more saved
// orientation) and the current view.
void RecordResize(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight,
                  double pixelRatio);

// The recorder's context and the viewing set-up as the last frame left
// them, as bytes; a recorder of the same build that restores them goes on
// drawing as this one would. Bytes that are not such a state are refused,
// the recorder kept as it was.
std::vector<unsigned char> SavedRecordedView();
bool RestoreRecordedView(const unsigned char* data, std::size_t size);

// The recorded frame's description without its vertex and point streams,
// as JSON (the fields are listed at the top of web/src/view/scene_view.js).
std::string SceneHeaderJson();

}  // namespace glimbo::view
