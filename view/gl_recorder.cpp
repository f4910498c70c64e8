/*
 * Takes the OpenGL 1.1 style calls of the scene drawing and records them as data instead of
 * rendering. State calls change one shared context; End and DrawArrays turn vertices into plain
 * float streams, cut into batches that each carry the state they were drawn in. Clear empties the
 * recorded frame, CurrentFrame gives it out, and SavedContext and RestoreContext move the
 * remaining state from one frame or context to another. Because everything shares that context,
 * calls must come from one thread at a time.
 */
#include "view/gl_recorder.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace glimbo::view::recording {

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Matrices are stored by columns as in GL: row 1 of column 3 is element 13. The product applies b
// to a vector first, then a.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix product{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      product[column * 4 + row] = sum;
    }
  return product;
}

namespace {

// GL's smallest stack depths that Mesa also keeps: a push beyond is refused.
constexpr std::size_t kMaxModelViewDepth = 32;
constexpr std::size_t kMaxProjectionDepth = 32;

struct Enables {
  bool lighting = false;
  bool light0 = false;
  bool colourMaterial = false;
  bool depthTest = false;
};

// The values written here are GL's own initial state. Each matrix stack starts with one identity
// and must never become empty, since its top is read without a check.
struct Context {
  GLenum matrixMode = GL_MODELVIEW;
  std::vector<Matrix> modelView{Identity()};
  std::vector<Matrix> projection{Identity()};
  Enables enables;
  std::vector<Enables> attribStack;
  Lighting lighting;
  std::array<float, 4> colour{1, 1, 1, 1};
  std::array<float, 3> normal{0, 0, 1};
  bool flat = false;
  GLenum polygonMode = GL_FILL;
  float lineWidth = 1;
  float pointSize = 1;
  std::array<float, 4> clearColour{0, 0, 0, 0};
  ViewportBox viewport;
  GLenum error = GL_NO_ERROR;
  bool vertexArray = false;
  GLint arraySize = 4;
  GLsizei arrayStride = 0;
  const float* arrayPointer = nullptr;
  // The block between glBegin and glEnd.
  bool inBlock = false;
  GLenum blockMode = GL_POINTS;
  std::array<float, 4> blockColour{};
  std::vector<float> block;
  Frame frame;
};

Context& Gl() {
  static Context context;
  return context;
}

// The first error is kept until GetError reads it, as in GL; later ones are dropped.
void SetError(GLenum error) {
  if (Gl().error == GL_NO_ERROR) Gl().error = error;
}

// Any mode other than GL_PROJECTION falls to the model-view stack.
std::vector<Matrix>& CurrentStack() {
  return Gl().matrixMode == GL_PROJECTION ? Gl().projection : Gl().modelView;
}

// The new matrix goes on the right, so the transformation called last acts on the vertices first.
void MultiplyCurrent(const Matrix& m) {
  Matrix& top = CurrentStack().back();
  top = Multiply(top, m);
}

// A fourth component of 0 leaves the translation out, which is how directions are transformed.
std::array<float, 4> Transform(const Matrix& m, const std::array<float, 4>& v) {
  std::array<float, 4> out{};
  for (int row = 0; row < 4; ++row)
    out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
  return out;
}

// The batch the next primitives of this kind go to: the last one when it
// was drawn in the same state, else a new one.
Batch& BatchFor(Primitive primitive, bool polygonEdges) {
  Context& gl = Gl();
  Frame& frame = gl.frame;
  Batch wanted;
  wanted.primitive = primitive;
  // Inside a block this is the colour Begin noted; DrawArrays works outside one and takes the
  // current colour.
  wanted.colour = gl.inBlock ? gl.blockColour : gl.colour;
  wanted.normal = gl.normal;
  wanted.flat = gl.flat;
  wanted.lit = gl.enables.lighting;
  wanted.depthTest = gl.enables.depthTest;
  wanted.lineWidth = gl.lineWidth;
  wanted.pointSize = gl.pointSize;
  wanted.polygonEdges = polygonEdges;
  const auto& stream = primitive == Primitive::Points ? frame.points : frame.vertices;
  // Counted in vertices, not floats. A point takes 3 floats, its position; other vertices take 6,
  // the position and the position they are lit at. With 36 floats in frame.vertices, first is 6.
  wanted.first = static_cast<uint32_t>(stream.size() / (primitive == Primitive::Points ? 3 : 6));
  // The frame's set-up as the drawing finds it.
  frame.viewport = gl.viewport;
  // The frame has one set of matrices and lights for all its batches, and the last drawing call
  // sets it, so they must stay the same from the first batch to the last.
  frame.projection = gl.projection.back();
  frame.modelView = gl.modelView.back();
  frame.lighting = gl.lighting;
  frame.lighting.colourMaterial = gl.enables.colourMaterial;
  if (!frame.batches.empty()) {
    Batch& last = frame.batches.back();
    const bool same = last.primitive == wanted.primitive && last.colour == wanted.colour &&
                      last.normal == wanted.normal && last.flat == wanted.flat && last.lit == wanted.lit &&
                      last.depthTest == wanted.depthTest && last.lineWidth == wanted.lineWidth &&
                      last.pointSize == wanted.pointSize && last.polygonEdges == wanted.polygonEdges &&
                      last.first + last.count == wanted.first;
    if (same) return last;
  }
  frame.batches.push_back(wanted);
  // The reference holds only until the next batch is added, as the vector may then move.
  return frame.batches.back();
}

// Appends vertex a of the block, lit as vertex lightAt.
void Put(std::size_t a, std::size_t lightAt) {
  const std::vector<float>& block = Gl().block;
  std::vector<float>& out = Gl().frame.vertices;
  // Both vertices come from block and go to another vector, so growing the output cannot disturb
  // the source.
  out.insert(out.end(), block.begin() + 3 * a, block.begin() + 3 * a + 3);
  out.insert(out.end(), block.begin() + 3 * lightAt, block.begin() + 3 * lightAt + 3);
}

// One quad given in polygon order a, b, c, d whose provoking vertex is d:
// two triangles that both end with d, or its four edges.
void Quad(Batch& batch, std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
  const bool flat = Gl().flat;
  // With flat shading all corners are lit at d, so the quad comes out in a single colour.
  const auto lit = [&](std::size_t v) { return flat ? d : v; };
  if (batch.polygonEdges) {
    // The first corner is repeated so that the fourth edge, d to a, closes the outline.
    const std::size_t ring[5] = {a, b, c, d, a};
    for (int e = 0; e < 4; ++e) {
      Put(ring[e], lit(ring[e]));
      Put(ring[e + 1], lit(ring[e + 1]));
    }
    batch.count += 8;
  } else {
    // Triangles a, b, d and b, c, d share the diagonal b to d and keep the polygon's winding.
    for (std::size_t v : {a, b, d, b, c, d}) Put(v, lit(v));
    batch.count += 6;
  }
}

}  // namespace

