// The picture of `histogram --fit-picture`, painted by Qt without a display:
// for X and Z, the empirical distribution function over the law's, with the
// largest distance marked, and the chi-square bins' observed counts against
// the expected ones, with the verdicts --fit prints.
#pragma once

#include <string>

#include "app/cli/picture_plugin.h"

namespace glimbo::cli {

// The whole file's bytes, or false with the reason.
bool DrawFitPicture(const FitPictureJob& job, std::string& bytes, std::string& reason);

}  // namespace glimbo::cli
