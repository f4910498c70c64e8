// A frame buffer of the view's kind without a window or a display: Mesa's
// software renderer through EGL, with the colour and depth-stencil
// attachments a QOpenGLWidget draws into, so that the same drawing gives the
// same pixels. The context stays current on the calling thread for the
// frame's life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glimbo::view {

class OffscreenFrame {
public:
  // A current context with a bound frame buffer of that size, or null with
  // the reason it could not be made.
  static std::unique_ptr<OffscreenFrame> Open(int width, int height, std::string& reason);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The finished frame, top row first, one 0xAARRGGBB word per pixel.
  std::vector<uint32_t> ReadPixels() const;

  struct Handles;

private:
  OffscreenFrame(int width, int height, std::unique_ptr<Handles> handles);

  int width_;
  int height_;
  std::unique_ptr<Handles> handles_;
};

}  // namespace glimbo::view
