// Finding and loading glimbo-cli's picture plug-in, only when a picture is
// asked for.
#pragma once

#include <string>
#include <vector>

#include "app/cli/picture_plugin.h"

namespace glimbo::cli {

// Where the plug-in may lie for an executable in exeDir, in the order tried:
// the installed place relative to the executable, then beside it (the build
// tree).
std::vector<std::string> PicturePluginCandidates(const std::string& exeDir);

// The plug-in's entry point; throws stats::GlimboError saying why the
// plug-in cannot be loaded.
DrawPictureFunction LoadPicturePlugin();
DrawFitPictureFunction LoadFitPicturePlugin();

}  // namespace glimbo::cli
