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

bool InitPixelFormat(DeviceContext dc, const ErrorBox& showError) {
  const PixelFormatRequest request = ViewPixelFormat();
  const int format = Platform().ChoosePixelFormat(dc, request);
  if (format == 0) {
    showError(kCannotChooseFormat, kErrorCaption);
    return false;
  }
  if (!Platform().SetPixelFormat(dc, format, request)) {
    showError(kCannotSetFormat, kErrorCaption);
    return false;
  }
  return true;
}

}  // namespace glimbo::view
