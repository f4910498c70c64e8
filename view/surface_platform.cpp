#include "view/surface_platform.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include "view/gl_probe.h"

namespace glimbo::view {
namespace {

QSurfaceFormat SurfaceFormatFor(const PixelFormatRequest& request) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  // Fixed-function drawing needs the compatibility profile.
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  // Minimum sizes: 16 colour bits as 5-6-5.
  int colorBits = request.colorBits;
  format.setRedBufferSize((colorBits + 1) / 3);
  format.setGreenBufferSize(colorBits - 2 * ((colorBits + 1) / 3));
  format.setBlueBufferSize((colorBits + 1) / 3);
  format.setAlphaBufferSize(request.alphaBits);
  format.setDepthBufferSize(request.depthBits);
  format.setStencilBufferSize(request.stencilBits);
  format.setSwapBehavior((request.flags & PixelFormatRequest::kDoubleBuffer)
                             ? QSurfaceFormat::DoubleBuffer
                             : QSurfaceFormat::SingleBuffer);
  return format;
}

bool CanMakeContextForRequest(const PixelFormatRequest& request) {
  constexpr uint32_t needed =
      PixelFormatRequest::kDrawToWindow | PixelFormatRequest::kSupportOpenGL;
  if ((request.flags & needed) != needed) return false;
  if (request.pixelType != PixelFormatRequest::kTypeRgba) return false;
  return CanMakeContext(SurfaceFormatFor(request));
}

// Qt fixes a widget's format when it first creates its context, so the
// format can be given only before the window is first shown.
bool SetFormatBeforeFirstShow(QOpenGLWidget& widget, const PixelFormatRequest& request) {
  if (widget.context() != nullptr) return false;
  widget.setFormat(SurfaceFormatFor(request));
  // The widget draws into a frame buffer that Qt lays onto the window; one
  // without alpha shows the frame opaque, whatever alpha the drawing leaves.
  if (request.alphaBits == 0) widget.setTextureFormat(GL_RGB8);
  return true;
}

QOpenGLContext* ValidWidgetContext(QOpenGLWidget& widget) {
  QOpenGLContext* context = widget.context();
  return context != nullptr && context->isValid() ? context : nullptr;
}

bool MakeCurrentWithFrameBuffer(QOpenGLWidget& widget) {
  widget.makeCurrent();
  return widget.context() != nullptr && QOpenGLContext::currentContext() == widget.context();
}

constexpr SurfacePlatform kQtPlatform = {
    CanMakeContextForRequest,
    SetFormatBeforeFirstShow,
    ValidWidgetContext,
    MakeCurrentWithFrameBuffer,
};

SurfacePlatform platformInUse = kQtPlatform;

}  // namespace

SurfacePlatform& Platform() { return platformInUse; }

void RestoreDefaultPlatform() { platformInUse = kQtPlatform; }

}  // namespace glimbo::view
