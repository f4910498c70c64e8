// The frames of the point cloud and the bar chart, read back from the
// pixels of the window.
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "scene_probe.h"
#include "stats/errors.h"
#include "stats/panel_model.h"
#include "stats/scatter.h"
#include "view/point_buffer.h"
#include "view/scene_drawing.h"
#include "view_host.h"

using probe::Vec3;

namespace {

void Fill(glimbo::stats::FloatArray& array, std::initializer_list<float> values) {
  array.Resize(static_cast<int32_t>(values.size()));
  std::size_t i = 0;
  for (float v : values) array[i++] = v;
}

QImage LitFrame(ViewHost& host) {
  host.view->RedrawCurrentView();
  host.view->Present();
  return host.Shot();
}

// A host shown once, so that every frame after the first is lit.
struct LitHost : ViewHost {
  LitHost() { ok = ShowAndWait(); }
  bool ok = false;
};

bool XAxisShows(const QImage& shot, const probe::WindowGeometry& outer) {
  const QPoint at = probe::PixelOf({0, -50, -50}, probe::Identity(), outer);
  return probe::AnyAround(shot, at, 2, [](QColor c) { return probe::IsLit(c, probe::kXAxis); });
}

int CountPixels(const QImage& shot, const QRect& area, const Vec3& base, bool inside) {
  int count = 0;
  probe::ForEachLit(shot, shot.rect(), base, [&](QPoint p) { count += area.contains(p) == inside; });
  return count;
}

}  // namespace

// The cloud as the view drew it point by point, one glVertex3f each, before
// the points went to GL as arrays: the reference for their pixels.
void DrawCloudPointByPoint(ViewHost& host) {
  host.view->makeCurrent();
  const glimbo::view::Viewport v = host.view->CurrentViewport();
  glViewport(v.x, v.y, v.width, v.height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glimbo::view::DrawAxes();
  glColor3f(0.8f, 0.9f, 0.6f);
  glPointSize(1);
  const uint32_t points = glimbo::stats::ScatterPointCount(host.store);
  const auto place = [](float value) { return static_cast<float>(100.0L * value - 50.0L); };
  glBegin(GL_POINTS);
  for (uint32_t k = 0; k < points; ++k) {
    const float* p = host.store.Samples.data() + 3 * std::size_t{k};
    glVertex3f(place(p[0]), place(p[1]), place(p[2]));
  }
  glEnd();
}

// The same frame from the client array, a slice at a time.
void DrawCloudInSlices(ViewHost& host) {
  host.view->makeCurrent();
  const glimbo::view::Viewport v = host.view->CurrentViewport();
  glViewport(v.x, v.y, v.width, v.height);
  glimbo::view::DrawScatter(host.store);
}

// The same from the client array in uneven parts, as a frame in parts draws
// where there are no buffer objects.
void DrawCloudInClientParts(ViewHost& host) {
  host.view->makeCurrent();
  const glimbo::view::Viewport v = host.view->CurrentViewport();
  glViewport(v.x, v.y, v.width, v.height);
  glimbo::view::BeginScatter();
  const uint32_t points = glimbo::stats::ScatterPointCount(host.store);
  for (uint32_t first = 0, part = 777; first < points; first += part, part *= 3) {
    glimbo::view::SetPointLook();
    glimbo::view::DrawScatterPoints(host.store, nullptr, first, std::min(part, points - first));
  }
}

void FillCloud(glimbo::stats::SampleStore& store, uint32_t points) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
  store.Samples.Resize(static_cast<int32_t>(3 * points + 1));
  for (uint32_t i = 0; i < 3 * points; ++i) store.Samples[i] = unit(random);
  store.DrawCount = 3 * points;
}

// Bins of heights in [0, 0.3], so that the bars in front leave those
// behind in sight; bins - 1 is the chart's DrawCount.
void FillBins(glimbo::stats::SampleStore& store, int bins) {
  std::mt19937 random(2);
  std::uniform_real_distribution<float> share(0, 0.3f);
  for (glimbo::stats::FloatArray* a : {&store.HistX, &store.HistZ, &store.TheoryX, &store.TheoryZ}) {
    a->Resize(bins);
    for (int i = 0; i < bins; ++i) (*a)[i] = share(random);
  }
  store.DrawCount = static_cast<uint32_t>(bins - 1);
  store.HistogramView = true;
}

// A bar chart of 25 bins or a cloud of 30000 points: more than one part of
// either with the small parts the tests set.
void FillScene(glimbo::stats::SampleStore& store, bool bars) {
  if (bars)
    FillBins(store, 25);
  else
    FillCloud(store, 30000);
}

