#include "view/gl_probe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace glimbo::view {

bool CanMakeContext(const QSurfaceFormat& format) {
  QOpenGLContext context;
  context.setFormat(format);
  if (!context.create()) return false;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
  // A driver that half loaded can make a context current that draws nothing
  // and names no version.
  const bool answers = context.functions()->glGetString(GL_VERSION) != nullptr;
  context.doneCurrent();
  return answers;
}

}  // namespace glimbo::view
