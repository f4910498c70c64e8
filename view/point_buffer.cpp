// Keeps placed points in one GL array buffer that is allocated first and filled later. Prepare
// sizes the storage and records which samples it stands for; DrawRange then extends the filled
// prefix as far as it must reach and draws from it. Both need the buffer's context current, and
// Forget or Release makes the next Prepare start over.
#define GL_GLEXT_PROTOTYPES 1
#include "view/point_buffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>
#include <vector>

#include "view/scene_drawing.h"

namespace glimbo::view {

bool HasBufferObjects() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
  return major > 1 || (major == 1 && minor >= 5);
}

namespace {
bool gBufferObjectsOnSoftwareRenderers = false;
}  // namespace

bool SoftwareRenderer() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer == nullptr) return false;
  const std::string name(renderer);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

void UseBufferObjectsOnSoftwareRenderers(bool use) { gBufferObjectsOnSoftwareRenderers = use; }

bool PointBuffer::Prepare(const glimbo::stats::SampleStore& store, uint32_t points) {
  if (!HasBufferObjects() || (!gBufferObjectsOnSoftwareRenderers && SoftwareRenderer())) return false;
  // With the same storage and count, the prefix already filled is kept, so later frames upload
  // nothing twice. Samples rewritten in place look the same here and need Forget.
  if (sized_ && points_ == points && source_ == store.Samples.data()) return true;
  if (buffer_ == 0) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Errors left by earlier GL calls are drained, so that the check below reports this allocation
  // alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  sized_ = false;
  filled_ = 0;
  const auto bytes = static_cast<GLsizeiptr>(points) * 3 * static_cast<GLsizeiptr>(sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
  const bool made = glGetError() == GL_NO_ERROR;
  if (!made) glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (!made) return false;
  sized_ = true;
  points_ = points;
  source_ = store.Samples.data();
  return true;
}

// Expects the buffer bound, as DrawRange leaves it. From an empty buffer, end = 100000 goes up as
// slices of 65536 and 34464 points.
void PointBuffer::FillUpTo(const glimbo::stats::SampleStore& store, uint32_t end) {
  std::vector<float> staging;
  for (uint32_t first = filled_; first < end; first += kPointSlice) {
    const uint32_t count = end - first < kPointSlice ? end - first : kPointSlice;
    PlacePoints(store, first, count, staging);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * 3 * sizeof(float),
                    static_cast<GLsizeiptr>(count) * 3 * sizeof(float), staging.data());
  }
  filled_ = end;
}

void PointBuffer::DrawRange(const glimbo::stats::SampleStore& store, uint32_t first, uint32_t count) {
  // Comparing count with points_ - first keeps first + count from wrapping.
  if (!sized_ || first > points_ || count > points_ - first || count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (filled_ < first + count) FillUpTo(store, first + count);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDrawArrays(GL_POINTS, static_cast<GLint>(first), static_cast<GLsizei>(count));
  glDisableClientState(GL_VERTEX_ARRAY);
  // While a buffer stays bound, glVertexPointer reads its pointer as an offset, which would break
  // client-array drawing.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void PointBuffer::Release() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  buffer_ = 0;
  Forget();
}

}  // namespace glimbo::view
