/*
 * Finds the drawn part of a frame and copies it out recoloured for white paper. The box from
 * FindSceneBox goes to ReportPixels with the same frame and width, where each pixel passes through
 * the word form of OnWhite, which unpacks it for the float form. ReportPixels relies on the box
 * lying within the frame.
 */
#include "view/report_look.h"

#include <algorithm>
#include <cmath>

namespace glimbo::view {

SceneBox FindSceneBox(const std::vector<uint32_t>& pixels, int width, int height, int margin) {
  // Inverted limits let the first drawn pixel set all four sides; right still at -1 after the scan
  // means nothing was drawn.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (right < 0) return {0, 0, width, height};
  left = std::max(0, left - margin);
  top = std::max(0, top - margin);
  right = std::min(width - 1, right + margin);
  bottom = std::min(height - 1, bottom + margin);
  return {left, top, right - left + 1, bottom - top + 1};
}

void OnWhite(float rgb[3]) {
  // For example (0.8, 0.9, 0.6) has shift -0.5 and becomes (0.3, 0.4, 0.1), then (0.225, 0.3,
  // 0.075) once scaled.
  const float shift = 1 - std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
  for (int c = 0; c < 3; ++c) rgb[c] = kReportLightest * std::clamp(rgb[c] + shift, 0.0f, 1.0f);
}

uint32_t OnWhite(uint32_t pixel) {
  // Without this case black would come out as grey 191 instead of white.
  if ((pixel & 0xFFFFFFu) == 0) return 0xFFFFFFFFu;
  float rgb[3] = {static_cast<float>((pixel >> 16) & 0xFF) / 255, static_cast<float>((pixel >> 8) & 0xFF) / 255,
                  static_cast<float>(pixel & 0xFF) / 255};
  OnWhite(rgb);
  const auto channel = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
  return 0xFF000000u | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

std::vector<uint32_t> ReportPixels(const std::vector<uint32_t>& pixels, int width, const SceneBox& box) {
  std::vector<uint32_t> cut(static_cast<std::size_t>(box.width) * box.height);
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x)
      cut[static_cast<std::size_t>(y) * box.width + x] =
          OnWhite(pixels[static_cast<std::size_t>(box.top + y) * width + box.left + x]);
  return cut;
}

}  // namespace glimbo::view
