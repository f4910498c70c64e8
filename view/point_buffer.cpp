#define GL_GLEXT_PROTOTYPES 1
#include "view/point_buffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <vector>

#include "view/scene_drawing.h"

namespace glimbo::view {

bool HasBufferObjects() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
  return major > 1 || (major == 1 && minor >= 5);
}

bool PointBuffer::Fill(const glimbo::stats::SampleStore& store, uint32_t points) {
  if (buffer_ == 0) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  while (glGetError() != GL_NO_ERROR) {
  }
  const auto bytes = static_cast<GLsizeiptr>(points) * 3 * static_cast<GLsizeiptr>(sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
  if (glGetError() != GL_NO_ERROR) {
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return false;
  }
  std::vector<float> staging;
  for (uint32_t first = 0; first < points; first += kPointSlice) {
    const uint32_t count = points - first < kPointSlice ? points - first : kPointSlice;
    PlacePoints(store, first, count, staging);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * 3 * sizeof(float),
                    static_cast<GLsizeiptr>(count) * 3 * sizeof(float), staging.data());
  }
  filled_ = true;
  points_ = points;
  source_ = store.Samples.data();
  return true;
}

bool PointBuffer::Draw(const glimbo::stats::SampleStore& store, uint32_t points) {
  if (!HasBufferObjects()) return false;
  if (!filled_ || points_ != points || source_ != store.Samples.data()) {
    if (!Fill(store, points)) return false;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points));
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void PointBuffer::Release() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  buffer_ = 0;
  filled_ = false;
}

}  // namespace glimbo::view
