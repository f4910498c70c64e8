// The recorded frame (what the web page's view draws) holds everything the
// window's drawing gives GL: the recorded primitives, drawn again through
// GL with the recorded state, give the very pixels of the window's frame of
// the same panel as glimbo-cli --picture draws it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "stats/histogram/histogram.h"
#include "stats/panel_model.h"
#include "stats/sample_store.h"
#include "stats/scatter.h"
#include "view/gl_recorder.h"
#include "view/offscreen_frame.h"
#include "view/scene_message.h"
#include "view/view_size.h"
#include "tests/support/russian_locale.h"

namespace {

namespace rec = glimbo::view::recording;
using glimbo::stats::Field;

struct Panel {
  const char* name;
  bool histogram;
  const char* points;  // Edit3
  const char* bins;    // Edit11
};

// The cloud, the chart, a chart of one bin (its bars' corners are NaN) and
// a cloud of several slices of client arrays.
const Panel kPanels[] = {
    {"cloud", false, "3000", "30"},
    {"chart", true, "1000", "9"},
    {"one_bin_chart", true, "1000", "1"},
    {"sliced_cloud", false, "150000", "30"},
};

glimbo::stats::PanelModel PanelOf(const Panel& p) {
  glimbo::stats::PanelModel panel(",");
  panel.SetText(Field::Edit3, p.points);
  panel.SetText(Field::Edit11, p.bins);
  panel.Check(p.histogram ? glimbo::stats::Option::RadioButton2 : glimbo::stats::Option::RadioButton1);
  return panel;
}

// The window's frame of the panel, as glimbo-cli draws it.
QImage DesktopFrame(const Panel& p) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("glimbo-scene-record-" + std::to_string(::getpid()) + "-" + p.name + ".png"))
                               .string();
  const std::string command = std::string("'") + GLIMBO_CLI + "' " + (p.histogram ? "histogram" : "scatter") +
                              " --decimal-separator , --points " + p.points + " --bins " + p.bins +
                              " --picture '" + file + "' > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  QImage image(QString::fromStdString(file));
  std::filesystem::remove(file);
  return image.convertToFormat(QImage::Format_RGB32);
}

void LoadMatrix(GLenum mode, const rec::Matrix& m) {
  glMatrixMode(mode);
  glLoadMatrixf(m.data());
}

void SetEnabled(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// The recorded frame through GL 1.1, each batch with its own state; the
// light is placed in eye coordinates, as it was recorded.
void Replay(const rec::Frame& frame) {
  const rec::Lighting& l = frame.lighting;
  glClearColor(frame.clearColour[0], frame.clearColour[1], frame.clearColour[2], frame.clearColour[3]);
  glViewport(frame.viewport.x, frame.viewport.y, frame.viewport.width, frame.viewport.height);
  LoadMatrix(GL_PROJECTION, frame.projection);
  LoadMatrix(GL_MODELVIEW, rec::Identity());
  glLightfv(GL_LIGHT0, GL_POSITION, l.position.data());
  glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, l.spotDirection.data());
  glLightfv(GL_LIGHT0, GL_AMBIENT, l.ambient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, l.diffuse.data());
  glLightfv(GL_LIGHT0, GL_SPECULAR, l.specular.data());
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, l.modelAmbient.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, l.materialSpecular.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, l.materialEmission.data());
  glEnable(GL_LIGHT0);
  SetEnabled(GL_COLOR_MATERIAL, l.colourMaterial);
  LoadMatrix(GL_MODELVIEW, frame.modelView);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const rec::Batch& b : frame.batches) {
    SetEnabled(GL_LIGHTING, b.lit);
    SetEnabled(GL_DEPTH_TEST, b.depthTest);
    glShadeModel(b.flat ? GL_FLAT : GL_SMOOTH);
    glLineWidth(b.lineWidth);
    glPointSize(b.pointSize);
    glColor4fv(b.colour.data());
    glNormal3fv(b.normal.data());
    const bool points = b.primitive == rec::Primitive::Points;
    glBegin(points ? GL_POINTS : b.primitive == rec::Primitive::Lines ? GL_LINES : GL_TRIANGLES);
    for (uint32_t v = b.first; v < b.first + b.count; ++v)
      glVertex3fv(points ? &frame.points[3 * std::size_t{v}] : &frame.vertices[6 * std::size_t{v}]);
    glEnd();
  }
}

QImage Pixels(const glimbo::view::OffscreenFrame& target) {
  std::vector<uint32_t> pixels = target.ReadPixels();
  return QImage(reinterpret_cast<const uchar*>(pixels.data()), target.Width(), target.Height(),
                QImage::Format_RGB32)
      .copy();
}

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return differing;
}

class SceneRecord : public ::testing::TestWithParam<Panel> {};

