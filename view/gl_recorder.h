// A stand-in for the fixed-function OpenGL 1.1 calls the view's drawing
// makes (view/gl_recording.h routes them here): it keeps the state those
// calls change as GL defines it, with GL's own initial values, and records
// each frame as primitives with the state they were drawn in, so that
// another renderer (the web page's WebGL) can draw the same frame. One
// recorder stands for one context: like the window's, its state lasts from
// one frame to the next.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimbo::view::recording {

// Column-major, as GL keeps its matrices.
using Matrix = std::array<float, 16>;
Matrix Identity();
// a * b, in float as GL multiplies a matrix onto the current one.
Matrix Multiply(const Matrix& a, const Matrix& b);

// Light 0 in eye coordinates (placed through the model-view matrix in force
// when it was set), the light model and the material: everything GL's
// lighting equation reads for this drawing.
struct Lighting {
  std::array<float, 4> position{0, 0, 1, 0};
  std::array<float, 3> spotDirection{0, 0, -1};
  float spotExponent = 0;
  float spotCutoff = 180;
  std::array<float, 3> attenuation{1, 0, 0};  // constant, linear, quadratic
  std::array<float, 4> ambient{0, 0, 0, 1};
  std::array<float, 4> diffuse{1, 1, 1, 1};
  std::array<float, 4> specular{1, 1, 1, 1};
  std::array<float, 4> modelAmbient{0.2f, 0.2f, 0.2f, 1};
  bool localViewer = false;
  bool twoSide = false;
  std::array<float, 4> materialAmbient{0.2f, 0.2f, 0.2f, 1};
  std::array<float, 4> materialDiffuse{0.8f, 0.8f, 0.8f, 1};
  std::array<float, 4> materialSpecular{0, 0, 0, 1};
  std::array<float, 4> materialEmission{0, 0, 0, 1};
  float materialShininess = 0;
  // Colour tracking: the current colour is the material's ambient and
  // diffuse colour (GL's initial GL_AMBIENT_AND_DIFFUSE on both faces).
  bool colourMaterial = false;
};

enum class Primitive : uint8_t { Points, Lines, Triangles };

// Consecutive primitives drawn in the same state. Lines and triangles take
// their vertices from Frame::vertices, points from Frame::points.
struct Batch {
  Primitive primitive = Primitive::Triangles;
  uint32_t first = 0;  // vertex index in its stream
  uint32_t count = 0;  // vertices
  // glBegin/glEnd blocks and glDrawArrays calls that made the batch.
  uint32_t groups = 0;
  std::array<float, 4> colour{1, 1, 1, 1};
  std::array<float, 3> normal{0, 0, 1};
  bool flat = false;  // GL_FLAT: a primitive takes its provoking vertex's colour
  bool lit = false;
  bool depthTest = false;
  float lineWidth = 1;
  float pointSize = 1;
  // Lines that are the edges of polygons drawn with glPolygonMode GL_LINE.
  bool polygonEdges = false;
};

struct ViewportBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// What one frame drew since its glClear, in order.
struct Frame {
  bool cleared = false;
  std::array<float, 4> clearColour{0, 0, 0, 0};
  ViewportBox viewport;
  Matrix projection = Identity();
  Matrix modelView = Identity();
  Lighting lighting;
  std::vector<Batch> batches;
  // Six floats a vertex: its object coordinates, then those of the vertex
  // whose lit colour it takes (itself when smooth, the primitive's
  // provoking vertex when flat). Lines are pairs, triangles triples.
  std::vector<float> vertices;
  // Three floats a point, object coordinates.
  std::vector<float> points;
};

// The frame being recorded since the last glClear.
const Frame& CurrentFrame();
// Gives the frame's vertex and point storage back to the system; the GL
// state stays.
void ReleaseFrame();
// Back to GL's initial state, as a new context: for a fresh start.
void ResetContext();
// The context's state as bytes, without the frame: another recorder of the
// same build that restores them draws the next frames as this one would
// (the web page's new worker goes on from its last worker's context, as the
// window's context lasts from frame to frame). Bytes that are not such a
// state (cut short, of another build) are refused and the context is kept.
std::vector<unsigned char> SavedContext();
bool RestoreContext(const unsigned char* data, std::size_t size);
// The model-view matrix in force, the saved one below it (the identity
// when none is saved), and the current one replaced.
Matrix CurrentModelView();
Matrix SavedModelView();
void LoadMatrix(const Matrix& m);

// The GL and GLU calls of the drawing, as GL 1.1 defines them.
void Begin(GLenum mode);
void End();
void Vertex3f(GLfloat x, GLfloat y, GLfloat z);
void Color3f(GLfloat r, GLfloat g, GLfloat b);
void LineWidth(GLfloat width);
void PointSize(GLfloat size);
void ShadeModel(GLenum mode);
void PolygonMode(GLenum face, GLenum mode);
void Clear(GLbitfield mask);
void ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a);
void Enable(GLenum capability);
void Disable(GLenum capability);
void PushAttrib(GLbitfield mask);
void PopAttrib();
void Lightfv(GLenum light, GLenum name, const GLfloat* values);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void GetIntegerv(GLenum name, GLint* values);
const GLubyte* GetString(GLenum name);
GLenum GetError();
void MatrixMode(GLenum mode);
void LoadIdentity();
void PushMatrix();
void PopMatrix();
void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near, GLdouble far);
void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
            GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void EnableClientState(GLenum array);
void DisableClientState(GLenum array);
void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void DrawArrays(GLenum mode, GLint first, GLsizei count);
void GenBuffers(GLsizei n, GLuint* buffers);
void DeleteBuffers(GLsizei n, const GLuint* buffers);
void BindBuffer(GLenum target, GLuint buffer);
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);

}  // namespace glimbo::view::recording