// A frame asked for and presented, once it is whole.
QImage WholeFrame(ViewHost& host) {
  host.view->RedrawCurrentView();
  host.view->Present();
  if (!QTest::qWaitFor([&host] { return !host.view->FramePending(); }, 60000)) return {};
  return host.Shot();
}

class SceneDrawingTest : public QObject {
  Q_OBJECT
private slots:
  // The view's cloud from its buffer object and the cloud from client
  // arrays in slices are, pixel for pixel, the cloud drawn point by point:
  // after a computation, and again after the next one with fewer points,
  // and drawn in parts with more than one part's points.
  void arraysDrawThePixelsOfPointByPoint() {
    LitHost host;
    QVERIFY(host.ok);
    // The buffer's frames even on Mesa's software renderer, which would
    // otherwise draw from the client array (as below).
    glimbo::view::UseBufferObjectsOnSoftwareRenderers(true);
    const auto restore = qScopeGuard([] { glimbo::view::UseBufferObjectsOnSoftwareRenderers(false); });
    using glimbo::view::kPointSlice, glimbo::view::kPointsPerPart;
    for (const uint32_t points : {2 * kPointSlice + 1001, 5000u, kPointsPerPart + 1001}) {
      FillCloud(host.store, points);
      host.view->ForgetPoints();
      const QImage fromBuffer = LitFrame(host);
      host.view->TurnOneStep();
      const QImage turned = LitFrame(host);
      DrawCloudPointByPoint(host);
      host.view->Present();
      const QImage turnedReference = host.Shot();
      DrawCloudInSlices(host);
      host.view->Present();
      const QImage turnedSlices = host.Shot();
      QVERIFY(CountPixels(turnedReference, turnedReference.rect(), probe::kPoint, true) > 1000);
      QVERIFY(turned != fromBuffer);
      QCOMPARE(turned, turnedReference);
      QCOMPARE(turnedSlices, turnedReference);
      DrawCloudInClientParts(host);
      host.view->Present();
      QCOMPARE(host.Shot(), turnedReference);
      // In parts, and filling the buffer part by part, the view draws the
      // same pixels.
      host.view->ForgetPoints();
      host.view->SetPointsPerPart(points / 7);
      QCOMPARE(WholeFrame(host), turnedReference);
      // Where the renderer gets no buffer object (a software one), the
      // view's frames in parts come from the client array, alike.
      glimbo::view::UseBufferObjectsOnSoftwareRenderers(false);
      host.view->ForgetPoints();
      QCOMPARE(WholeFrame(host), turnedReference);
      glimbo::view::UseBufferObjectsOnSoftwareRenderers(true);
      host.view->SetPointsPerPart(glimbo::view::kPointsPerPart);
    }
  }

  // A software renderer keeps a buffer object in the process's memory, a
  // copy of every point: the cloud gets none there, unless asked for.
  void softwareRendererGetsNoBufferObject() {
    LitHost host;
    QVERIFY(host.ok);
    FillCloud(host.store, 5000);
    host.view->makeCurrent();
    glimbo::view::PointBuffer buffer;
    const bool software = glimbo::view::SoftwareRenderer();
    QCOMPARE(buffer.Prepare(host.store, 5000), !software && glimbo::view::HasBufferObjects());
    glimbo::view::UseBufferObjectsOnSoftwareRenderers(true);
    QCOMPARE(buffer.Prepare(host.store, 5000), glimbo::view::HasBufferObjects());
    glimbo::view::UseBufferObjectsOnSoftwareRenderers(false);
    buffer.Release();
    if (!software) QSKIP("the renderer is not a software one");
  }

