// The recorded view as C functions, for the web page's worker to call in the
// WebAssembly module (web/src/view/scene_worker.js): it opens the view once,
// records a frame after each computation, and copies the description and its
// two streams out of the module's memory before giving them back.
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "stats/sample_store.h"
#include "view/gl_recorder.h"
#include "view/scene_message.h"
#include "view/view_size.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define GLIMBO_SCENE_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define GLIMBO_SCENE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

namespace gl = glimbo::view::recording;
using glimbo::stats::SampleStore;

std::string gHeader;
// A context carried from one worker to the next (glimbo_scene_context,
// glimbo_scene_continue).
std::vector<unsigned char> gContext;

// A frame that cannot be held (the vertex streams of a huge chart) leaves
// an empty frame and false: the page shows its message and goes on.
template <typename Draw>
int Recorded(Draw draw) {
  try {
    draw();
    gHeader = glimbo::view::SceneHeaderJson();
    return 1;
  } catch (const std::bad_alloc&) {
  } catch (const std::exception&) {
  }
  gl::ReleaseFrame();
  gHeader.clear();
  return 0;
}

}  // namespace

// The page's view fills a client area of the window's size with no frame
// around it, as glimbo-cli's pictures do.
GLIMBO_SCENE_EXPORT int glimbo_scene_open(const SampleStore* store, double pixelRatio) {
  return Recorded([&] {
    glimbo::view::OpenRecordedView(*store, glimbo::view::kClientWidth, glimbo::view::kClientHeight,
                                   pixelRatio);
  });
}

GLIMBO_SCENE_EXPORT int glimbo_scene_draw(const SampleStore* store) {
  return Recorded([&] { glimbo::view::RecordCurrentView(*store); });
}

GLIMBO_SCENE_EXPORT int glimbo_scene_resize(const SampleStore* store, double pixelRatio) {
  return Recorded([&] {
    glimbo::view::RecordResize(*store, glimbo::view::kClientWidth, glimbo::view::kClientHeight, pixelRatio);
  });
}

GLIMBO_SCENE_EXPORT const char* glimbo_scene_header() { return gHeader.c_str(); }

GLIMBO_SCENE_EXPORT const float* glimbo_scene_vertices() { return gl::CurrentFrame().vertices.data(); }
GLIMBO_SCENE_EXPORT uint32_t glimbo_scene_vertex_floats() {
  return static_cast<uint32_t>(gl::CurrentFrame().vertices.size());
}
GLIMBO_SCENE_EXPORT const float* glimbo_scene_points() { return gl::CurrentFrame().points.data(); }
GLIMBO_SCENE_EXPORT uint32_t glimbo_scene_point_floats() {
  return static_cast<uint32_t>(gl::CurrentFrame().points.size());
}

// The streams once copied out; the context's state stays for the next frame.
GLIMBO_SCENE_EXPORT void glimbo_scene_release() {
  gl::ReleaseFrame();
  std::string().swap(gHeader);
}

// The context as the last frame left it, for the page to carry into its next
// worker; glimbo_scene_context_bytes long (0 when it could not be had).
GLIMBO_SCENE_EXPORT const unsigned char* glimbo_scene_context() {
  try {
    gContext = glimbo::view::SavedRecordedView();
  } catch (const std::bad_alloc&) {
    gContext.clear();
  }
  return gContext.data();
}
GLIMBO_SCENE_EXPORT uint32_t glimbo_scene_context_bytes() { return static_cast<uint32_t>(gContext.size()); }

// Room for a carried context of that size, for the page to copy it into
// before glimbo_scene_continue; null when it cannot be had.
GLIMBO_SCENE_EXPORT unsigned char* glimbo_scene_context_room(uint32_t bytes) {
  try {
    gContext.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return gContext.data();
}

// The view goes on from the carried context instead of opening: 1, or 0
// when the bytes are not a context of this build (the view is then opened
// at its next frame, as a fresh one).
GLIMBO_SCENE_EXPORT int glimbo_scene_continue() {
  const bool restored = glimbo::view::RestoreRecordedView(gContext.data(), gContext.size());
  std::vector<unsigned char>().swap(gContext);
  return restored ? 1 : 0;
}

// A sample store the page fills itself (from a worker's results or a test's
// numbers): which is 0 for Samples, then HistX, TheoryX, HistZ, TheoryZ.
// The array's storage, or null when it cannot be had.
GLIMBO_SCENE_EXPORT SampleStore* glimbo_scene_store_new() { return new (std::nothrow) SampleStore(); }
GLIMBO_SCENE_EXPORT void glimbo_scene_store_free(SampleStore* store) { delete store; }
GLIMBO_SCENE_EXPORT float* glimbo_scene_store_array(SampleStore* store, int which, int32_t length) {
  glimbo::stats::FloatArray* arrays[] = {&store->Samples, &store->HistX, &store->TheoryX, &store->HistZ,
                                         &store->TheoryZ};
  if (which < 0 || which >= 5) return nullptr;
  try {
    arrays[which]->Resize(length);
  } catch (const std::exception&) {
    return nullptr;
  }
  return arrays[which]->data();
}
GLIMBO_SCENE_EXPORT void glimbo_scene_store_set(SampleStore* store, uint32_t drawCount, int histogramView) {
  store->DrawCount = drawCount;
  store->HistogramView = histogramView != 0;
}
