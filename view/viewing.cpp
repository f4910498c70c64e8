/*
 * Sets up fixed-function GL state and steps a rotation held in the model-view matrix. SetViewing
 * runs first, because it leaves model-view mode selected and one matrix saved; TurnOneStep and
 * ResetOrientation act on whichever mode is current. Each further SetViewing saves the matrix as
 * turned so far, so a later reset returns there.
 */
#include "view/viewing.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace glimbo::view {

namespace {

int DevicePixels(int windowPixels, double pixelRatio) {
  // Halves round away from zero: 10 at ratio 1.25 is 12.5 and gives 13.
  return static_cast<int>(std::lround(windowPixels * pixelRatio));
}

}  // namespace

Viewport ViewportFor(int outerWidth, int outerHeight, double pixelRatio) {
  // A window narrower than 300 or lower than 50 gives a negative size.
  return {DevicePixels(10, pixelRatio), DevicePixels(10, pixelRatio),
          DevicePixels(outerWidth - 300, pixelRatio), DevicePixels(outerHeight - 50, pixelRatio)};
}

void SetClearColour() { glClearColor(0, 0, 0, 0); }

Viewport SetViewport(const Viewport& viewport) {
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  GLint inForce[4] = {};
  // Reading back shows whether GL refused or clamped the request.
  glGetIntegerv(GL_VIEWPORT, inForce);
  return {inForce[0], inForce[1], inForce[2], inForce[3]};
}

void SetProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-100, 100, -100, 100, -100, 100);
  // Multiplied after glOrtho, this shifts z by -5, so world z from -95 to 105 is visible.
  gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
}

void SaveOrientation() {
  glMatrixMode(GL_MODELVIEW);
  // Beyond GL's stack limit the push is refused and the last saved
  // orientation stays.
  glPushMatrix();
}

Viewport SetViewing(int outerWidth, int outerHeight, double pixelRatio) {
  const Viewport inForce = SetViewport(ViewportFor(outerWidth, outerHeight, pixelRatio));
  SetProjection();
  SaveOrientation();
  return inForce;
}

void SwitchOnLighting() {
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat position[4] = {3, 3, 3, 1};
  const GLfloat spotDirection[3] = {-1, -1, -3};
  const GLfloat ambient[4] = {0.3f, 0.6f, 0.5f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, spotDirection);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
}

void BeginUnlitFrame() {
  // Saves the enable flags as they stand, so each call needs its own EndUnlitFrame.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
}

void EndUnlitFrame() { glPopAttrib(); }

void TurnOneStep() {
  glRotatef(2, 0, 1, 0);
  glRotatef(1, 1, 0, 0);
  glRotatef(0.5f, 0, 0, 1);
}

void ResetOrientation() {
  // Popping drops the turned matrix; pushing saves the restored one again, leaving the depth
  // unchanged.
  glPopMatrix();
  glPushMatrix();
}

int ModelViewStackDepth() {
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  return depth;
}

}  // namespace glimbo::view
