// "Пересчитать", "Вращать", "Сброс" and the rotation tick through the real
// main window, read back from the pixels of its view.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "decorated_window.h"
#include "message_box_answer.h"
#include "ui/bevel_panel.h"
#include "view/surface_platform.h"

using glimbo::stats::Field;
using glimbo::stats::List;
using glimbo::stats::Option;
using glimbo::ui::TForm1;

namespace {

// A slow tick: it takes a while, as drawing many points does. The first
// tick after a click is asked for clicks at the point through the X server,
// so that the click waits in the queue while the tick runs.
struct SlowTicks {
  static inline std::optional<QPoint> clickWhileDrawing;

  static void Tick() {
    if (clickWhileDrawing) {
      const QPoint at = *clickWhileDrawing;
      clickWhileDrawing.reset();
      QProcess::execute(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(at.x()),
                         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    QThread::msleep(200);
  }
};

// The override cursor at each step of drawing a frame: the view makes its
// context current for every step.
struct FrameCursors {
  static inline bool (*realMakeCurrent)(QOpenGLWidget&) = nullptr;
  static inline int steps = 0;
  static inline int stepsWithoutWait = 0;

  static bool MakeCurrent(QOpenGLWidget& widget) {
    ++steps;
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor == nullptr || cursor->shape() != Qt::WaitCursor) ++stepsWithoutWait;
    return realMakeCurrent(widget);
  }
  static void Watch() {
    Forget();
    realMakeCurrent = glimbo::view::Platform().MakeWidgetCurrent;
    glimbo::view::Platform().MakeWidgetCurrent = MakeCurrent;
  }
  static void Forget() { steps = stepsWithoutWait = 0; }
};

// Lit pixels of a base colour inside and outside the area, counting only
// the view's free part, not the panels over it.
struct PixelCount {
  int inside = 0;
  int outside = 0;
};

PixelCount CountLit(const TForm1& form, const QImage& shot, const QRect& area,
                    const probe::Vec3& base) {
  const QSize outer = decorated::Geometry(form).outer;
  const QRect viewport(10, form.height() - (outer.height() - 50) - 10, outer.width() - 300,
                       outer.height() - 50);
  PixelCount count;
  probe::ForEachLit(shot, viewport, base, [&](QPoint p) {
    if (form.Panel1->geometry().contains(p) || form.Panel2->geometry().contains(p) ||
        form.Panel3->geometry().contains(p))
      return;
    ++(area.contains(p) ? count.inside : count.outside);
  });
  return count;
}

QRect ProjectedCube(const TForm1& form) {
  return QRect(probe::PixelOf({-50, 50, 0}, probe::Identity(), decorated::Geometry(form)),
               probe::PixelOf({50, -50, 0}, probe::Identity(), decorated::Geometry(form)));
}

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { decorated::PrepareApplication(); }

  void init() {
    QVERIFY(decorated::ShowMainWindow(form_));
    QVERIFY(form_->View()->Bound());
  }

  void cleanup() {
    glimbo::view::RestoreDefaultPlatform();
    glimbo::app::DestroyWindows();
  }

  void recalculateShowsTheCloudInsideTheCube() {
    form_->BitBtn2->click();
    QVERIFY(!form_->Store().HistogramView);
    const PixelCount points = CountLit(*form_, Shot(), ProjectedCube(*form_), probe::kPoint);
    QVERIFY2(points.inside > 500, qPrintable(QString::number(points.inside)));
    QCOMPARE(points.outside, 0);
  }

  void recalculateInHistogramModeShowsTheBars() {
    form_->RadioButton2->click();
    form_->BitBtn2->click();
    QVERIFY(form_->Store().HistogramView);
    QCOMPARE(form_->Store().DrawCount, 29u);
    const QImage shot = Shot();
    // Bars stand on the floor, -74 to 74 across: over the cube's floor row.
    const QRect chart(probe::PixelOf({-75, 100, 0}, probe::Identity(), decorated::Geometry(*form_)),
                      probe::PixelOf({75, -50, 0}, probe::Identity(), decorated::Geometry(*form_)));
    const PixelCount filled = CountLit(*form_, shot, chart, probe::kFilledBar);
    QVERIFY2(filled.inside > 1000, qPrintable(QString::number(filled.inside)));
    QCOMPARE(filled.outside, 0);
    QVERIFY(CountLit(*form_, shot, chart, probe::kWireBar).inside > 100);
    QCOMPARE(CountLit(*form_, shot, shot.rect(), probe::kPoint).inside, 0);
  }

