// The view's context, viewport, projection and model-view stack, read back
// from the pixels of the window.
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTest>
#include <string>
#include <vector>

#include "scene_probe.h"
#include "view/pixel_format.h"
#include "view/surface_platform.h"
#include "view_host.h"

using probe::AnyAround;
using probe::Vec3;

namespace {

// The axes, cube edges and points of an orientation show at their places.
bool AxisShows(const QImage& shot, const Vec3& from, const Vec3& to, const Vec3& colour,
               const probe::Mat3& orientation, const probe::WindowGeometry& outer, bool lit) {
  // The samples stay off the ends because axes can meet there: in AllAxesShow the three share the
  // corner (-50, -50, -50), where their colours would compete for the same pixels.
  for (double t : {0.25, 0.5, 0.75}) {
    const Vec3 p = {from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1]),
                    from[2] + t * (to[2] - from[2])};
    const QPoint at = probe::PixelOf(p, orientation, outer);
    const QColor expected = lit ? probe::LitLineColour(from, to, t, colour, orientation)
                                : probe::FlatColour(colour);
    // A reach of 2 searches 5 by 5 pixels and 4 is the allowed difference per channel out of 255,
    // which leaves room for line rasterising and colour rounding.
    const bool found = AnyAround(shot, at, 2, [&](QColor c) { return probe::Near(c, expected, 4); });
    if (!found) {
      const QColor c = shot.pixelColor(at);
      qWarning("(%d, %d) at t = %g is (%d, %d, %d), not (%d, %d, %d)", at.x(), at.y(), t, c.red(),
               c.green(), c.blue(), expected.red(), expected.green(), expected.blue());
      return false;
    }
  }
  return true;
}

// Valid only for a frame after the first, since it expects lit colours.
bool AllAxesShow(const QImage& shot, const probe::Mat3& orientation, const probe::WindowGeometry& outer) {
  const Vec3 corner = {-50, -50, -50};
  return AxisShows(shot, corner, {50, -50, -50}, probe::kXAxis, orientation, outer, true) &&
         AxisShows(shot, corner, {-50, 50, -50}, probe::kYAxis, orientation, outer, true) &&
         AxisShows(shot, corner, {-50, -50, 50}, probe::kZAxis, orientation, outer, true);
}

std::vector<std::string> boxes;

// Joins the caption and then the text with a bar, the order in which the rows of
// pixelFormatFailure_data spell their expected boxes.
void RecordBox(const char* text, const char* caption) {
  boxes.push_back(std::string(caption) + "|" + text);
}
bool NoContext(const glimbo::view::PixelFormatRequest&) { return false; }
bool FormatRefused(QOpenGLWidget&, const glimbo::view::PixelFormatRequest&) { return false; }

}  // namespace

class GlViewTest : public QObject {
  Q_OBJECT
private slots:
  void init() { boxes.clear(); }
  // Runs even when a QVERIFY has left the test early, so a replaced platform function never
  // reaches the next test.
  void cleanup() { glimbo::view::RestoreDefaultPlatform(); }

  void surfaceHasTheRequestedFormat() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    QVERIFY(host.view->Bound());
    const QSurfaceFormat format = host.view->context()->format();
    // A 5-6-5 format, 16 bits in all, just passes.
    QVERIFY(format.redBufferSize() + format.greenBufferSize() + format.blueBufferSize() >= 16);
    QVERIFY(format.depthBufferSize() >= 16);
    QCOMPARE(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    // A core profile has neither the matrix stack nor the fixed light that the other tests read
    // back.
    QVERIFY(format.profile() != QSurfaceFormat::CoreProfile);
  }

