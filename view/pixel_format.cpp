/*
 * Builds the view's fixed format request and passes it through two replaceable platform steps,
 * stopping at the first that fails.
 */
#include "view/pixel_format.h"

namespace glimbo::view {

PixelFormatRequest ViewPixelFormat() {
  PixelFormatRequest request;
  request.flags = PixelFormatRequest::kDrawToWindow | PixelFormatRequest::kSupportOpenGL |
                  PixelFormatRequest::kDoubleBuffer;
  request.pixelType = PixelFormatRequest::kTypeRgba;
  request.colorBits = 16;
  request.depthBits = 16;
  return request;
}

bool InitPixelFormat(QOpenGLWidget& surface, const ErrorBox& showError) {
  const PixelFormatRequest request = ViewPixelFormat();
  if (!Platform().CanMakeContextFor(request)) {
    showError(kCannotChooseFormat, kErrorCaption);
    return false;
  }
  // The surface is first touched here; the check above sees only the request, so its failure
  // leaves the widget's format as it was.
  if (!Platform().SetWidgetFormat(surface, request)) {
    showError(kCannotSetFormat, kErrorCaption);
    return false;
  }
  return true;
}

}  // namespace glimbo::view
