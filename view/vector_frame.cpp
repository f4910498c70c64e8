#include "view/vector_frame.h"

#include <GL/gl.h>
#include <gl2ps.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <limits>
#include <vector>

#include "stats/c_numbers.h"
#include "stats/extended.h"
#include "view/picture_frame.h"
#include "view/report_look.h"
#include "view/scene_drawing.h"

namespace glimbo::view {
namespace {

// 1-pixel points look washed out in viewers that smooth their edges.
constexpr float kLeastPointSize = 1.5f;

// The drawing's sizes kept in the feedback buffer between its primitives.
constexpr GLfloat kLineWidthTag = 1;
constexpr GLfloat kPointSizeTag = 2;
void PassLineWidth(float width) {
  glPassThrough(kLineWidthTag);
  glPassThrough(width);
}
void PassPointSize(float size) {
  glPassThrough(kPointSizeTag);
  glPassThrough(size);
}
constexpr SizeRecorder kPassedSizes{PassLineWidth, PassPointSize};
// A pair of bars begins.
constexpr GLfloat kPairTag = 3;
void PassPairStart() {
  glPassThrough(kPairTag);
  glPassThrough(0);
}

struct Transform {
  GLdouble modelView[16];
  GLdouble projection[16];
  GLint viewport[4];
};

Transform CurrentTransform() {
  Transform t{};
  glGetDoublev(GL_MODELVIEW_MATRIX, t.modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, t.projection);
  glGetIntegerv(GL_VIEWPORT, t.viewport);
  return t;
}

// The cloud as the frame shows it: of the points falling on one pixel only
// the nearest (the first of equal depth, as GL's depth test keeps it), in the
// order drawn.
glimbo::stats::SampleStore FrontmostPoints(const glimbo::stats::SampleStore& store, const Transform& t,
                                           int width, int height) {
  const uint32_t points = glimbo::stats::ScatterPointCount(store);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<double> depth(pixels, std::numeric_limits<double>::infinity());
  std::vector<uint32_t> owner(pixels, UINT32_MAX);
  // Projection after model view, both column-major.
  double m[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += t.projection[k * 4 + r] * t.modelView[c * 4 + k];
      m[c * 4 + r] = sum;
    }
  const auto place = [](float v) {
    return static_cast<double>(static_cast<float>(100.0 * static_cast<stats::Extended>(v) - 50.0));
  };
  for (uint32_t k = 0; k < points; ++k) {
    const float* p = store.Samples.data() + 3 * std::size_t{k};
    const double x = place(p[0]), y = place(p[1]), z = place(p[2]);
    const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (!(cw > 0)) continue;
    const double nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / cw;
    const double ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / cw;
    const double nz = (m[2] * x + m[6] * y + m[10] * z + m[14]) / cw;
    if (!(std::fabs(nx) <= 1 && std::fabs(ny) <= 1 && std::fabs(nz) <= 1)) continue;
    const double wx = t.viewport[0] + (nx + 1) * t.viewport[2] / 2;
    const double wy = t.viewport[1] + (ny + 1) * t.viewport[3] / 2;
    const long px = std::lround(std::floor(wx)), py = std::lround(std::floor(wy));
    if (px < 0 || py < 0 || px >= width || py >= height) continue;
    const std::size_t at = static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
    if (nz < depth[at]) {
      depth[at] = nz;
      owner[at] = k;
    }
  }
  std::vector<uint32_t> kept;
  for (uint32_t k : owner)
    if (k != UINT32_MAX) kept.push_back(k);
  std::sort(kept.begin(), kept.end());
  glimbo::stats::SampleStore front;
  front.HistogramView = false;
  front.Samples.Resize(static_cast<int32_t>(3 * kept.size()));  // at most 3 a pixel
  for (std::size_t n = 0; n < kept.size(); ++n)
    for (int a = 0; a < 3; ++a) front.Samples[3 * n + a] = store.Samples[3 * std::size_t{kept[n]} + a];
  front.DrawCount = static_cast<uint32_t>(3 * kept.size());
  return front;
}

// The feedback buffer, in floats, for the primitives drawn: about 8 a
// point, 15 a line, 46 a quad (two triangles), 2 a size change.
GLint FeedbackEstimate(const glimbo::stats::SampleStore& drawn) {
  constexpr double kAxes = 12 * (15 + 4);
  double floats = kAxes;
  if (drawn.HistogramView) {
    const double bins = static_cast<double>(glimbo::stats::HistogramBinCount(drawn));
    // At most three faces of a box face the eye, and their outlines.
    floats += bins * bins * (3 * 46 + 3 * 4 * 15 + 8);
  } else {
    floats += 8.0 * glimbo::stats::ScatterPointCount(drawn) + 8;
  }
  floats = floats * 1.25 + 65536;
  return floats > std::numeric_limits<GLint>::max() / 4 ? std::numeric_limits<GLint>::max() / 4
                                                        : static_cast<GLint>(floats);
}

GLint Gl2psFormat(VectorFormat format) {
  switch (format) {
    case VectorFormat::Pdf: return GL2PS_PDF;
    case VectorFormat::Svg: return GL2PS_SVG;
    case VectorFormat::Eps: return GL2PS_EPS;
  }
  return GL2PS_PDF;
}

void DrawScene(const glimbo::stats::SampleStore& drawn, const Transform& t) {
  if (drawn.HistogramView) {
    // The model view's third row: the eye's direction in scene coordinates.
    const float towardsEye[3] = {static_cast<float>(t.modelView[2]), static_cast<float>(t.modelView[6]),
                                 static_cast<float>(t.modelView[10])};
    DrawHistogramBackToFront(drawn, towardsEye, PassPairStart);
  } else {
    DrawScatter(drawn);
  }
}

// What GL would draw, in window coordinates with each vertex's lit colour:
// GL's feedback of the drawing, grown until it fits. Empty when it cannot.
std::vector<GLfloat> Feedback(const glimbo::stats::SampleStore& drawn, const Transform& t) {
  GLint size = FeedbackEstimate(drawn);
  SetSizeRecorder(&kPassedSizes);
  for (int attempt = 0; attempt < 6; ++attempt) {
    std::vector<GLfloat> buffer(static_cast<std::size_t>(size));
    glFeedbackBuffer(size, GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    DrawScene(drawn, t);
    const GLint used = glRenderMode(GL_RENDER);
    if (used >= 0) {
      SetSizeRecorder(nullptr);
      buffer.resize(static_cast<std::size_t>(used));
      return buffer;
    }
    if (size > std::numeric_limits<GLint>::max() / 2) break;
    size *= 2;
  }
  SetSizeRecorder(nullptr);
  return {};
}

// Window coordinates drawn as they are, unlit, so that gl2ps records the
// feedback again: the page, of the viewport's size, shows the window's
// pixels from (left, bottom) on.
void SetWindowCoordinates(const GLint page[4], int left, int bottom) {
  glViewport(0, 0, page[2], page[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Depth 0 near, 1 far, as the window's.
  glOrtho(left, left + page[2], bottom, bottom + page[3], 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

constexpr std::size_t kVertex = 7;  // x, y, z, r, g, b, a in the feedback

// One primitive of the feedback: its vertices from `first` on.
struct Primitive {
  GLenum mode;
  std::size_t first;
  std::size_t count;
  double depth;  // of its centre, 0 near, 1 far
};

// Each primitive drawn in the colour of the vertex that gives a flat-shaded
// primitive its colour (the last), as the frame's pixels have it: GL's
// feedback holds each vertex's own lit colour, which gl2ps would blend.
void DrawPrimitive(const std::vector<GLfloat>& feedback, const Primitive& p, bool onWhite) {
  GLfloat colour[4];
  std::copy_n(&feedback[p.first + (p.count - 1) * kVertex + 3], 4, colour);
  if (onWhite) OnWhite(colour);
  glColor4fv(colour);
  glBegin(p.mode);
  for (std::size_t v = 0; v < p.count; ++v) {
    const GLfloat* at = &feedback[p.first + v * kVertex];
    glVertex3f(at[0], at[1], at[2]);
  }
  glEnd();
}

bool SameSegment(const std::vector<GLfloat>& feedback, const Primitive& a, const Primitive& b) {
  const auto same = [&](std::size_t u, std::size_t v) {
    return feedback[u] == feedback[v] && feedback[u + 1] == feedback[v + 1] && feedback[u + 2] == feedback[v + 2];
  };
  const std::size_t a0 = a.first, a1 = a.first + kVertex, b0 = b.first, b1 = b.first + kVertex;
  return (same(a0, b0) && same(a1, b1)) || (same(a0, b1) && same(a1, b0));
}

// A pair of bars. The filled box's faces turned to the eye are exactly those
// whose centre is nearer than the box's: they alone are drawn, farthest
// first, as the others lie behind them. The wire bar's outlines (each edge
// once, though two faces share it) behind the box's centre go before them,
// the others after. Everything else is drawn as it comes.
void DrawGroup(const std::vector<GLfloat>& feedback, std::vector<Primitive>& group, bool pair, bool onWhite) {
  if (pair) {
    std::vector<Primitive> faces, lines;
    for (const Primitive& p : group) {
      if (p.mode == GL_POLYGON) {
        faces.push_back(p);
        continue;
      }
      const bool seen = std::any_of(lines.begin(), lines.end(),
                                    [&](const Primitive& q) { return SameSegment(feedback, p, q); });
      if (!seen) lines.push_back(p);
    }
    // The box's centre: the mean of its faces' corners.
    double centre = 0, corners = 0;
    for (const Primitive& p : faces) {
      centre += p.depth * static_cast<double>(p.count);
      corners += static_cast<double>(p.count);
    }
    centre = corners > 0 ? centre / corners : 0;
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Primitive& a, const Primitive& b) { return a.depth > b.depth; });
    for (const Primitive& p : lines)
      if (!faces.empty() && p.depth > centre) DrawPrimitive(feedback, p, onWhite);
    for (const Primitive& p : faces)
      if (p.depth <= centre) DrawPrimitive(feedback, p, onWhite);
    for (const Primitive& p : lines)
      if (faces.empty() || p.depth <= centre) DrawPrimitive(feedback, p, onWhite);
  } else {
    for (const Primitive& p : group) DrawPrimitive(feedback, p, onWhite);
  }
  group.clear();
}

// The feedback drawn again for gl2ps to record, on white for a report.
void Replay(const std::vector<GLfloat>& feedback, bool onWhite) {
  const std::size_t end = feedback.size();
  const auto primitive = [&](GLenum mode, std::size_t first, std::size_t count) {
    double depth = 0;
    for (std::size_t v = 0; v < count; ++v) depth += feedback[first + v * kVertex + 2];
    return Primitive{mode, first, count, depth / static_cast<double>(count)};
  };
  std::vector<Primitive> group;
  bool pair = false;
  GLfloat pendingTag = 0;
  for (std::size_t k = 0; k < end;) {
    const auto token = static_cast<GLint>(feedback[k++]);
    if (token == GL_PASS_THROUGH_TOKEN) {
      if (k >= end) break;
      const GLfloat value = feedback[k++];
      if (pendingTag == 0) {
        pendingTag = value;
        continue;
      }
      // Sizes apply from here on, so everything before goes out first.
      DrawGroup(feedback, group, pair, onWhite);
      if (pendingTag == kLineWidthTag)
        gl2psLineWidth(value);
      else if (pendingTag == kPointSizeTag)
        gl2psPointSize(value < kLeastPointSize ? kLeastPointSize : value);
      else if (pendingTag == kPairTag)
        pair = true;
      pendingTag = 0;
      continue;
    }
    std::size_t count = 0;
    GLenum mode = GL_POINTS;
    if (token == GL_POINT_TOKEN) {
      count = 1;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      count = 2;
      mode = GL_LINES;
    } else if (token == GL_POLYGON_TOKEN && k < end) {
      count = static_cast<std::size_t>(feedback[k++]);
      mode = GL_POLYGON;
    } else {
      break;  // bitmaps, pixel copies: the drawing makes none
    }
    if (count == 0 || k + count * kVertex > end) break;
    group.push_back(primitive(mode, k, count));
    k += count * kVertex;
  }
  DrawGroup(feedback, group, pair, onWhite);
}

}  // namespace

bool DrawVectorFrame(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight, int turns,
                     VectorFormat format, std::string& bytes, std::string& reason) {
  SetUpViewFrame(outerWidth, outerHeight, turns);
  return RecordVectorFrame(store, outerWidth, outerHeight, format, bytes, reason);
}

namespace {

bool Record(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight, VectorFormat format,
            const SceneBox* crop, std::string& bytes, std::string& reason) {
  const Transform t = CurrentTransform();
  GLint frameViewport[4] = {0, 0, outerWidth, outerHeight};
  int left = 0, bottom = 0;
  if (crop != nullptr) {
    frameViewport[2] = crop->width;
    frameViewport[3] = crop->height;
    left = crop->left;
    bottom = outerHeight - crop->top - crop->height;
  }
  glimbo::stats::SampleStore front;
  if (!store.HistogramView) front = FrontmostPoints(store, t, outerWidth, outerHeight);
  const glimbo::stats::SampleStore& drawn = store.HistogramView ? store : front;
  // Bars are put in painter's order by the drawing; gl2ps's own sorting of
  // them is wrong (by face centres) or far too slow (BSP). The cloud and the
  // axes are sorted by depth.
  const GLint sort = store.HistogramView ? GL2PS_NO_SORT : GL2PS_SIMPLE_SORT;
  const std::vector<GLfloat> feedback = Feedback(drawn, t);
  if (feedback.empty()) {
    reason = "cannot draw the picture: the frame does not fit in memory";
    return false;
  }
  SetWindowCoordinates(frameViewport, left, bottom);
  // gl2ps fills the page with the clear colour.
  if (crop != nullptr) glClearColor(1, 1, 1, 1);
  // gl2ps's own buffer holds what Replay draws: the feedback and a few
  // floats a primitive more.
  GLint buffer = feedback.size() > static_cast<std::size_t>(std::numeric_limits<GLint>::max() / 4)
                     ? std::numeric_limits<GLint>::max() / 4
                     : static_cast<GLint>(feedback.size() + feedback.size() / 4 + 65536);
  // gl2ps writes its numbers with printf: under a "," locale (the window's
  // is the user's) a PDF, SVG or EPS would be a broken file.
  const glimbo::stats::CNumbersOnThisThread cNumbers;
  if (!cNumbers.Held()) {
    reason = "cannot draw the picture: no memory to write its numbers";
    return false;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    char* data = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) break;
    GLint state = gl2psBeginPage("OpenGL Glimbo", "glimbo-cli", frameViewport, Gl2psFormat(format), sort,
                                 GL2PS_SILENT | GL2PS_DRAW_BACKGROUND, GL_RGBA, 0, nullptr, 0, 0, 0, buffer,
                                 stream, "glimbo");
    if (state == GL2PS_SUCCESS) {
      Replay(feedback, crop != nullptr);
      state = gl2psEndPage();
    }
    std::fclose(stream);
    if (state == GL2PS_SUCCESS) {
      bytes.assign(data, size);
      std::free(data);
      SetReproducibleDate(bytes, format, std::getenv("SOURCE_DATE_EPOCH"));
      return true;
    }
    std::free(data);
    if (state != GL2PS_OVERFLOW || buffer > std::numeric_limits<GLint>::max() / 2) break;
    buffer *= 2;
  }
  reason = "cannot draw the picture: gl2ps could not record the frame";
  return false;
}

}  // namespace

bool RecordVectorFrame(const glimbo::stats::SampleStore& store, int frameWidth, int frameHeight,
                       VectorFormat format, std::string& bytes, std::string& reason, const SceneBox* report) {
  // The matrices are read and loaded back rather than pushed: the window
  // keeps its saved orientations on the model-view stack, which may be full.
  const Transform before = CurrentTransform();
  GLint matrixMode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  const bool done = Record(store, frameWidth, frameHeight, format, report, bytes, reason);
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(before.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(before.modelView);
  glMatrixMode(static_cast<GLenum>(matrixMode));
  return done;
}

}  // namespace glimbo::view
