// The fixed viewing set-up of the view: viewport, projection, the saved
// model-view matrices, and the one light. Each call needs the view's
// context current.
#pragma once

namespace glimbo::view {

// Black with alpha 0.
void SetClearColour();

// The viewport 10 pixels in from the lower-left corner of the client area,
// the window's outer size less 300 by 50; an orthographic box of +-100 seen
// from 5 units away; then one more saved copy of the current model-view
// matrix, with the model-view matrix mode left selected.
void SetViewing(int outerWidth, int outerHeight);

// Colour tracking, depth test, lighting and light 0, placed while the
// model-view matrix is the identity so that it stays fixed to the viewer.
void SwitchOnLighting();

// One rotation step: 2 degrees about Y, 1 about X, 0.5 about Z, each
// multiplied onto the current matrix.
void TurnOneStep();

// Back to the saved orientation below the top, keeping it saved.
void ResetOrientation();

int ModelViewStackDepth();

}  // namespace glimbo::view
