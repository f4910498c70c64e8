/*
 * Builds an OpenGL context with no window surface, gives it a frame buffer to draw into and copies
 * the finished image back to memory. Open goes from display to context to function pointers to
 * attachments, and puts each result into Handles at once, so an early return frees just what has
 * been made so far. On success the Handles pass to the OffscreenFrame. Drawing then happens
 * through ordinary GL calls on the current context, and ReadPixels reads whatever frame buffer is
 * bound. Drawing, reading and destruction belong on the thread that called Open, with this context
 * still current.
 */
#include "view/offscreen_frame.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace glimbo::view {

struct OffscreenFrame::Handles {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depthStencil = 0;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;

  // Undoes Open in reverse. The GL objects go first, because deleting them needs their context
  // current; then the context is released and destroyed, and the display is terminated last.
  // Members still at their initial values are skipped, so a partly filled Handles can be destroyed
  // too.
  ~Handles() {
    if (context != EGL_NO_CONTEXT) {
      if (framebuffer != 0) deleteFramebuffers(1, &framebuffer);
      if (depthStencil != 0) deleteRenderbuffers(1, &depthStencil);
      if (colour != 0) glDeleteTextures(1, &colour);
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
  }
};

namespace {

// Matches a whole name in a space-separated list. A bare strstr would also find
// "EGL_EXT_platform_device" inside a longer name such as "EGL_EXT_platform_device_x"; there the
// character after the match is '_', so the search moves on. A null list counts as empty, which
// lets callers pass a query's result directly.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

template <typename Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(eglGetProcAddress(name));
}

// Mesa's software device, the renderer a window on a virtual X server gets;
// where the EGL library cannot name its devices, Mesa's display without a
// surface, which falls back to software rendering when there is no GPU.
EGLDisplay SoftwareDisplay() {
  // Without a display this asks for the client extensions, which can be read before anything is
  // initialised. The result is null where the library does not support that query.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay = Lookup<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
  if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  if (HasExtension(clientExtensions, "EGL_EXT_platform_device") &&
      HasExtension(clientExtensions, "EGL_EXT_device_enumeration")) {
    auto queryDevices = Lookup<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    auto queryDeviceString = Lookup<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (queryDevices != nullptr && queryDeviceString != nullptr &&
        queryDevices(16, devices, &count)) {
      // The first device that reports itself as software wins. Its display is returned even if it
      // is EGL_NO_DISPLAY; the surfaceless way below is reached only when no such device was
      // found.
      for (EGLint i = 0; i < count; ++i)
        if (HasExtension(queryDeviceString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software"))
          return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
    }
  }
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  return EGL_NO_DISPLAY;
}

// Reading the error also resets it, and each further EGL call replaces it, so this must run
// directly after the step that failed.
std::string EglFailure(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(step) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenFrame> OffscreenFrame::Open(int width, int height, std::string& reason) {
  auto handles = std::make_unique<Handles>();
  handles->display = SoftwareDisplay();
  if (handles->display == EGL_NO_DISPLAY) {
    reason = "no EGL display without a window (Mesa's EGL_MESA_device_software or "
             "EGL_MESA_platform_surfaceless is needed)";
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(handles->display, &major, &minor)) {
    // A display that was not initialised must not be terminated, so the destructor is made to skip
    // it.
    handles->display = EGL_NO_DISPLAY;
    reason = EglFailure("eglInitialize");
    return nullptr;
  }
  const char* extensions = eglQueryString(handles->display, EGL_EXTENSIONS);
  // Both are needed below: the first to make the context current with no surface, the second to
  // create it with EGL_NO_CONFIG_KHR.
  if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") ||
      !HasExtension(extensions, "EGL_KHR_no_config_context")) {
    reason = "the EGL display cannot draw without a surface";
    return nullptr;
  }
  // The bound API is per-thread state that decides what eglCreateContext makes, and its default is
  // OpenGL ES, so this has to come before the context.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    reason = EglFailure("eglBindAPI(OpenGL)");
    return nullptr;
  }
  // The drawing is fixed-function OpenGL, as in the window's context.
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  handles->context =
      eglCreateContext(handles->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (handles->context == EGL_NO_CONTEXT) {
    reason = EglFailure("eglCreateContext");
    return nullptr;
  }
  if (!eglMakeCurrent(handles->display, EGL_NO_SURFACE, EGL_NO_SURFACE, handles->context)) {
    // The reason is taken before the context is destroyed, since that call would overwrite the
    // error. Clearing the handle afterwards keeps the destructor from destroying the context a
    // second time.
    reason = EglFailure("eglMakeCurrent");
    eglDestroyContext(handles->display, handles->context);
    handles->context = EGL_NO_CONTEXT;
    return nullptr;
  }

  auto genFramebuffers = Lookup<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
  auto bindFramebuffer = Lookup<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
  auto framebufferTexture = Lookup<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
  auto genRenderbuffers = Lookup<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
  auto bindRenderbuffer = Lookup<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
  auto renderbufferStorage = Lookup<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
  auto framebufferRenderbuffer =
      Lookup<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
  auto checkStatus = Lookup<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
  // The two deleters are stored and checked before any object is generated, so a non-zero name in
  // Handles implies that the destructor has a function to delete it with.
  handles->deleteFramebuffers = Lookup<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
  handles->deleteRenderbuffers = Lookup<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
  if (!genFramebuffers || !bindFramebuffer || !framebufferTexture || !genRenderbuffers ||
      !bindRenderbuffer || !renderbufferStorage || !framebufferRenderbuffer || !checkStatus ||
      !handles->deleteFramebuffers || !handles->deleteRenderbuffers) {
    reason = "the OpenGL context has no frame buffer objects";
    return nullptr;
  }

  // As the window's view: an RGB texture without alpha and a packed 24-bit
  // depth, 8-bit stencil buffer, no multisampling. The depth format shows:
  // a 16-bit one resolves the near ties of wire and filled bars otherwise.
  glGenTextures(1, &handles->colour);
  glBindTexture(GL_TEXTURE_2D, handles->colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Null data reserves storage with undefined contents, so a drawing has to clear the frame before
  // it relies on it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  genRenderbuffers(1, &handles->depthStencil);
  bindRenderbuffer(GL_RENDERBUFFER, handles->depthStencil);
  renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  bindRenderbuffer(GL_RENDERBUFFER, 0);
  genFramebuffers(1, &handles->framebuffer);
  // This binding is left in place for the caller's drawing and for ReadPixels. No viewport is set
  // here; the drawing has to set its own.
  bindFramebuffer(GL_FRAMEBUFFER, handles->framebuffer);
  framebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, handles->colour, 0);
  // One packed buffer serves both attachment points, hence one name to delete.
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                          handles->depthStencil);
  framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                          handles->depthStencil);
  if (checkStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    reason = "a " + std::to_string(width) + " x " + std::to_string(height) +
             " frame buffer could not be made";
    return nullptr;
  }
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<OffscreenFrame>(new OffscreenFrame(width, height, std::move(handles)));
}

OffscreenFrame::OffscreenFrame(int width, int height, std::unique_ptr<Handles> handles)
    : width_(width), height_(height), handles_(std::move(handles)) {}

// Defined here because destroying the unique_ptr needs the complete Handles, which the header only
// declares.
OffscreenFrame::~OffscreenFrame() = default;

std::vector<uint32_t> OffscreenFrame::ReadPixels() const {
  // Widening before the multiplication keeps the pixel count from overflowing int.
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL gives the bottom row first; BGRA in reversed 8-bit fields packs each
  // pixel as one 0xAARRGGBB word.
  std::vector<uint32_t> rows(pixels.size());
  // The texture stores no alpha, so GL supplies full alpha and the top byte of each word is 0xFF.
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
  // Turns the image over: with a height of 3, output row 0 comes from GL's row 2 and output row 2
  // from GL's row 0.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width_],
                &rows[static_cast<std::size_t>(height_ - 1 - y) * width_],
                sizeof(uint32_t) * width_);
  return pixels;
}

}  // namespace glimbo::view
