#include "app/cli/picture_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "stats/errors.h"

#ifndef GLIMBO_PICTURE_PLUGIN_DIR
#define GLIMBO_PICTURE_PLUGIN_DIR "../lib/glimbo"
#endif

namespace glimbo::cli {
namespace {

namespace fs = std::filesystem;

// The executable's own folder, whatever the current folder or argv[0].
std::string ExecutableDir() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string();
}

}  // namespace

std::vector<std::string> PicturePluginCandidates(const std::string& exeDir) {
  const fs::path dir(exeDir);
  return {(dir / GLIMBO_PICTURE_PLUGIN_DIR / kPicturePluginFile).lexically_normal().string(),
          (dir / kPicturePluginFile).string()};
}

DrawPictureFunction LoadPicturePlugin() {
  const std::string exeDir = ExecutableDir();
  if (exeDir.empty())
    throw stats::GlimboError("cannot find the picture plug-in: the program's own path is unknown");
  std::string reasons;
  for (const std::string& path : PicturePluginCandidates(exeDir)) {
    std::error_code error;
    if (!fs::exists(path, error)) continue;
    // Kept loaded until the end: the plug-in's libraries do not expect to
    // be unloaded.
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
      reasons += std::string("; ") + dlerror();
      continue;
    }
    if (void* entry = dlsym(plugin, kDrawPictureSymbol))
      return reinterpret_cast<DrawPictureFunction>(entry);
    reasons += "; " + path + " has no " + kDrawPictureSymbol;
  }
  if (reasons.empty()) {
    std::string tried;
    for (const std::string& path : PicturePluginCandidates(exeDir))
      tried += (tried.empty() ? "" : " or ") + path;
    throw stats::GlimboError("cannot draw pictures: the picture plug-in is not installed (" +
                             tried + ")");
  }
  throw stats::GlimboError("cannot draw pictures: the picture plug-in cannot be loaded" + reasons);
}

}  // namespace glimbo::cli