const Frame& CurrentFrame() { return Gl().frame; }

// Swapping with empty vectors gives the memory back, which clear() would not do. The GL state
// stays as it is.
void ReleaseFrame() {
  Frame& frame = Gl().frame;
  std::vector<float>().swap(frame.vertices);
  std::vector<float>().swap(frame.points);
  std::vector<Batch>().swap(frame.batches);
  frame.cleared = false;
}

// Drops the recorded frame together with the state.
void ResetContext() { Gl() = Context(); }

namespace {

// GL's smallest attribute stack depth; the drawing pushes one level.
constexpr std::size_t kMaxAttribDepth = 16;
// Says what the bytes are and how large this build's pieces are: another
// layout is refused rather than misread.
constexpr uint32_t kStateTag = 0x474c5201;
// The factors put the sizes in separate bytes: an Enables of four one-byte flags adds 0x400. Only
// sizes are compared, so reordering members of equal size goes unnoticed unless the tag changes
// too.
constexpr uint32_t kStateLayout = sizeof(Matrix) + sizeof(Enables) * 0x100 + sizeof(Lighting) * 0x10000;

// Has the same methods as StateReader, so that Carry can run over either. Here they return true
// each time, and the chain in Carry runs to its end.
class StateWriter {
public:
  template <typename T>
  bool Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    bytes_.insert(bytes_.end(), p, p + sizeof v);
    return true;
  }
  template <typename T>
  bool Stack(const std::vector<T>& stack, std::size_t, std::size_t) {
    // The depth goes ahead of the entries, since the reader has to know how many follow.
    Value(static_cast<uint32_t>(stack.size()));
    for (const T& v : stack) Value(v);
    return true;
  }
  std::vector<unsigned char> Take() { return std::move(bytes_); }

private:
  std::vector<unsigned char> bytes_;
};