  // A frame in parts shows only when whole: until then the window shows the
  // frame before, however the orientation turns meanwhile; the frame shows
  // the orientation it began in. A frame asked for meanwhile replaces it.
  void frameInPartsShowsOnlyWhole_data() {
    QTest::addColumn<bool>("bars");
    QTest::newRow("point cloud") << false;
    QTest::newRow("bar chart") << true;
  }
  void frameInPartsShowsOnlyWhole() {
    QFETCH(bool, bars);
    LitHost host;
    QVERIFY(host.ok);
    FillScene(host.store, bars);
    // The bars leave flat shading on, and the axes of the next frame are
    // drawn with it: after one frame every frame starts alike.
    WholeFrame(host);
    host.view->TurnOneStep();
    const QImage turned = WholeFrame(host);
    host.view->ResetOrientation();
    const QImage start = WholeFrame(host);
    QVERIFY(turned != start);

    QSignalSpy drawing(host.view, &glimbo::view::GlView::DrawingInParts);
    host.view->SetPointsPerPart(1000);
    host.view->SetBarsPerPart(60);  // two rows of 25 bars
    host.view->HoldParts(true);
    host.view->TurnOneStep();
    host.view->RedrawCurrentView();
    host.view->Present();
    QVERIFY(host.view->FramePending());
    host.view->TurnOneStep();
    host.view->update();
    QCOMPARE(host.Shot(), start);
    host.view->HoldParts(false);
    QTRY_VERIFY(!host.view->FramePending());
    QCOMPARE(host.Shot(), turned);
    QCOMPARE(drawing.count(), 2);
    QCOMPARE(drawing.at(0).at(0).toBool(), true);
    QCOMPARE(drawing.at(1).at(0).toBool(), false);

    // Given up for the next frame asked for, which is the one shown.
    host.view->HoldParts(true);
    host.view->RedrawCurrentView();
    QVERIFY(host.view->FramePending());
    host.view->ResetOrientation();
    host.view->HoldParts(false);
    QCOMPARE(WholeFrame(host), start);
    QCOMPARE(host.view->ModelViewStackDepth(), 2);
  }

  // A resize while a frame is drawn in parts draws the frame anew at the
  // new size, as a frame drawn at once at that size.
  void resizeDuringAFrameInPartsDrawsItAnew() {
    LitHost host;
    QVERIFY(host.ok);
    FillCloud(host.store, 30000);
    WholeFrame(host);
    host.view->SetPointsPerPart(1000);
    host.view->HoldParts(true);
    host.view->TurnOneStep();
    host.view->RedrawCurrentView();
    QVERIFY(host.view->FramePending());
    host.resize(host.size() + QSize(40, 30));
    QTRY_COMPARE(host.view->ViewedOuterSize(), host.OuterSize());
    QVERIFY(host.view->FramePending());
    host.view->HoldParts(false);
    QTRY_VERIFY(!host.view->FramePending());
    const QImage inParts = host.Shot();
    host.view->SetPointsPerPart(glimbo::view::kPointsPerPart);
    QCOMPARE(WholeFrame(host), inParts);
    QCOMPARE(inParts.size(), host.size() * host.devicePixelRatio());
  }

  // A frame in parts whose points are gone or fewer is given up, reading
  // nothing past the store; so is one when the view closes.
  void frameInPartsEndsWithItsPoints_data() {
    QTest::addColumn<bool>("bars");
    QTest::addColumn<int>("change");
    QTest::newRow("points forgotten") << false << 0;
    QTest::newRow("store shrunk unannounced") << false << 1;
    QTest::newRow("samples released unannounced") << false << 2;
    QTest::newRow("view closed") << false << 3;
    QTest::newRow("bars: bins shrunk unannounced") << true << 4;
    QTest::newRow("bars: other count of bins") << true << 5;
    QTest::newRow("bars: view closed") << true << 3;
  }
  void frameInPartsEndsWithItsPoints() {
    QFETCH(bool, bars);
    QFETCH(int, change);
    LitHost host;
    QVERIFY(host.ok);
    FillScene(host.store, bars);
    const QImage start = WholeFrame(host);
    host.view->SetPointsPerPart(1000);
    host.view->SetBarsPerPart(60);
    host.view->HoldParts(true);
    host.view->TurnOneStep();
    host.view->RedrawCurrentView();
    QVERIFY(host.view->FramePending());
    QSignalSpy drawing(host.view, &glimbo::view::GlView::DrawingInParts);
    if (change == 0) host.view->ForgetPoints();
    if (change == 1) host.store.Samples.Resize(3 * 2000 + 1);
    if (change == 2) host.store.Samples.Release();
    if (change == 3) host.view->FormClose();
    if (change == 4) host.store.TheoryZ.Resize(10);
    if (change == 5) host.store.DrawCount = 3;
    host.view->HoldParts(false);
    QTRY_VERIFY(!host.view->FramePending());
    QCOMPARE(drawing.count(), 1);
    QCOMPARE(drawing.at(0).at(0).toBool(), false);
    QCOMPARE(host.Shot(), start);
  }

  // Place and light of one point: (0.25, 0.75, 0.5) is at (-25, 25, 0).
  void pointIsLitAtItsPlace() {
    LitHost host;
    QVERIFY(host.ok);
    Fill(host.store.Samples, {0.25f, 0.75f, 0.5f, 0.0f});
    host.store.DrawCount = 3;
    const QImage shot = LitFrame(host);
    const Vec3 scene = {-25, 25, 0};
    const QColor expected =
        probe::LitColour(probe::kPoint, probe::Diffuse(scene, probe::Identity()));
    const QPoint at = probe::PixelOf(scene, probe::Identity(), host.Outer());
    QVERIFY(probe::AnyAround(shot, at, 1, [&](QColor c) { return probe::Near(c, expected); }));
    QVERIFY(CountPixels(shot, shot.rect(), probe::kPoint, true) <= 4);
  }

