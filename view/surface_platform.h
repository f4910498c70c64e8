// The windowing operations the view needs, one entry each: take the client
// area's surface, choose and set its pixel format, create, make current and
// delete the rendering context, present a frame and give the surface back.
// Qt's QOpenGLWidget gives the real surface and context; tests replace
// single entries to make a step fail or to count calls.
#pragma once

#include <cstdint>

class QOpenGLWidget;
class QOpenGLContext;

namespace glimbo::view {

using DeviceContext = QOpenGLWidget*;      // null: none taken
using RenderingContext = QOpenGLContext*;  // null: none made

// What the view asks of the surface.
struct PixelFormatRequest {
  static constexpr uint32_t kDrawToWindow = 0x04;
  static constexpr uint32_t kSupportOpenGL = 0x20;
  static constexpr uint32_t kDoubleBuffer = 0x01;
  static constexpr uint8_t kTypeRgba = 0;

  uint16_t size = 40;
  uint16_t version = 1;
  uint32_t flags = 0;
  uint8_t pixelType = kTypeRgba;
  uint8_t colorBits = 0;
  uint8_t alphaBits = 0;
  uint8_t depthBits = 0;
  uint8_t stencilBits = 0;
};

struct SurfacePlatform {
  DeviceContext (*GetDC)(QOpenGLWidget& window);
  // The number of the best matching format, 0 when none matches.
  int (*ChoosePixelFormat)(DeviceContext dc, const PixelFormatRequest& request);
  bool (*SetPixelFormat)(DeviceContext dc, int format, const PixelFormatRequest& request);
  RenderingContext (*CreateContext)(DeviceContext dc);
  // With a null context, makes none current.
  bool (*MakeCurrent)(DeviceContext dc, RenderingContext rc);
  void (*SwapBuffers)(DeviceContext dc);
  void (*DeleteContext)(RenderingContext rc);
  void (*ReleaseDC)(QOpenGLWidget& window, DeviceContext dc);
};

// The operations in use; a test may replace entries and restore them with
// RestoreDefaultPlatform().
SurfacePlatform& Platform();
void RestoreDefaultPlatform();

}  // namespace glimbo::view
