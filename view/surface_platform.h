// The steps of giving the view its surface and context through Qt's OpenGL
// widget that can fail, one entry each: the widget owns its surface and the
// context it makes on first show, so taking, presenting and giving them
// back need no step of their own. Tests replace single entries to make a
// step fail.
#pragma once

#include <cstdint>

class QOpenGLWidget;
class QOpenGLContext;

namespace glimbo::view {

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
  // Whether this display can make a context for the request: an RGBA window
  // surface for OpenGL, with an OpenGL driver for the display.
  bool (*CanMakeContextFor)(const PixelFormatRequest& request);
  // Gives the widget the request's format; false once the widget has made
  // its context, which fixes the format.
  bool (*SetWidgetFormat)(QOpenGLWidget& widget, const PixelFormatRequest& request);
  // The valid context the widget made on first show, or null.
  QOpenGLContext* (*WidgetContext)(QOpenGLWidget& widget);
  // Makes the widget's context current and binds the widget's frame buffer;
  // true when that context is current.
  bool (*MakeWidgetCurrent)(QOpenGLWidget& widget);
};

// The operations in use; a test may replace entries and restore them with
// RestoreDefaultPlatform().
SurfacePlatform& Platform();
void RestoreDefaultPlatform();

}  // namespace glimbo::view