class StateReader {
public:
  // A null pointer counts as no bytes at all, so the first read fails whatever size was given.
  StateReader(const unsigned char* data, std::size_t size) : data_(data), left_(data == nullptr ? 0 : size) {}
  template <typename T>
  bool Value(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Checked before the copy, so data cut short ends in false and not in a read past its end.
    if (left_ < sizeof v) return false;
    // Copied bytewise because a value may start at any address in the data.
    std::memcpy(&v, data_, sizeof v);
    data_ += sizeof v;
    left_ -= sizeof v;
    return true;
  }
  template <typename T>
  bool Stack(std::vector<T>& stack, std::size_t least, std::size_t most) {
    uint32_t depth = 0;
    // The depth is held to its range before anything is allocated by it. The least value of 1 for
    // the matrix stacks keeps their tops readable.
    if (!Value(depth) || depth < least || depth > most) return false;
    stack.assign(depth, T{});
    for (T& v : stack)
      if (!Value(v)) return false;
    return true;
  }
  bool AllRead() const { return left_ == 0; }

private:
  const unsigned char* data_;
  std::size_t left_;
};

// Everything a frame leaves for the next, in the order it is carried: the
// block being drawn, the frame and the client array's address are not
// carried (between frames the drawing has none).
template <typename Carrier, typename State>
bool Carry(Carrier& c, State& gl) {
  // A writer stores these two constants and passes the comparisons; a reader overwrites them with
  // what the data says, and the comparisons then decide.
  uint32_t tag = kStateTag, layout = kStateLayout;
  // The && chain runs from left to right, so it fixes the byte order for both directions and stops
  // at the first value that fails. A member added to Context is carried only when it is added
  // here.
  return c.Value(tag) && tag == kStateTag && c.Value(layout) && layout == kStateLayout && c.Value(gl.matrixMode) &&
         c.Stack(gl.modelView, 1, kMaxModelViewDepth) && c.Stack(gl.projection, 1, kMaxProjectionDepth) &&
         c.Value(gl.enables) && c.Stack(gl.attribStack, 0, kMaxAttribDepth) && c.Value(gl.lighting) &&
         c.Value(gl.colour) && c.Value(gl.normal) && c.Value(gl.flat) && c.Value(gl.polygonMode) &&
         c.Value(gl.lineWidth) && c.Value(gl.pointSize) && c.Value(gl.clearColour) && c.Value(gl.viewport) &&
         c.Value(gl.error) && c.Value(gl.vertexArray) && c.Value(gl.arraySize) && c.Value(gl.arrayStride);
}

}  // namespace

std::vector<unsigned char> SavedContext() {
  StateWriter writer;
  Carry(writer, Gl());
  return writer.Take();
}

bool RestoreContext(const unsigned char* data, std::size_t size) {
  StateReader reader(data, size);
  // Read into a separate context, so that refused data leaves the current one untouched.
  Context restored;
  // Bytes left over mean that the data is not what SavedContext wrote, and it is refused as well.
  if (!Carry(reader, restored) || !reader.AllRead()) return false;
  // The recorded frame is replaced by an empty one, and the array pointer is null until
  // VertexPointer sets it again.
  Gl() = std::move(restored);
  return true;
}

Matrix CurrentModelView() { return Gl().modelView.back(); }
// The matrix one below the top, which PopMatrix would bring back; identity when nothing has been
// pushed.
Matrix SavedModelView() {
  const auto& stack = Gl().modelView;
  return stack.size() > 1 ? stack[stack.size() - 2] : Identity();
}
void LoadMatrix(const Matrix& m) { CurrentStack().back() = m; }

// Vertices of a block that was never ended are discarded.
void Begin(GLenum mode) {
  Context& gl = Gl();
  gl.inBlock = true;
  gl.blockMode = mode;
  gl.blockColour = gl.colour;
  gl.block.clear();
}

void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!Gl().inBlock) return;
  Gl().block.insert(Gl().block.end(), {x, y, z});
}

