#include "app/cli/picture_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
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

// Why the code at `real` (a path with no symbolic link left) could be
// someone else's, or empty: every folder on the way and the file itself must
// belong to root or to the user running the program and be writable by
// nobody else, or another user could have put their own code there (beside a
// copy of the program in a folder others may write, say). A folder everyone
// may write passes where its sticky bit keeps the next entry on the way,
// which must be the user's or root's, to its owner (/tmp).
std::string WhyUntrusted(const fs::path& real) {
  const uid_t user = ::geteuid();
  fs::path step;
  for (const fs::path& part : real) {
    step /= part;
    struct stat info {};
    if (::lstat(step.c_str(), &info) != 0) return step.string() + ": " + std::strerror(errno);
    if (info.st_uid != 0 && info.st_uid != user)
      return step.string() + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    const bool sharedFolder = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sharedFolder)
      return step.string() + " may be written by other users";
  }
  return {};
}

}  // namespace

std::vector<std::string> PicturePluginCandidates(const std::string& exeDir) {
  const fs::path dir(exeDir);
  return {(dir / GLIMBO_PICTURE_PLUGIN_DIR / kPicturePluginFile).lexically_normal().string(),
          (dir / kPicturePluginFile).string()};
}

namespace {

void* LoadPluginSymbol(const char* symbol) {
  const std::string exeDir = ExecutableDir();
  if (exeDir.empty())
    throw stats::GlimboError("cannot find the picture plug-in: the program's own path is unknown");
  std::string reasons;
  for (const std::string& path : PicturePluginCandidates(exeDir)) {
    std::error_code error;
    if (!fs::exists(path, error)) continue;
    // The file checked is the file loaded: nothing on its way may change.
    const fs::path real = fs::canonical(path, error);
    const std::string why = error ? error.message() : WhyUntrusted(real);
    if (!why.empty()) {
      reasons += "; " + path + " is not loaded: " + why;
      continue;
    }
    // Kept loaded until the end: the plug-in's libraries do not expect to
    // be unloaded.
    void* plugin = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
      reasons += std::string("; ") + dlerror();
      continue;
    }
    if (void* entry = dlsym(plugin, symbol)) return entry;
    reasons += "; " + path + " has no " + symbol;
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

}  // namespace

DrawPictureFunction LoadPicturePlugin() {
  return reinterpret_cast<DrawPictureFunction>(LoadPluginSymbol(kDrawPictureSymbol));
}

DrawFitPictureFunction LoadFitPicturePlugin() {
  return reinterpret_cast<DrawFitPictureFunction>(LoadPluginSymbol(kDrawFitPictureSymbol));
}

}  // namespace glimbo::cli
