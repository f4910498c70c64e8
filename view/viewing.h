// The fixed viewing set-up of the view: viewport, projection, the saved
// model-view matrices, and the one light. ViewportFor is plain arithmetic;
// every other call needs the view's context current.
#pragma once

namespace glimbo::view {

// A GL viewport: lower-left corner and size in frame-buffer pixels.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The viewport of a window of the given outer size (decoration and caption
// included, in window pixels): 10 pixels in from the lower-left corner of
// the client area, the outer size less 300 by 50. pixelRatio is the frame
// buffer's device pixels per window pixel (2 on a screen scaled to 200 %),
// so that the scene covers the same share of the view at any scale.
Viewport ViewportFor(int outerWidth, int outerHeight, double pixelRatio);

// Black with alpha 0.
void SetClearColour();

// A viewport of negative size is refused by GL, which keeps the previous
// one; the viewport in force is returned.
Viewport SetViewport(const Viewport& viewport);

// An orthographic box of +-100 seen from 5 units away, on the projection
// matrix.
void SetProjection();

// One more saved copy of the current model-view matrix, with the model-view
// matrix mode left selected.
void SaveOrientation();

// The whole set-up of a resize: the viewport of the outer size, the
// projection and one more saved orientation; the viewport in force is
// returned.
Viewport SetViewing(int outerWidth, int outerHeight, double pixelRatio = 1.0);

// Colour tracking, depth test, lighting and light 0, placed while the
// model-view matrix is the identity so that it stays fixed to the viewer.
void SwitchOnLighting();

// Between these two, frames are drawn as the first one is: without colour
// tracking, depth test and lighting; the end gives them back.
void BeginUnlitFrame();
void EndUnlitFrame();

// The rotation timer's period: one step every 50 ms while "Вращать" is on.
inline constexpr int kTurnIntervalMs = 50;

// One rotation step: 2 degrees about Y, 1 about X, 0.5 about Z, each
// multiplied onto the current matrix.
void TurnOneStep();

// Back to the saved orientation below the top, keeping it saved.
void ResetOrientation();

int ModelViewStackDepth();

}  // namespace glimbo::view