  // The default run: 999 points inside the cube, none outside it.
  void computedCloudFillsTheCube() {
    LitHost host;
    QVERIFY(host.ok);
    glimbo::stats::PanelModel panel(",");
    glimbo::stats::ComputeScatter(panel, host.store);
    const QImage shot = LitFrame(host);
    const probe::WindowGeometry outer = host.Outer();
    const QRect cube(probe::PixelOf({-50, 50, 0}, probe::Identity(), outer),
                     probe::PixelOf({50, -50, 0}, probe::Identity(), outer));
    QVERIFY2(CountPixels(shot, cube, probe::kPoint, true) > 500, "too few points in the cube");
    QCOMPARE(CountPixels(shot, cube.adjusted(-2, -2, 2, 2), probe::kPoint, false), 0);
    QVERIFY(XAxisShows(shot, outer));
  }

  // Three bins: bars centred at x = -50, 0, 50; filled 48 wide, wire 49.
  // The front row (Z bin 2) hides the rows behind it.
  void barsStandWhereTheBinsPutThem() {
    LitHost host;
    QVERIFY(host.ok);
    glimbo::stats::SampleStore& s = host.store;
    Fill(s.HistX, {0.9f, 0.5f, 0.7f});
    Fill(s.HistZ, {0.2f, 0.3f, 1.0f});
    Fill(s.TheoryX, {0.95f, 0.6f, 0.8f});
    Fill(s.TheoryZ, {0.1f, 0.2f, 1.0f});
    s.DrawCount = 2;
    s.HistogramView = true;
    const QImage shot = LitFrame(host);
    const probe::WindowGeometry outer = host.Outer();
    const probe::Mat3 start = probe::Identity();
    const float filledTop[3] = {40, 0, 20}, wireTop[3] = {45, 10, 30};
    for (int i = 0; i < 3; ++i) {
      const double x = 50.0 * i - 50;
      auto pixel = [&](double px, double py) {
        return shot.pixelColor(probe::PixelOf({px, py, 74}, start, outer));
      };
      // The front face of the filled bar, turned from the light.
      QVERIFY(probe::Near(pixel(x, (filledTop[i] - 50) / 2),
                          probe::LitColour(probe::kFilledBar, 0)));
      QVERIFY(probe::Near(pixel(x - 20, (filledTop[i] - 50) / 2),
                          probe::LitColour(probe::kFilledBar, 0)));
      // Between its top and the wire bar's top: the wire bar is hollow (off
      // the middle, where the y axis and a cube edge run).
      QVERIFY(probe::IsBlack(pixel(x + 10, (filledTop[i] + wireTop[i]) / 2)));
      // The wire bar's top edge.
      const QPoint edge = probe::PixelOf({x, wireTop[i], 74}, start, outer);
      QVERIFY(probe::AnyAround(shot, edge, 1,
                               [](QColor c) { return probe::IsLit(c, probe::kWireBar); }));
      // The 1-unit gap between neighbouring wire bars.
      if (i < 2) QVERIFY(probe::IsBlack(pixel(x + 25, -45 + 5 * i)));
    }
    // The outer bars reach half a bar beyond the cube: x from -74 to 74.
    QVERIFY(probe::IsLit(shot.pixelColor(probe::PixelOf({-72, -40, 74}, start, outer)),
                         probe::kFilledBar));
    QVERIFY(probe::IsBlack(shot.pixelColor(probe::PixelOf({-77, -40, 74}, start, outer))));
  }

  // 51 bins: the spacing is 2, so the filled bars have no width and only
  // the wire bars, 1 wide, remain.
  void fiftyOneBinsLeaveOnlyWireBars() {
    LitHost host;
    QVERIFY(host.ok);
    glimbo::stats::SampleStore& s = host.store;
    for (glimbo::stats::FloatArray* a : {&s.HistX, &s.HistZ, &s.TheoryX, &s.TheoryZ}) {
      a->Resize(51);
      for (int i = 0; i < 51; ++i) (*a)[i] = 0.8f;
    }
    s.DrawCount = 50;
    s.HistogramView = true;
    const QImage shot = LitFrame(host);
    QCOMPARE(CountPixels(shot, shot.rect(), probe::kFilledBar, true), 0);
    QVERIFY(CountPixels(shot, shot.rect(), probe::kWireBar, true) > 1000);
  }

