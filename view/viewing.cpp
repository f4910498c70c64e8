#include "view/viewing.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace glimbo::view {

void SetClearColour() { glClearColor(0, 0, 0, 0); }

void SetViewing(int outerWidth, int outerHeight) {
  // A window narrower than 300 or lower than 50 gives a negative size, which
  // GL refuses; the previous viewport then stays.
  glViewport(10, 10, outerWidth - 300, outerHeight - 50);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-100, 100, -100, 100, -100, 100);
  gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
  glMatrixMode(GL_MODELVIEW);
  // Beyond GL's stack limit the push is refused and the last saved
  // orientation stays.
  glPushMatrix();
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

void TurnOneStep() {
  glRotatef(2, 0, 1, 0);
  glRotatef(1, 1, 0, 0);
  glRotatef(0.5f, 0, 0, 1);
}

void ResetOrientation() {
  glPopMatrix();
  glPushMatrix();
}

int ModelViewStackDepth() {
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  return depth;
}

}  // namespace glimbo::view