// The block becomes primitives as GL assembles them; a primitive short of
// vertices is dropped, as GL drops it. The drawing sets its colours
// between blocks: a block has the colour it began with.
void End() {
  Context& gl = Gl();
  if (!gl.inBlock) return;
  const std::size_t n = gl.block.size() / 3;
  switch (gl.blockMode) {
    case GL_LINES: {
      // Leaving before BatchFor keeps batches without vertices out of the frame.
      if (n < 2) break;
      Batch& batch = BatchFor(Primitive::Lines, false);
      // Five vertices give two lines, and the fifth is left out.
      for (std::size_t v = 0; v + 1 < n; v += 2) {
        // A line's provoking vertex is its second.
        Put(v, gl.flat ? v + 1 : v);
        Put(v + 1, v + 1);
        batch.count += 2;
      }
      // count grows by vertices, groups by one for each block or array draw merged into the batch.
      ++batch.groups;
      break;
    }
    case GL_QUADS: {
      if (n < 4) break;
      // Outlined quads are recorded as lines too, but the polygonEdges flag keeps them in other
      // batches than GL_LINES blocks.
      Batch& batch = BatchFor(gl.polygonMode == GL_LINE ? Primitive::Lines : Primitive::Triangles,
                              gl.polygonMode == GL_LINE);
      for (std::size_t v = 0; v + 3 < n; v += 4) Quad(batch, v, v + 1, v + 2, v + 3);
      ++batch.groups;
      break;
    }
    case GL_QUAD_STRIP: {
      // Six vertices make two quads, (2, 0, 1, 3) and (4, 2, 3, 5), which share vertices 2 and 3.
      if (n < 4) break;
      Batch& batch = BatchFor(gl.polygonMode == GL_LINE ? Primitive::Lines : Primitive::Triangles,
                              gl.polygonMode == GL_LINE);
      // Quad q has the vertices 2q, 2q+1, 2q+3, 2q+2 in polygon order and
      // takes its flat colour from 2q+3: the same polygon from 2q+2 on ends
      // with it.
      for (std::size_t v = 0; v + 3 < n; v += 2) Quad(batch, v + 2, v, v + 1, v + 3);
      ++batch.groups;
      break;
    }
    case GL_POINTS: {
      if (n == 0) break;
      Batch& batch = BatchFor(Primitive::Points, false);
      // Points carry no position to be lit at, which is why they have a stream of their own.
      gl.frame.points.insert(gl.frame.points.end(), gl.block.begin(), gl.block.end());
      batch.count += static_cast<uint32_t>(n);
      ++batch.groups;
      break;
    }
    default:
      // The drawing uses no other primitive.
      SetError(GL_INVALID_ENUM);
      break;
  }
  // Reached for an unknown mode as well, so the block is closed after an error too.
  gl.inBlock = false;
  gl.block.clear();
}

void Color3f(GLfloat r, GLfloat g, GLfloat b) { Gl().colour = {r, g, b, 1}; }
void LineWidth(GLfloat width) {
  // A refused width leaves the earlier one in force; PointSize does the same.
  if (width <= 0) return SetError(GL_INVALID_VALUE);
  Gl().lineWidth = width;
}
void PointSize(GLfloat size) {
  if (size <= 0) return SetError(GL_INVALID_VALUE);
  Gl().pointSize = size;
}
// Every mode other than GL_FLAT counts as smooth.
void ShadeModel(GLenum mode) { Gl().flat = mode == GL_FLAT; }
// The face argument is ignored: front and back share one mode.
void PolygonMode(GLenum, GLenum mode) { Gl().polygonMode = mode; }

void Clear(GLbitfield mask) {
  // A clear without the colour bit, such as one of depth alone, leaves the recording as it is.
  if ((mask & GL_COLOR_BUFFER_BIT) == 0) return;
  Frame& frame = Gl().frame;
  frame.cleared = true;
  frame.clearColour = Gl().clearColour;
  frame.viewport = Gl().viewport;
  // Clearing keeps the vectors' capacity, so the next frame can fill them without allocating
  // afresh.
  frame.batches.clear();
  frame.vertices.clear();
  frame.points.clear();
}

void ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { Gl().clearColour = {r, g, b, a}; }

namespace {
bool* EnableFlag(GLenum capability) {
  Enables& e = Gl().enables;
  switch (capability) {
    case GL_LIGHTING: return &e.lighting;
    case GL_LIGHT0: return &e.light0;
    case GL_COLOR_MATERIAL: return &e.colourMaterial;
    case GL_DEPTH_TEST: return &e.depthTest;
    // Enable and Disable pass over a capability that is not tracked, without setting an error.
    default: return nullptr;
  }
}
}  // namespace

void Enable(GLenum capability) {
  if (bool* flag = EnableFlag(capability)) *flag = true;
}
void Disable(GLenum capability) {
  if (bool* flag = EnableFlag(capability)) *flag = false;
}
// Only the enables are saved: the drawing pushes nothing else.
void PushAttrib(GLbitfield) { Gl().attribStack.push_back(Gl().enables); }
void PopAttrib() {
  // Without a matching push the enables stay as they are.
  if (Gl().attribStack.empty()) return SetError(GL_STACK_UNDERFLOW);
  Gl().enables = Gl().attribStack.back();
  Gl().attribStack.pop_back();
}