  // One bin: the spacing is infinite and the bars' corners NaN; the axes
  // are drawn as usual.
  void oneBinDrawsTheAxes() {
    LitHost host;
    QVERIFY(host.ok);
    glimbo::stats::SampleStore& s = host.store;
    for (glimbo::stats::FloatArray* a : {&s.HistX, &s.HistZ, &s.TheoryX, &s.TheoryZ}) Fill(*a, {0.5f});
    s.DrawCount = 0;
    s.HistogramView = true;
    const QImage shot = LitFrame(host);
    QVERIFY(XAxisShows(shot, host.Outer()));
    QCOMPARE(CountPixels(shot, shot.rect(), probe::kFilledBar, true), 0);
  }

  // A failed computation can leave DrawCount beyond the arrays; the drawing
  // shows what the arrays hold and reads nothing past them.
  void storeShorterThanDrawCount_data() {
    QTest::addColumn<bool>("histogram");
    QTest::addColumn<uint32_t>("drawCount");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("bins");
    QTest::addColumn<int>("theoryZBins");
    QTest::addColumn<int>("pointsShown");
    QTest::newRow("cloud, 2 triples of 10^6") << false << 1000000u << 7 << 0 << 0 << 2;
    QTest::newRow("cloud, wrapped count") << false << 0xFFFFFFFFu << 3 << 0 << 0 << 1;
    QTest::newRow("cloud, empty samples") << false << 30u << 0 << 0 << 0 << 0;
    QTest::newRow("bars, 41 bins wanted, 3 held") << true << 40u << 0 << 3 << 3 << 0;
    QTest::newRow("bars, empty arrays") << true << 0u << 0 << 0 << 0 << 0;
    QTest::newRow("bars, wrapped count, one array shorter") << true << 0xFFFFFFFFu << 0 << 2 << 1 << 0;
  }

  void storeShorterThanDrawCount() {
    QFETCH(bool, histogram);
    QFETCH(uint32_t, drawCount);
    QFETCH(int, samples);
    QFETCH(int, bins);
    QFETCH(int, theoryZBins);
    QFETCH(int, pointsShown);
    LitHost host;
    QVERIFY(host.ok);
    glimbo::stats::SampleStore& s = host.store;
    s.Samples.Resize(samples);
    // Points at (0.1 + 0.2k, 0.5, 0.5) on the front view's middle line.
    for (int i = 0; i + 2 < samples; i += 3) {
      s.Samples[i] = 0.1f + 0.2f * (i / 3);
      s.Samples[i + 1] = s.Samples[i + 2] = 0.5f;
    }
    for (glimbo::stats::FloatArray* a : {&s.HistX, &s.HistZ, &s.TheoryX, &s.TheoryZ}) {
      a->Resize(bins);
      for (int i = 0; i < bins; ++i) (*a)[i] = 0.5f;
    }
    s.TheoryZ.Resize(theoryZBins);
    s.DrawCount = drawCount;
    s.HistogramView = histogram;
    const QImage shot = LitFrame(host);
    QVERIFY(XAxisShows(shot, host.Outer()));
    for (int k = 0; k < 5; ++k) {
      const Vec3 scene = {100 * (0.1 + 0.2 * k) - 50, 0, 0};
      const QPoint at = probe::PixelOf(scene, probe::Identity(), host.Outer());
      const bool shown = probe::AnyAround(shot, at, 1, [](QColor c) {
        return probe::IsLit(c, probe::kPoint);
      });
      QCOMPARE(shown, k < pointsShown);
    }
    if (histogram && bins == 3)
      QVERIFY(CountPixels(shot, shot.rect(), probe::kFilledBar, true) > 100);
  }

  // A point count that fails after DrawCount is set keeps the old cloud.
  void failedRecalculationRedrawsTheOldCloud() {
    LitHost host;
    QVERIFY(host.ok);
    glimbo::stats::PanelModel panel(",");
    glimbo::stats::ComputeScatter(panel, host.store);
    const QImage before = LitFrame(host);
    panel.SetText(glimbo::stats::Field::Edit3, "0");
    QVERIFY_THROWS_EXCEPTION(glimbo::stats::GlimboError, glimbo::stats::ComputeScatter(panel, host.store));
    QVERIFY(host.store.DrawCount > host.store.Samples.size());
    QCOMPARE(LitFrame(host), before);
  }
};

QTEST_MAIN(SceneDrawingTest)
#include "test_scene_drawing.moc"