  // Checking the other option alone changes nothing on the screen: ticks
  // and resets keep drawing the point cloud.
  void switchingTheOptionAloneKeepsTheView() {
    form_->BitBtn2->click();
    form_->RadioButton2->click();
    form_->Button1->click();
    QVERIFY(CountLit(*form_, Shot(), ProjectedCube(*form_), probe::kPoint).inside > 500);
    form_->Timer1Timer();
    const QImage ticked = Shot();
    QVERIFY(CountLit(*form_, ticked, ProjectedCube(*form_), probe::kPoint).inside > 500);
    QCOMPARE(CountLit(*form_, ticked, ticked.rect(), probe::kWireBar).inside, 0);
  }

  // A tick presents the orientation the previous tick left, then turns;
  // a reset returns to the starting orientation.
  void tickDrawsThenTurnsAndResetReturns() {
    form_->BitBtn2->click();
    const QImage start = Shot();
    form_->Timer1Timer();
    QCOMPARE(Shot(), start);
    form_->Timer1Timer();
    QVERIFY(Shot() != start);
    form_->Button1->click();
    QCOMPARE(Shot(), start);
    QCOMPARE(form_->View()->ModelViewStackDepth(), 2);
  }

  void rotationRunsUntilSwitchedOff() {
    form_->BitBtn2->click();
    const QImage start = Shot();
    form_->BitBtn1->click();
    QVERIFY(form_->Timer1->isActive());
    QTest::qWait(300);
    const QImage turning = Shot();
    QVERIFY(turning != start);
    form_->BitBtn1->click();
    QVERIFY(!form_->Timer1->isActive());
    const QImage stopped = Shot();
    QTest::qWait(200);
    QCOMPARE(Shot(), stopped);
    QCOMPARE(form_->BitBtn1->text(), QStringLiteral("Вращать"));
  }

  // A failed recalculation draws nothing, leaves the rotation off and the
  // cursor as it was.
  void failedRecalculationLeavesTheRotationOff() {
    form_->BitBtn2->click();
    form_->BitBtn1->click();
    QVERIFY(form_->Timer1->isActive());
    form_->FieldEdit(Field::Edit2)->setText(QStringLiteral("abc"));
    form_->RadioButton2->click();
    MessageBoxSeen seen;
    AnswerNextMessageBox(seen);
    form_->BitBtn2->click();
    QVERIFY(seen.shown);
    QVERIFY(!form_->Timer1->isActive());
    QVERIFY(form_->Store().HistogramView);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // The next redraw shows the bar chart of a store that holds no bins:
    // the axes alone, read from no array.
    form_->Button1->click();
    const QImage shot = Shot();
    QCOMPARE(CountLit(*form_, shot, shot.rect(), probe::kPoint).inside, 0);
    QCOMPARE(CountLit(*form_, shot, shot.rect(), probe::kWireBar).inside, 0);
  }

