// A frame made fit for a printed report: cut to the drawn scene with a
// margin, and drawn on white. Every drawn colour has its lightness turned
// over with its hue kept (the pale points and bars become dark, the dim
// cube edges light), and is then darkened by a quarter, so that nothing
// drawn comes out as pale as the paper. The window's frames never change.
#pragma once

#include <cstdint>
#include <vector>

namespace glimbo::view {

// White pixels kept around the scene.
inline constexpr int kReportMargin = 8;

// A rectangle of a frame's pixels, the top row being 0.
struct SceneBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The smallest box holding every pixel not of the background (black),
// grown by the margin within the frame; the whole frame when nothing is
// drawn. Pixels are 0xAARRGGBB words, top row first.
SceneBox FindSceneBox(const std::vector<uint32_t>& pixels, int width, int height, int margin = kReportMargin);

// How light the lightest drawn colour may come out on white.
inline constexpr float kReportLightest = 0.75f;

// A drawn colour on white: each channel moved by 1 - max - min, which turns
// the lightness (max + min) / 2 over and keeps the chroma and the hue, then
// scaled by kReportLightest.
void OnWhite(float rgb[3]);

// The same for a frame's 0xAARRGGBB pixel, the background (black) becoming
// white.
uint32_t OnWhite(uint32_t pixel);

// The box's pixels of the frame, each on white.
std::vector<uint32_t> ReportPixels(const std::vector<uint32_t>& pixels, int width, const SceneBox& box);

}  // namespace glimbo::view
