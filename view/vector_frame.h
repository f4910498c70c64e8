// The view's frame as a vector picture (PDF, SVG or EPS): the same drawing
// as the pixels, recorded by gl2ps through GL's feedback mode, in a current
// context with a frame buffer of the view's size (view/offscreen_frame.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stats/sample_store.h"
#include "view/report_look.h"

namespace glimbo::view {

enum class VectorFormat { Pdf, Svg, Eps };

// The format a file name's ending (".pdf", in lower case) stands for.
inline std::optional<VectorFormat> VectorFormatOfSuffix(std::string_view suffix) {
  if (suffix == ".pdf") return VectorFormat::Pdf;
  if (suffix == ".svg") return VectorFormat::Svg;
  if (suffix == ".eps") return VectorFormat::Eps;
  return std::nullopt;
}

// The whole file's bytes, or false with the reason. The point cloud keeps
// only the frontmost point of each pixel (what the frame shows), so a cloud
// of any size stays within the frame's pixel count. The file holds no date
// unless SOURCE_DATE_EPOCH gives one, so the same run gives the same bytes.
bool DrawVectorFrame(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight, int turns,
                     VectorFormat format, std::string& bytes, std::string& reason);

// The same for the frame the current context shows, in its viewport and
// orientation: a frame buffer of frameWidth x frameHeight becomes the page.
// Every GL setting is as before afterwards, but the frame buffer's contents
// are not: the caller draws the frame again. With a report's box the page
// is that part of the frame, on white (view/report_look.h).
bool RecordVectorFrame(const glimbo::stats::SampleStore& store, int frameWidth, int frameHeight,
                       VectorFormat format, std::string& bytes, std::string& reason,
                       const SceneBox* report = nullptr);

// The file's dates made reproducible: SOURCE_DATE_EPOCH's (seconds since
// 1970, UTC) when set to a number, otherwise none at all; a PDF's random
// document id is left out. A PDF keeps its length, as its cross-reference
// table counts bytes.
void SetReproducibleDate(std::string& file, VectorFormat format, const char* sourceDateEpoch);

}  // namespace glimbo::view