void Lightfv(GLenum light, GLenum name, const GLfloat* v) {
  if (light != GL_LIGHT0) return;
  Lighting& l = Gl().lighting;
  const Matrix& m = Gl().modelView.back();
  switch (name) {
    // As in GL, the position and spot direction are turned into eye coordinates by the model-view
    // matrix of this moment. Moving this call before or after a matrix change therefore moves the
    // light.
    case GL_POSITION: l.position = Transform(m, {v[0], v[1], v[2], v[3]}); break;
    case GL_SPOT_DIRECTION: {
      // The 0 keeps the translation out, since a direction only turns.
      const auto d = Transform(m, {v[0], v[1], v[2], 0});
      l.spotDirection = {d[0], d[1], d[2]};
      break;
    }
    case GL_AMBIENT: l.ambient = {v[0], v[1], v[2], v[3]}; break;
    case GL_DIFFUSE: l.diffuse = {v[0], v[1], v[2], v[3]}; break;
    case GL_SPECULAR: l.specular = {v[0], v[1], v[2], v[3]}; break;
    default: break;
  }
}

void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
  Gl().viewport = {x, y, width, height};
}

// Any other name leaves values unwritten, so a caller should set them beforehand.
void GetIntegerv(GLenum name, GLint* values) {
  const Context& gl = Gl();
  if (name == GL_VIEWPORT) {
    values[0] = gl.viewport.x;
    values[1] = gl.viewport.y;
    values[2] = gl.viewport.width;
    values[3] = gl.viewport.height;
  } else if (name == GL_MODELVIEW_STACK_DEPTH) {
    values[0] = static_cast<GLint>(gl.modelView.size());
  }
}

// GL 1.1: no buffer objects, and not one of the software rasterisers the
// point buffer avoids.
const GLubyte* GetString(GLenum name) {
  static const char kVersion[] = "1.1 Glimbo scene recorder";
  static const char kRenderer[] = "Glimbo scene recorder";
  static const char kNone[] = "";
  // Other names get an empty string, never null.
  const char* text = name == GL_VERSION ? kVersion : name == GL_RENDERER ? kRenderer : kNone;
  return reinterpret_cast<const GLubyte*>(text);
}

GLenum GetError() {
  const GLenum error = Gl().error;
  Gl().error = GL_NO_ERROR;
  return error;
}

void MatrixMode(GLenum mode) { Gl().matrixMode = mode; }
void LoadIdentity() { CurrentStack().back() = Identity(); }

void PushMatrix() {
  auto& stack = CurrentStack();
  const std::size_t limit = Gl().matrixMode == GL_PROJECTION ? kMaxProjectionDepth : kMaxModelViewDepth;
  // A refused push adds no level, so the pop meant for it would take off an outer one.
  if (stack.size() >= limit) return SetError(GL_STACK_OVERFLOW);
  stack.push_back(stack.back());
}

void PopMatrix() {
  auto& stack = CurrentStack();
  // The last matrix stays, because the code relies on a top being there.
  if (stack.size() <= 1) return SetError(GL_STACK_UNDERFLOW);
  stack.pop_back();
}

void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near, GLdouble far) {
  const float l = static_cast<float>(left), r = static_cast<float>(right);
  const float b = static_cast<float>(bottom), t = static_cast<float>(top);
  const float n = static_cast<float>(near), f = static_cast<float>(far);
  Matrix m = Identity();
  // Maps the box onto -1 to 1 on each axis. From left -2 to right 6 the scale is 0.25 and the
  // shift -0.5, so -2 becomes -1 and 6 becomes 1. The two bounds of a pair must differ, as their
  // difference is the divisor.
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  // Negative because the eye looks along -z: near ends at -1 and far at 1.
  m[10] = -2 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  MultiplyCurrent(m);
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  // An axis of length zero gives no direction to turn about, so the matrix stays unchanged.
  if (length == 0) return;
  x /= length;
  y /= length;
  z /= length;
  const float radians = angle * static_cast<float>(M_PI / 180.0);
  const float s = std::sin(radians), c = std::cos(radians), k = 1 - c;
  Matrix m = Identity();
  // Written column by column. For 90 degrees about z, s is 1 and c is 0, so m[1] is 1 and m[4] is
  // -1: the x axis turns onto the y axis.
  m[0] = x * x * k + c;
  m[1] = y * x * k + z * s;
  m[2] = x * z * k - y * s;
  m[4] = x * y * k - z * s;
  m[5] = y * y * k + c;
  m[6] = y * z * k + x * s;
  m[8] = x * z * k + y * s;
  m[9] = y * z * k - x * s;
  m[10] = z * z * k + c;
  MultiplyCurrent(m);
}

