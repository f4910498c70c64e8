/*
 * Runs the view's ordinary drawing code against the recorder and turns what it captured into a
 * JSON description or a byte snapshot. OpenRecordedView starts a fresh context; later drawings and
 * resizes build on the state it leaves. SceneHeaderJson then describes the recorder's current
 * frame. The recorder's context and the three viewing globals are the shared state, so a snapshot
 * carries both and a restore replaces both.
 */
#include "view/scene_message.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "view/part_sizes.h"
#include "view/scene_drawing.h"
#include "view/viewing.h"

namespace glimbo::view {

namespace {

// Every drawing of the recorder's context, as GlView::RedrawCurrentView.
void DrawCurrentView(const glimbo::stats::SampleStore& store) {
  if (store.HistogramView)
    DrawHistogram(store);
  else
    DrawScatter(store);
}

// The rotation step alone: TurnOneStep onto an identity matrix, the
// recorder's model-view matrix put back after.
recording::Matrix TurnStepMatrix() {
  namespace gl = recording;
  // LoadIdentity and LoadMatrix act on the selected matrix, so model-view is chosen first; it
  // stays selected afterwards.
  gl::MatrixMode(GL_MODELVIEW);
  const recording::Matrix saved = gl::CurrentModelView();
  gl::LoadIdentity();
  TurnOneStep();
  const recording::Matrix step = gl::CurrentModelView();
  gl::LoadMatrix(saved);
  return step;
}

// Appends straight to one string and keeps no stack of brackets, so callers must pair each Open
// with its Close. Keys and strings are copied unescaped and must hold no quotes, backslashes or
// control characters.
class Json {
public:
  void Key(const char* key) {
    Comma();
    text_ += '"';
    text_ += key;
    text_ += "\":";
    // The value after the colon must get no comma: Key("a"), Number(1), Key("b") gives "a":1,"b":
    // in the text.
    fresh_ = true;
  }
  // Whole numbers up to 999999999 come out digit for digit; longer ones are rounded to nine
  // significant digits.
  void Number(double v) {
    Comma();
    // JSON has no NaN or infinity, and printing one would make the whole text unparsable.
    if (!std::isfinite(v)) {
      text_ += "null";
      return;
    }
    // The longest result, such as -1.23456789e-308, takes 16 characters.
    char buffer[32];
    // Nine significant digits give every float back exactly; JSON's "."
    // whatever LC_NUMERIC the program runs under: by the C++ library where
    // it converts reals (libstdc++), else by snprintf, whose C library
    // (Emscripten's musl) writes no locale's separator.
#if defined(__cpp_lib_to_chars)
    text_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 9).ptr);
#else
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    text_ += buffer;
#endif
  }
  void Bool(bool v) {
    Comma();
    text_ += v ? "true" : "false";
  }
  void String(const char* v) {
    Comma();
    text_ += '"';
    text_ += v;
    text_ += '"';
  }
  template <typename Array>
  void Numbers(const Array& values) {
    Open('[');
    for (float v : values) Number(v);
    Close(']');
  }
  void Open(char bracket) {
    Comma();
    text_ += bracket;
    fresh_ = true;
  }
  // Adds no comma of its own, so an empty list gives []; clearing the flag makes the next sibling
  // start with one.
  void Close(char bracket) {
    text_ += bracket;
    fresh_ = false;
  }
  std::string Take() { return std::move(text_); }

private:
  void Comma() {
    if (!fresh_) text_ += ',';
    fresh_ = false;
  }
  std::string text_;
  // True when the next item is the first after an opening bracket, a key or the start of the text.
  bool fresh_ = true;
};

const char* PrimitiveName(recording::Primitive p) {
  switch (p) {
    case recording::Primitive::Points: return "points";
    case recording::Primitive::Lines: return "lines";
    case recording::Primitive::Triangles: return "triangles";
  }
  return "";
}

// The outer size and scale of the last viewing set-up.
int gOuterWidth = 0, gOuterHeight = 0;
double gPixelRatio = 1;

// Keeps the arguments as well as applying them, since the JSON and the snapshot report them later.
void SetViewingOf(int outerWidth, int outerHeight, double pixelRatio) {
  gOuterWidth = outerWidth;
  gOuterHeight = outerHeight;
  gPixelRatio = pixelRatio;
  SetViewing(outerWidth, outerHeight, pixelRatio);
}

// The bar chart's bar is DrawBar's two blocks: its strip and its ends.
constexpr uint64_t kBlocksPerBar = 2;

}  // namespace

void OpenRecordedView(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight,
                      double pixelRatio) {
  recording::ResetContext();
  SetClearColour();
  SetViewingOf(outerWidth, outerHeight, pixelRatio);
  DrawCurrentView(store);
  SwitchOnLighting();
}

void RecordCurrentView(const glimbo::stats::SampleStore& store) { DrawCurrentView(store); }

void RecordResize(const glimbo::stats::SampleStore& store, int outerWidth, int outerHeight,
                  double pixelRatio) {
  SetViewingOf(outerWidth, outerHeight, pixelRatio);
  DrawCurrentView(store);
}

namespace {

// Copied to and from the snapshot as raw memory, so changing, adding or reordering fields changes
// the byte format.
struct ViewingOf {
  int outerWidth, outerHeight;
  double pixelRatio;
};

}  // namespace