TEST_P(SceneRecord, ReplayedGivesTheWindowsFrame) {
  const Panel& p = GetParam();
  glimbo::stats::PanelModel panel = PanelOf(p);
  glimbo::stats::SampleStore store;
  if (p.histogram)
    glimbo::stats::ComputeHistogram(panel, store);
  else
    glimbo::stats::ComputeScatter(panel, store);
  // The window's mode, which the computations leave to their caller.
  store.HistogramView = p.histogram;

  // A freshly opened view, then the frame of one "Пересчитать".
  const glimbo::stats::SampleStore empty;
  glimbo::view::OpenRecordedView(empty, glimbo::view::kClientWidth, glimbo::view::kClientHeight, 1.0);
  glimbo::view::RecordCurrentView(store);
  const rec::Frame& frame = rec::CurrentFrame();
  ASSERT_TRUE(frame.cleared);
  ASSERT_FALSE(frame.batches.empty());

  std::string reason;
  const auto target =
      glimbo::view::OffscreenFrame::Open(glimbo::view::kClientWidth, glimbo::view::kClientHeight, reason);
  if (!target) GTEST_SKIP() << reason;
  Replay(frame);
  EXPECT_EQ(DifferingPixels(Pixels(*target), DesktopFrame(p)), 0);
}

// The recorder keeps GL's state from frame to frame as the window's context
// does: the first frame is unlit, and once a chart has set flat shading the
// cloud's axes and edges are flat too.
TEST(SceneRecordState, FramesInheritTheStateEarlierFramesLeft) {
  glimbo::stats::PanelModel chartPanel = PanelOf(kPanels[1]), cloudPanel = PanelOf(kPanels[0]);
  glimbo::stats::SampleStore chart, cloud;
  glimbo::stats::ComputeHistogram(chartPanel, chart);
  chart.HistogramView = true;
  glimbo::stats::ComputeScatter(cloudPanel, cloud);
  const auto all = [](auto test) {
    const auto& batches = rec::CurrentFrame().batches;
    return !batches.empty() && std::all_of(batches.begin(), batches.end(), test);
  };
  const auto lit = [](const rec::Batch& b) { return b.lit && b.depthTest; };
  const auto unlit = [](const rec::Batch& b) { return !b.lit && !b.depthTest; };
  const auto flat = [](const rec::Batch& b) { return b.flat; };
  const auto smoothLines = [](const rec::Batch& b) {
    return b.primitive != rec::Primitive::Lines || !b.flat;
  };

  glimbo::view::OpenRecordedView(cloud, glimbo::view::kClientWidth, glimbo::view::kClientHeight, 1.0);
  EXPECT_TRUE(all(unlit)) << "the first frame";
  glimbo::view::RecordCurrentView(cloud);
  EXPECT_TRUE(all(lit));
  EXPECT_TRUE(all(smoothLines)) << "a cloud before any chart";
  glimbo::view::RecordCurrentView(chart);
  glimbo::view::RecordCurrentView(cloud);
  EXPECT_TRUE(all(flat)) << "a cloud after a chart";
}

// A context carried into a fresh recorder (the web page's next worker) goes
// on as the old one: the cloud after a chart is the very frame the old
// recorder draws, flat axes, viewing and all. Bytes that are not such a
// context are refused and leave the recorder as it was.
TEST(SceneRecordState, CarriedContextDrawsAsTheOneItCameFrom) {
  glimbo::stats::PanelModel chartPanel = PanelOf(kPanels[1]), cloudPanel = PanelOf(kPanels[0]);
  glimbo::stats::SampleStore chart, cloud;
  glimbo::stats::ComputeHistogram(chartPanel, chart);
  chart.HistogramView = true;
  glimbo::stats::ComputeScatter(cloudPanel, cloud);
  struct Recorded {
    std::string header;
    std::vector<float> vertices, points;
    bool operator==(const Recorded&) const = default;
  };
  const auto cloudFrame = [&] {
    glimbo::view::RecordCurrentView(cloud);
    return Recorded{glimbo::view::SceneHeaderJson(), rec::CurrentFrame().vertices, rec::CurrentFrame().points};
  };

  glimbo::view::OpenRecordedView(cloud, glimbo::view::kClientWidth, glimbo::view::kClientHeight, 1.0);
  glimbo::view::RecordCurrentView(chart);
  const std::vector<unsigned char> carried = glimbo::view::SavedRecordedView();
  const Recorded want = cloudFrame();
  ASSERT_TRUE(std::all_of(rec::CurrentFrame().batches.begin(), rec::CurrentFrame().batches.end(),
                          [](const rec::Batch& b) { return b.flat; }));

  // A new worker's recorder, of another scale, before its first frame.
  rec::ResetContext();
  glimbo::view::OpenRecordedView(cloud, 400, 300, 2.0);
  ASSERT_TRUE(glimbo::view::RestoreRecordedView(carried.data(), carried.size()));
  EXPECT_TRUE(cloudFrame() == want);

  // The bytes after the viewing set-up (two ints and a double) start with
  // the tag, the layout, the matrix mode and the model-view stack's depth.
  constexpr std::size_t kDepthAt = 16 + 3 * 4;
  const auto withDepth = [&](uint32_t depth) {
    std::vector<unsigned char> b = carried;
    std::memcpy(b.data() + kDepthAt, &depth, sizeof depth);
    return b;
  };
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } kRefused[] = {
      {"nothing", {}},
      {"cut short", {carried.begin(), carried.end() - 1}},
      {"a byte too many", [&] { auto b = carried; b.push_back(0); return b; }()},
      {"another tag", [&] { auto b = carried; b[16] ^= 1; return b; }()},
      {"no model-view matrix", withDepth(0)},
      {"a stack deeper than GL's", withDepth(0xffffffffu)},
  };
  glimbo::view::OpenRecordedView(cloud, glimbo::view::kClientWidth, glimbo::view::kClientHeight, 1.0);
  const Recorded fresh = cloudFrame();
  ASSERT_FALSE(fresh == want) << "a fresh recorder draws the cloud smooth";
  for (const auto& bad : kRefused) {
    EXPECT_FALSE(glimbo::view::RestoreRecordedView(bad.bytes.data(), bad.bytes.size())) << bad.name;
    EXPECT_TRUE(cloudFrame() == fresh) << bad.name;
  }
}