  // The wait cursor shows while the computation writes its results, and
  // goes when it ends.
  void recalculationShowsTheBusyCursor() {
    std::optional<Qt::CursorShape> during;
    connect(form_->FieldEdit(Field::Edit4), &QLineEdit::textChanged, this, [&during] {
      if (QApplication::overrideCursor() != nullptr && !during)
        during = QApplication::overrideCursor()->shape();
    });
    form_->BitBtn2->click();
    QVERIFY(during.has_value());
    QCOMPARE(*during, Qt::WaitCursor);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // Every frame the window asks of the view is drawn and presented under
  // the wait cursor, which goes when the frame is done.
  void everyFrameShowsTheBusyCursor() {
    TForm1& form = *form_;
    const std::pair<const char*, std::function<void()>> frames[] = {
        {"recalculation", [&form] { form.BitBtn2->click(); }},
        {"rotation ticks",
         [&form] {
           form.BitBtn1->click();
           QTRY_VERIFY(FrameCursors::steps > 0);  // a tick has drawn
           form.BitBtn1->click();
         }},
        {"reset", [&form] { form.Button1->click(); }},
        // The window is of fixed size; a larger one redraws the view all
        // the same.
        {"resize", [&form] { form.setFixedSize(form.width() + 40, form.height()); }},
        // The view last drew for another outer size: the window's next move
        // has it follow the decoration.
        {"decoration",
         [&form] {
           const QSize outer = form.View()->ViewedOuterSize();
           form.View()->FormResize(outer.width() - 1, outer.height() - 1);
           FrameCursors::Forget();
           QMoveEvent move(form.pos(), form.pos());
           QApplication::sendEvent(&form, &move);
         }},
        // A frame in parts draws on after the reset's handler has returned.
        {"frame in parts",
         [&form] {
           form.Edit3->setText(QStringLiteral("20000"));
           form.BitBtn2->click();
           form.View()->SetPointsPerPart(1000);
           FrameCursors::Forget();
           form.Button1->click();
           // Whether it ended is checked below: the cursor is given back.
           (void)QTest::qWaitFor([&form] { return !form.View()->FramePending(); }, 60000);
         }},
    };
    FrameCursors::Watch();
    for (const auto& [name, draw] : frames) {
      FrameCursors::Forget();
      draw();
      QTRY_VERIFY2(FrameCursors::steps > 0, name);
      QVERIFY2(FrameCursors::stepsWithoutWait == 0, name);
      QVERIFY2(QApplication::overrideCursor() == nullptr, name);
    }
  }

  // A tick that comes while the frame of the tick before is still being
  // drawn is skipped, turn and all, not kept for later: once the frame is
  // whole, the next tick draws the orientation that one turn left.
  void tickDuringAFrameInPartsIsSkipped() {
    form_->Edit3->setText(QStringLiteral("20000"));
    form_->BitBtn2->click();
    glimbo::view::GlView& view = *form_->View();
    // The reference: two ticks, each frame drawn at once.
    form_->Timer1Timer();
    form_->Timer1Timer();
    const QImage twoTicks = Shot();
    form_->Button1->click();

    QSignalSpy frames(&view, &glimbo::view::GlView::DrawingInParts);
    view.SetPointsPerPart(1000);
    view.HoldParts(true);
    form_->Timer1Timer();
    QVERIFY(view.FramePending());
    for (int skipped = 0; skipped < 3; ++skipped) form_->Timer1Timer();
    view.HoldParts(false);
    QTRY_VERIFY(!view.FramePending());
    QTest::qWait(100);
    QCOMPARE(frames.count(), 2);  // one frame begun and ended
    form_->Timer1Timer();
    QTRY_VERIFY(!view.FramePending());
    QCOMPARE(frames.count(), 4);
    QCOMPARE(Shot(), twoTicks);
  }

  // Closing the window while a frame is drawn in parts ends the frame and
  // its wait cursor.
  void closingDuringAFrameInParts() {
    form_->Edit3->setText(QStringLiteral("20000"));
    form_->BitBtn2->click();
    form_->View()->SetPointsPerPart(1000);
    form_->View()->HoldParts(true);
    form_->Button1->click();
    QVERIFY(form_->View()->FramePending());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    form_->close();
    QVERIFY(!form_->View()->FramePending());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    form_->View()->HoldParts(false);
    QTest::qWait(50);
    QVERIFY(!form_->View()->FramePending());
  }

  // Input that arrives while a rotation frame is drawn is handled before the
  // next tick, however slow the frames; the rotation goes on.
  void clickDuringASlowTickComesBeforeTheNextTick() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("needs xdotool");
    form_->BitBtn2->click();
    QStringList log;
    // After the window's own handler, within the same tick.
    connect(form_->Timer1, &QTimer::timeout, this, [&log] {
      log << "tick";
      SlowTicks::Tick();
    });
    connect(form_->Button1, &QPushButton::clicked, this, [&log] { log << "click"; });
    form_->BitBtn1->click();
    const QPoint reset = form_->Button1->mapToGlobal(form_->Button1->rect().center());
    for (int round = 0; round < 4; ++round) {
      QTRY_VERIFY(log.size() > 0 && log.last() == "tick");
      const qsizetype clickedIn = log.size();
      SlowTicks::clickWhileDrawing = reset;  // during the next tick
      QTRY_VERIFY_WITH_TIMEOUT(log.size() >= clickedIn + 3, 10000);
      QCOMPARE(log.mid(clickedIn, 3), (QStringList{"tick", "click", "tick"}));
    }
    QVERIFY(form_->Timer1->isActive());
    form_->BitBtn1->click();
  }

private:
  QImage Shot() { return decorated::Shot(*form_); }

  TForm1* form_ = nullptr;
};

QTEST_MAIN(CommandsTest)
#include "test_commands.moc"