// As GLU: the eye's frame (side, up, back) as rows, then the eye moved to
// the origin.
void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
            GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  const auto normalise = [](double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by its length.
    if (length == 0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
  };
  const auto cross = [](const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  };
  double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
  const double up0[3] = {upX, upY, upZ};
  normalise(forward);
  double side[3], up[3];
  // The up vector must not be parallel to the line of sight, or side becomes zero and the matrix
  // flattens the scene.
  cross(forward, up0, side);
  normalise(side);
  // Needs no normalising: side and forward are unit vectors at right angles. This up replaces the
  // given one, which may lean towards the line of sight.
  cross(side, forward, up);
  Matrix m = Identity();
  for (int i = 0; i < 3; ++i) {
    m[i * 4 + 0] = static_cast<float>(side[i]);
    m[i * 4 + 1] = static_cast<float>(up[i]);
    m[i * 4 + 2] = static_cast<float>(-forward[i]);
  }
  // The turn is multiplied in before the move, so a vertex is moved first. With the eye at (0, 0,
  // 5) looking at the origin and y up, the turn is the identity and the origin lands at z = -5.
  MultiplyCurrent(m);
  Matrix move = Identity();
  move[12] = static_cast<float>(-eyeX);
  move[13] = static_cast<float>(-eyeY);
  move[14] = static_cast<float>(-eyeZ);
  MultiplyCurrent(move);
}

void EnableClientState(GLenum array) {
  if (array == GL_VERTEX_ARRAY) Gl().vertexArray = true;
}
void DisableClientState(GLenum array) {
  if (array == GL_VERTEX_ARRAY) Gl().vertexArray = false;
}

void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  if (type != GL_FLOAT || size < 2 || size > 4) return SetError(GL_INVALID_ENUM);
  Gl().arraySize = size;
  Gl().arrayStride = stride;
  // Only the address is kept, so the array must stay in place until DrawArrays has copied from it.
  Gl().arrayPointer = static_cast<const float*>(pointer);
}

void DrawArrays(GLenum mode, GLint first, GLsizei count) {
  Context& gl = Gl();
  if (count < 0 || first < 0) return SetError(GL_INVALID_VALUE);
  // Without an enabled array, an address or any points there is nothing to record, and no error is
  // set.
  if (!gl.vertexArray || gl.arrayPointer == nullptr || count == 0) return;
  if (mode != GL_POINTS) return SetError(GL_INVALID_ENUM);
  Batch& batch = BatchFor(Primitive::Points, false);
  // GL gives the stride in bytes, with 0 for tightly packed. Size 3 and stride 0 make a step of 3
  // floats; stride 16 makes 4.
  const std::size_t step = gl.arrayStride == 0 ? static_cast<std::size_t>(gl.arraySize)
                                               : static_cast<std::size_t>(gl.arrayStride) / sizeof(float);
  std::vector<float>& out = gl.frame.points;
  const float* p = gl.arrayPointer + step * static_cast<std::size_t>(first);
  // At this step the run is copied in a single insert. Otherwise each point is picked out, with z
  // set to 0 for arrays of size 2 and a fourth component left out.
  if (step == 3) {
    out.insert(out.end(), p, p + 3 * static_cast<std::size_t>(count));
  } else {
    for (GLsizei i = 0; i < count; ++i, p += step)
      out.insert(out.end(), {p[0], p[1], gl.arraySize > 2 ? p[2] : 0.0f});
  }
  batch.count += static_cast<uint32_t>(count);
  ++batch.groups;
}

// Buffer calls are refused, in keeping with the version GetString reports. No names are written to
// the caller's array.
void GenBuffers(GLsizei, GLuint*) { SetError(GL_INVALID_OPERATION); }
// No buffer can exist, so there is nothing to delete and no error to set.
void DeleteBuffers(GLsizei, const GLuint*) {}
void BindBuffer(GLenum, GLuint) { SetError(GL_INVALID_OPERATION); }
void BufferData(GLenum, GLsizeiptr, const void*, GLenum) { SetError(GL_INVALID_OPERATION); }
void BufferSubData(GLenum, GLintptr, GLsizeiptr, const void*) { SetError(GL_INVALID_OPERATION); }

}  // namespace glimbo::view::recording