// The viewing set-up first, then the recorder's own bytes.
std::vector<unsigned char> SavedRecordedView() {
  const ViewingOf viewing{gOuterWidth, gOuterHeight, gPixelRatio};
  std::vector<unsigned char> bytes(sizeof viewing);
  std::memcpy(bytes.data(), &viewing, sizeof viewing);
  const std::vector<unsigned char> context = recording::SavedContext();
  bytes.insert(bytes.end(), context.begin(), context.end());
  return bytes;
}

bool RestoreRecordedView(const unsigned char* data, std::size_t size) {
  ViewingOf viewing{};
  // The size test also keeps the subtraction below from wrapping round.
  if (data == nullptr || size < sizeof viewing) return false;
  std::memcpy(&viewing, data, sizeof viewing);
  // Written as a negated range so that NaN is refused too: 1.5 passes, while 0, -1 and 1000 do
  // not.
  if (!(viewing.pixelRatio > 0 && viewing.pixelRatio < 1e3)) return false;
  // The globals are assigned only once the recorder has accepted the rest, so a refusal leaves
  // them unchanged. SetViewing is not run again, as it would add another saved orientation.
  if (!recording::RestoreContext(data + sizeof viewing, size - sizeof viewing)) return false;
  gOuterWidth = viewing.outerWidth;
  gOuterHeight = viewing.outerHeight;
  gPixelRatio = viewing.pixelRatio;
  return true;
}

// Not a pure read: TurnStepMatrix briefly overwrites the recorder's model-view matrix and puts it
// back.
std::string SceneHeaderJson() {
  const recording::Frame& frame = recording::CurrentFrame();
  const recording::Lighting& l = frame.lighting;
  Json j;
  j.Open('{');
  j.Key("clearColour");
  j.Numbers(frame.clearColour);
  j.Key("viewport");
  j.Open('[');
  for (int v : {frame.viewport.x, frame.viewport.y, frame.viewport.width, frame.viewport.height}) j.Number(v);
  j.Close(']');
  j.Key("outerSize");
  j.Open('[');
  j.Number(gOuterWidth);
  j.Number(gOuterHeight);
  j.Close(']');
  j.Key("pixelRatio");
  j.Number(gPixelRatio);
  j.Key("projection");
  j.Numbers(frame.projection);
  j.Key("modelView");
  j.Numbers(frame.modelView);
  j.Key("savedModelView");
  j.Numbers(recording::SavedModelView());
  j.Key("turnStep");
  j.Numbers(TurnStepMatrix());
  j.Key("turnIntervalMs");
  j.Number(kTurnIntervalMs);
  j.Key("lighting");
  j.Open('{');
  j.Key("position");
  j.Numbers(l.position);
  j.Key("spotDirection");
  j.Numbers(l.spotDirection);
  j.Key("spotExponent");
  j.Number(l.spotExponent);
  j.Key("spotCutoff");
  j.Number(l.spotCutoff);
  j.Key("attenuation");
  j.Numbers(l.attenuation);
  j.Key("ambient");
  j.Numbers(l.ambient);
  j.Key("diffuse");
  j.Numbers(l.diffuse);
  j.Key("specular");
  j.Numbers(l.specular);
  j.Key("modelAmbient");
  j.Numbers(l.modelAmbient);
  j.Key("localViewer");
  j.Bool(l.localViewer);
  j.Key("twoSide");
  j.Bool(l.twoSide);
  j.Key("materialAmbient");
  j.Numbers(l.materialAmbient);
  j.Key("materialDiffuse");
  j.Numbers(l.materialDiffuse);
  j.Key("materialSpecular");
  j.Numbers(l.materialSpecular);
  j.Key("materialEmission");
  j.Numbers(l.materialEmission);
  j.Key("materialShininess");
  j.Number(l.materialShininess);
  j.Key("colourMaterial");
  j.Bool(l.colourMaterial);
  j.Close('}');
  j.Key("batches");
  j.Open('[');
  for (const recording::Batch& b : frame.batches) {
    j.Open('{');
    j.Key("primitive");
    j.String(PrimitiveName(b.primitive));
    j.Key("first");
    j.Number(b.first);
    j.Key("count");
    j.Number(b.count);
    // A frame in parts draws a cloud kPointsPerPart points at a time and a
    // chart about kBarsPerPart bars at a time.
    j.Key("partVertices");
    // The test for zero groups also guards the division below.
    if (b.primitive == recording::Primitive::Points || b.groups == 0)
      j.Number(kPointsPerPart);
    else
      j.Number(static_cast<double>(kBarsPerPart * kBlocksPerBar * (b.count / b.groups)));
    j.Key("colour");
    j.Numbers(b.colour);
    j.Key("normal");
    j.Numbers(b.normal);
    j.Key("flat");
    j.Bool(b.flat);
    j.Key("lit");
    j.Bool(b.lit);
    j.Key("depthTest");
    j.Bool(b.depthTest);
    j.Key("lineWidth");
    j.Number(b.lineWidth);
    j.Key("pointSize");
    j.Number(b.pointSize);
    j.Key("polygonEdges");
    j.Bool(b.polygonEdges);
    j.Close('}');
  }
  j.Close(']');
  j.Close('}');
  return j.Take();
}

}  // namespace glimbo::view
