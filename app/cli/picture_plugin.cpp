// The picture plug-in: the window view's frame drawn without a display.
#include "app/cli/picture_plugin.h"

#include <QImage>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

#include "export/picture_file.h"
#include "view/offscreen_frame.h"
#include "view/picture_frame.h"
#include "view/report_look.h"
#include "view/vector_frame.h"
#include "view/view_size.h"

namespace {

bool DrawPicture(const glimbo::cli::PictureJob& job, std::string& bytes, std::string& reason) {
  // The view fills the client area of a window without a frame, whose outer
  // size is its client size.
  const int width = glimbo::view::kClientWidth;
  const int height = glimbo::view::kClientHeight;
  // Mesa keeps the shaders it compiles in the user's cache folder unless told
  // otherwise before its driver starts; glimbo-cli writes no file but those
  // it is asked for.
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string why;
  const auto frame = glimbo::view::OffscreenFrame::Open(width, height, why);
  if (!frame) {
    reason = "cannot draw the picture: " + why;
    return false;
  }
  const auto vector = glimbo::view::VectorFormatOfSuffix(glimbo::exporting::EndingOf(job.type).suffix);
  if (vector && !job.forReport)
    return glimbo::view::DrawVectorFrame(*job.store, width, height, job.turns, *vector, bytes, reason);
  glimbo::view::DrawViewFrame(*job.store, width, height, job.turns);
  std::vector<uint32_t> pixels = frame->ReadPixels();
  int shownWidth = width, shownHeight = height;
  if (job.forReport) {
    // The scene's box is found in the pixels, so that every type cuts the
    // same part of the frame.
    const glimbo::view::SceneBox box = glimbo::view::FindSceneBox(pixels, width, height);
    if (vector) return glimbo::view::RecordVectorFrame(*job.store, width, height, *vector, bytes, reason, &box);
    pixels = glimbo::view::ReportPixels(pixels, width, box);
    shownWidth = box.width;
    shownHeight = box.height;
  }
  const QImage image(reinterpret_cast<const uchar*>(pixels.data()), shownWidth, shownHeight,
                     shownWidth * static_cast<int>(sizeof(uint32_t)), QImage::Format_RGB32);
  const QByteArray encoded = glimbo::exporting::EncodePicture(image, job.type);
  if (encoded.isEmpty()) {
    reason = "cannot encode the picture";
    return false;
  }
  bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool glimbo_draw_picture_v2(
    const glimbo::cli::PictureJob& job, std::string& bytes, std::string& reason) {
  try {
    return DrawPicture(job, bytes, reason);
  } catch (const std::exception& e) {
    reason = std::string("cannot draw the picture: ") + e.what();
    return false;
  }
}

// The entry point has the signature glimbo-cli calls it with.
[[maybe_unused]] constexpr glimbo::cli::DrawPictureFunction kEntryPoint = glimbo_draw_picture_v2;
