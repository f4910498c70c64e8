#include "view/surface_platform.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include "view/gl_probe.h"

namespace glimbo::view {
namespace {

// The formats this layer offers: one, an RGBA window surface for OpenGL.
constexpr int kWindowFormat = 1;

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

DeviceContext TakeSurface(QOpenGLWidget& window) { return &window; }

int ChooseFormat(DeviceContext dc, const PixelFormatRequest& request) {
  constexpr uint32_t needed =
      PixelFormatRequest::kDrawToWindow | PixelFormatRequest::kSupportOpenGL;
  if (dc == nullptr || (request.flags & needed) != needed) return 0;
  if (request.pixelType != PixelFormatRequest::kTypeRgba) return 0;
  // Without an OpenGL driver for this display no format matches.
  if (!CanMakeContext(SurfaceFormatFor(request))) return 0;
  return kWindowFormat;
}

// Qt fixes a widget's format when it first creates its context, so the
// format can be given only before the window is first shown.
bool GiveFormat(DeviceContext dc, int format, const PixelFormatRequest& request) {
  if (dc == nullptr || format != kWindowFormat || dc->context() != nullptr) return false;
  dc->setFormat(SurfaceFormatFor(request));
  // The widget draws into a frame buffer that Qt lays onto the window; one
  // without alpha shows the frame opaque, whatever alpha the drawing leaves.
  if (request.alphaBits == 0) dc->setTextureFormat(GL_RGB8);
  return true;
}

// The widget makes its context when it is first shown; the view adopts it.
RenderingContext AdoptContext(DeviceContext dc) {
  if (dc == nullptr || dc->context() == nullptr || !dc->context()->isValid()) return nullptr;
  return dc->context();
}

bool MakeContextCurrent(DeviceContext dc, RenderingContext rc) {
  if (dc == nullptr) return false;
  if (rc == nullptr) {
    dc->doneCurrent();
    return true;
  }
  if (rc != dc->context()) return false;
  dc->makeCurrent();  // also binds the widget's frame buffer
  return QOpenGLContext::currentContext() == rc;
}

// The widget shows its frame buffer at its next paint; paintGL draws nothing,
// so what the handlers drew is what appears.
void PresentFrame(DeviceContext dc) {
  if (dc != nullptr) dc->update();
}

// The widget owns its context and destroys it with itself; the view only
// stops using it.
void DropContext(RenderingContext) {}

// The surface stays the widget's; there is nothing to hand back.
void GiveSurfaceBack(QOpenGLWidget&, DeviceContext) {}

constexpr SurfacePlatform kQtPlatform = {
    TakeSurface,  ChooseFormat, GiveFormat,      AdoptContext, MakeContextCurrent,
    PresentFrame, DropContext,  GiveSurfaceBack,
};

SurfacePlatform platformInUse = kQtPlatform;

}  // namespace

SurfacePlatform& Platform() { return platformInUse; }

void RestoreDefaultPlatform() { platformInUse = kQtPlatform; }

}  // namespace glimbo::view
