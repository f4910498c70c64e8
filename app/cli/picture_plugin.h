// The picture plug-in of glimbo-cli: a shared library with the view's
// drawing, Mesa's off-screen OpenGL and the picture encoders. glimbo-cli
// loads it only when a picture is asked for, so that it starts as fast as
// before and runs where no OpenGL library is installed.
#pragma once

#include <string>

#include "export/picture_type.h"
#include "stats/panel_fields.h"
#include "stats/sample_store.h"

namespace glimbo::cli {

struct PictureJob {
  const stats::SampleStore* store = nullptr;
  int turns = 0;  // rotation steps before the frame is drawn
  bool forReport = false;  // cut to the scene and drawn on white (view/report_look.h)
  exporting::PictureType type = exporting::PictureType::Bmp;
};

// Draws the view's frame for the job and gives the whole file's bytes, or
// false with the reason the picture could not be drawn. The plug-in is built
// with glimbo-cli from the same sources, so C++ types cross the boundary;
// the number in the name changes when this signature does.
using DrawPictureFunction = bool (*)(const PictureJob& job, std::string& bytes,
                                     std::string& reason);
inline constexpr const char* kDrawPictureSymbol = "glimbo_draw_picture_v2";

// The goodness of fit of a histogram run drawn: the panel gives the laws,
// sigma, the interval count and the separator of the numbers.
struct FitPictureJob {
  const stats::SampleStore* store = nullptr;
  const stats::PanelFields* panel = nullptr;
  exporting::PictureType type = exporting::PictureType::Png;
};
using DrawFitPictureFunction = bool (*)(const FitPictureJob& job, std::string& bytes, std::string& reason);
inline constexpr const char* kDrawFitPictureSymbol = "glimbo_draw_fit_picture_v1";

// The most bins a side of a bar chart the picture draws. Each of the bins²
// pairs is a filled and a wire bar, about 15 µs of processor time in Mesa's
// software renderer (measured with glimbo-cli on an AMD EPYC: 400 bins take
// 2.7 s, 800 bins 9.4 s), so 1000 bins are about 15 s; 100000 bins would
// take days.
inline constexpr int kMaxPictureBins = 1000;

// The plug-in's file name, beside glimbo-cli in the build tree and in
// <libdir>/glimbo once installed.
inline constexpr const char* kPicturePluginFile = "glimbo_picture.so";

}  // namespace glimbo::cli