  // The first frame is drawn before the light is on: flat axis colours on
  // the front view. The next one is lit.
  void firstFrameIsUnlitAndLaterFramesLit() {
    ViewHost host;
    host.resize(700, 500);  // before the context exists: no push, no frame
    host.resize(ViewHost::kWidth, ViewHost::kHeight);
    QVERIFY(host.ShowAndWait());
    // GL's own matrix plus one saved orientation: the two resizes before the window was shown
    // added nothing.
    QCOMPARE(host.view->ModelViewStackDepth(), 2);
    const probe::Mat3 start = probe::Identity();
    QImage first = host.Shot();
    // Only x and y are checked, as the z axis points at the viewer here and falls on a single
    // pixel.
    QVERIFY(AxisShows(first, {-50, -50, -50}, {50, -50, -50}, probe::kXAxis, start, host.Outer(),
                      false));
    QVERIFY(AxisShows(first, {-50, -50, -50}, {-50, 50, -50}, probe::kYAxis, start, host.Outer(),
                      false));

    host.view->RedrawCurrentView();
    host.view->Present();
    QImage lit = host.Shot();
    QVERIFY(AxisShows(lit, {-50, -50, -50}, {50, -50, -50}, probe::kXAxis, start, host.Outer(),
                      true));
    const QPoint middle = probe::PixelOf({0, -50, -50}, start, host.Outer());
    // Red is clipped to 255 with or without light, so green and blue tell the two apart: about 70
    // and 66 when lit, 51 and 51 when flat.
    QVERIFY(!AnyAround(lit, middle, 3, [](QColor c) {
      return probe::Near(c, probe::FlatColour(probe::kXAxis));
    }));
    // Nothing lies right of the viewport, which ends 10 + 484 pixels in.
    for (int y = 0; y < ViewHost::kHeight; y += 7)
      for (int x = 10 + host.Outer().outer.width() - 300; x < ViewHost::kWidth; x += 7)
        QVERIFY(probe::IsBlack(lit.pixelColor(x, y)));
  }