// GL's rule for the colour of a flat primitive, block by block: a line's
// second vertex, quad i's 4i-th, a strip's quad i its (2i+2)-th (counting
// from 1). Vertex k stands at x = k.
struct Block {
  const char* name;
  GLenum mode;
  GLenum polygonMode;
  int vertices;
  rec::Primitive primitive;
  int perPrimitive;
  // The provoking vertex of each GL primitive, and how many recorded
  // primitives each becomes.
  std::vector<int> provoking;
  int pieces;
};

const Block kBlocks[] = {
    {"lines", GL_LINES, GL_FILL, 5, rec::Primitive::Lines, 2, {1, 3}, 1},
    {"quads", GL_QUADS, GL_FILL, 9, rec::Primitive::Triangles, 3, {3, 7}, 2},
    {"quad_strip", GL_QUAD_STRIP, GL_FILL, 7, rec::Primitive::Triangles, 3, {3, 5}, 2},
    {"quads_as_edges", GL_QUADS, GL_LINE, 8, rec::Primitive::Lines, 2, {3, 7}, 4},
    {"quad_strip_as_edges", GL_QUAD_STRIP, GL_LINE, 6, rec::Primitive::Lines, 2, {3, 5}, 4},
};

class GlRecorder : public ::testing::TestWithParam<Block> {};

// The frame's description is JSON, whose numbers have a "." whatever
// LC_NUMERIC the page's engine or a native host runs under.
TEST(SceneRecordState, HeaderNumbersAreJsonUnderACommaLocale) {
  glimbo::stats::PanelModel panel = PanelOf(kPanels[0]);
  glimbo::stats::SampleStore cloud;
  glimbo::stats::ComputeScatter(panel, cloud);
  glimbo::view::OpenRecordedView(cloud, glimbo::view::kClientWidth, glimbo::view::kClientHeight, 1.0);
  const std::string inC = glimbo::view::SceneHeaderJson();
  ASSERT_NE(inC.find("0."), std::string::npos) << "the header has fractions: " << inC.substr(0, 200);

  const std::filesystem::path folder = glimbo::testing::CompileRussianLocale(
      std::filesystem::temp_directory_path() / ("glimbo-scene-locale-" + std::to_string(::getpid())));
  if (folder.empty()) GTEST_SKIP() << "no Russian locale here (localedef and the ru_RU source are needed)";
  ::setenv("LOCPATH", folder.c_str(), 1);
  const bool comma = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
  const std::string inRussian = glimbo::view::SceneHeaderJson();
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(comma);
  EXPECT_EQ(inRussian, inC);
}

TEST_P(GlRecorder, EachPrimitiveIsLitAsGlLightsIt) {
  const Block& b = GetParam();
  for (const bool flat : {true, false}) {
    rec::ResetContext();
    rec::Clear(GL_COLOR_BUFFER_BIT);
    rec::ShadeModel(flat ? GL_FLAT : GL_SMOOTH);
    rec::PolygonMode(GL_FRONT_AND_BACK, b.polygonMode);
    rec::Begin(b.mode);
    for (int k = 0; k < b.vertices; ++k) rec::Vertex3f(static_cast<float>(k), 0, 0);
    rec::End();
    const rec::Frame& frame = rec::CurrentFrame();
    ASSERT_EQ(frame.batches.size(), 1u);
    EXPECT_EQ(frame.batches[0].primitive, b.primitive);
    const std::size_t size = b.provoking.size() * b.pieces * b.perPrimitive;
    ASSERT_EQ(frame.vertices.size(), 6 * size) << "a short primitive at the end is dropped";
    for (std::size_t v = 0; v < size; ++v) {
      const int provoking = b.provoking[v / (b.pieces * b.perPrimitive)];
      const float at = frame.vertices[6 * v], litAt = frame.vertices[6 * v + 3];
      EXPECT_EQ(litAt, flat ? provoking : at) << b.name << " vertex " << v << (flat ? " flat" : " smooth");
      // Filled quads end each triangle with the provoking vertex, which
      // GL's own flat triangles take their colour from.
      if (b.primitive == rec::Primitive::Triangles && v % 3 == 2) {
        EXPECT_EQ(at, provoking) << b.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, GlRecorder, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Panels, SceneRecord, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
