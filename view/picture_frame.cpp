#include "view/picture_frame.h"

#include "view/scene_drawing.h"
#include "view/viewing.h"

namespace glimbo::view {

// The window draws its first frame between the viewing set-up and the light,
// unlit; that frame leaves no state behind that a later drawing does not set
// itself, so it is left out here.
void SetUpViewFrame(int outerWidth, int outerHeight, int turns) {
  SetClearColour();
  SetViewing(outerWidth, outerHeight);
  SwitchOnLighting();
  for (int k = 0; k < turns; ++k) TurnOneStep();
}

void DrawViewFrame(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight,
                   int turns) {
  SetUpViewFrame(outerWidth, outerHeight, turns);
  if (store.HistogramView)
    DrawHistogram(store);
  else
    DrawScatter(store);
}

}  // namespace glimbo::view