  void turnsCarryTheAxesAround() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    for (int i = 0; i < 20; ++i) host.view->TurnOneStep();
    host.view->RedrawCurrentView();
    host.view->Present();
    QVERIFY(AllAxesShow(host.Shot(), probe::AfterSteps(20), host.Outer()));
    // Turns change the top matrix in place; only a save may deepen the stack.
    QCOMPARE(host.view->ModelViewStackDepth(), 2);
  }

  void resetReturnsToTheSavedOrientation() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    // The reference frame has to be a lit one. Against the unlit first frame, the later shots
    // would differ by their light alone, whatever the orientation.
    host.view->RedrawCurrentView();
    host.view->Present();
    const QImage start = host.Shot();
    for (int i = 0; i < 10; ++i) host.view->TurnOneStep();
    host.view->RedrawCurrentView();
    host.view->Present();
    QVERIFY(host.Shot() != start);
    host.view->ResetOrientation();
    // The saved orientation must survive its use, so that another reset still has something to
    // return to.
    QCOMPARE(host.view->ModelViewStackDepth(), 2);
    host.view->RedrawCurrentView();
    host.view->Present();
    QCOMPARE(host.Shot(), start);
  }

  // A resize saves the orientation of its moment; a reset returns there.
  void resizeSavesTheCurrentOrientation() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    for (int i = 0; i < 10; ++i) host.view->TurnOneStep();
    host.resize(820, 600);
    QTRY_COMPARE(host.size(), QSize(820, 600));  // a window manager answers later
    ViewHost::Settle();
    // GL's own matrix, the save from the first sizing and the one from this resize.
    QCOMPARE(host.view->ModelViewStackDepth(), 3);
    // The resize drew and presented the frame in the new viewport.
    QVERIFY(AllAxesShow(host.Shot(), probe::AfterSteps(10), host.Outer()));
    // The view is now 25 steps from the start. The reset must go back to step 10, where the resize
    // saved, and not to the first saved orientation.
    for (int i = 0; i < 15; ++i) host.view->TurnOneStep();
    host.view->ResetOrientation();
    host.view->RedrawCurrentView();
    host.view->Present();
    QVERIFY(AllAxesShow(host.Shot(), probe::AfterSteps(10), host.Outer()));
  }

  // GL's stack holds 32 matrices; later pushes are refused and the last
  // saved orientation stays.
  void stackStopsAtGlLimit() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    host.view->RedrawCurrentView();
    host.view->Present();
    const QImage start = host.Shot();
    // The resizes repeat the present outer size, so the viewport stays the same and the last shot
    // can be compared pixel for pixel.
    const QSize outer = host.Outer().outer;
    // From depth 2 there is room for 30 more saves; the last 10 calls find the stack full.
    for (int i = 0; i < 40; ++i) host.view->FormResize(outer.width(), outer.height());
    QCOMPARE(host.view->ModelViewStackDepth(), 32);
    // Turned only once the stack is full: if the next resize still saved, the reset would return
    // to this orientation and the final shot would differ from the start.
    for (int i = 0; i < 10; ++i) host.view->TurnOneStep();
    host.view->FormResize(outer.width(), outer.height());
    QCOMPARE(host.view->ModelViewStackDepth(), 32);
    host.view->ResetOrientation();
    host.view->RedrawCurrentView();
    host.view->Present();
    QCOMPARE(host.Shot(), start);
  }

  // An outer size below 300 x 50 gives a negative viewport, which GL
  // refuses: the frame is drawn in the previous viewport.
  void refusedViewportKeepsThePreviousOne() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    host.view->RedrawCurrentView();
    host.view->Present();
    const QImage start = host.Shot();
    // Less 300 by 50 this makes a viewport of -50 by -10. The orientation is saved all the same,
    // hence depth 3.
    host.view->FormResize(250, 40);
    QCOMPARE(host.view->ModelViewStackDepth(), 3);
    QCOMPARE(host.Shot(), start);
  }

  void resizeInHistogramViewRedrawsTheBars() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    // Two bins: bars centred at x = -50 and 50, 98 wide.
    for (glimbo::stats::FloatArray* a :
         {&host.store.HistX, &host.store.HistZ, &host.store.TheoryX, &host.store.TheoryZ}) {
      // A value of 0.8 puts the bar's top at 100 * 0.8 - 50 = 30, so the point probed below at y =
      // -30 lies well inside the bar.
      a->Resize(2);
      (*a)[0] = (*a)[1] = 0.8f;
    }
    host.store.DrawCount = 1;
    host.store.HistogramView = true;
    // No redraw is requested after this, so the bars can only come from the resize itself.
    host.resize(800, 560);
    QTRY_COMPARE(host.size(), QSize(800, 560));
    const QImage shot = host.Shot();
    // With an outer size of 802 by 584 and one device pixel per window pixel this is (135, 363).
    // The z of 100 has no effect on the place.
    const QPoint inside = probe::PixelOf({-50, -30, 100}, probe::Identity(), host.Outer());
    QVERIFY(probe::IsLit(shot.pixelColor(inside), probe::kFilledBar));
  }

  void pixelFormatFailure_data() {
    QTest::addColumn<bool>("chooseFails");
    QTest::addColumn<QString>("box");
    QTest::newRow("no format") << true << QString("Ошибка!|Не могу выбрать формат пискеля");
    QTest::newRow("format refused") << false << QString("Ошибка!|Не могу установить формат пикселя");
  }

  // The box is shown once, the window opens with a black view, and every
  // command, closing twice included, does nothing.
  void pixelFormatFailure() {
    QFETCH(bool, chooseFails);
    QFETCH(QString, box);
    // The platform must be changed before the host is built, because the view already reports the
    // failure during construction.
    if (chooseFails)
      glimbo::view::Platform().CanMakeContextFor = NoContext;
    else
      glimbo::view::Platform().SetWidgetFormat = FormatRefused;
    {
      // The block ends the host's life before the last count, so a box shown by closing or
      // destruction would be noticed too.
      ViewHost host(RecordBox);
      QCOMPARE(boxes.size(), size_t{1});
      QCOMPARE(QString::fromStdString(boxes[0]), box);
      QVERIFY(host.ShowAndWait());
      QVERIFY(!host.view->Bound());
      // Gives the view points to draw, so that a black picture means the commands did nothing and
      // not that the store was empty.
      host.store.Samples.Resize(3);
      host.store.DrawCount = 3;
      host.view->RedrawCurrentView();
      host.view->TurnOneStep();
      host.view->ResetOrientation();
      host.view->FormResize(800, 600);
      host.view->Present();
      QCOMPARE(host.view->ModelViewStackDepth(), 0);
      const QImage shot = host.Shot();
      for (int y = 0; y < shot.height(); y += 5)
        for (int x = 0; x < shot.width(); x += 5) QVERIFY(probe::IsBlack(shot.pixelColor(x, y)));
      host.view->FormClose();
      host.view->FormClose();
    }
    QCOMPARE(boxes.size(), size_t{1});
  }

  // After closing, nothing draws: the last frame stays on the screen.
  void closeStopsDrawing() {
    ViewHost host;
    QVERIFY(host.ShowAndWait());
    // This is the unlit first frame. Any later drawing would show lit axes, or the other view set
    // below, and so change the picture.
    const QImage last = host.Shot();
    host.view->FormClose();
    QVERIFY(!host.view->Bound());
    host.store.HistogramView = true;
    host.view->RedrawCurrentView();
    host.view->Present();
    QCOMPARE(host.view->ModelViewStackDepth(), 0);
    QCOMPARE(host.Shot(), last);
    host.view->FormClose();
  }
};

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(GlViewTest)
#include "test_gl_view.moc"
