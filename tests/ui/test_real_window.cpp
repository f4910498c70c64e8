// The real main window on the desktop it runs on, at whatever scale the
// screen has (the suite runs it at scale 1 and again with
// QT_SCALE_FACTOR=2): the start-up's viewport and saved orientation, a
// frame of the view, and the screenshot's size.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "decorated_window.h"
#include "scripted_chooser.h"
#include "ui/bevel_panel.h"

using glimbo::ui::TForm1;

namespace {

int Device(int windowPixels, double ratio) { return int(std::lround(windowPixels * ratio)); }

}  // namespace

class RealWindow : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { decorated::PrepareApplication(); }

  void init() {
    QVERIFY(decorated::ShowMainWindow(form_));
    // The focused field shows its caret only once the window is active,
    // which a Wayland compositor makes it some time after it shows.
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QTRY_VERIFY(form_->Edit1->hasFocus());
    QTest::qWait(30);
  }

  void cleanup() { glimbo::app::DestroyWindows(); }

  // The viewport comes from the outer size the window really has, in the
  // frame buffer's device pixels; the stack holds the starting orientation
  // twice, and a reset returns to it.
  void startUpViewportAndSavedOrientation() {
    glimbo::view::GlView* view = form_->View();
    const QSize outer = form_->frameGeometry().size();
    const double ratio = view->devicePixelRatioF();
    const glimbo::view::Viewport expected{Device(10, ratio), Device(10, ratio),
                                          Device(outer.width() - 300, ratio),
                                          Device(outer.height() - 50, ratio)};
    QCOMPARE(view->CurrentViewport(), expected);
    QCOMPARE(view->ModelViewStackDepth(), 2);

    view->RedrawCurrentView();
    view->Present();
    const QImage start = Shot();
    for (int i = 0; i < 5; ++i) view->TurnOneStep();
    form_->Button1->click();
    QCOMPARE(Shot(), start);
    QCOMPARE(view->ModelViewStackDepth(), 2);
  }

  // The cloud fills the projected cube of the whole view at any scale: its
  // points reach all four quarters of the cube.
  void frameFillsTheViewAtAnyScale() {
    form_->BitBtn2->click();
    const QImage shot = Shot();
    const double ratio = form_->devicePixelRatioF();
    QCOMPARE(shot.size(), QSize(Device(form_->width(), ratio), Device(form_->height(), ratio)));
    const probe::WindowGeometry geometry = decorated::Geometry(*form_);
    const QRect cube(probe::PixelOf({-50, 50, 0}, probe::Identity(), geometry),
                     probe::PixelOf({50, -50, 0}, probe::Identity(), geometry));
    int quarters[2][2] = {};
    int outside = 0;
    probe::ForEachLit(shot, shot.rect(), probe::kPoint, [&](QPoint p) {
      if (OverAPanel(p / ratio)) return;
      if (!cube.contains(p)) {
        ++outside;
        return;
      }
      ++quarters[p.x() > cube.center().x()][p.y() > cube.center().y()];
    });
    for (const auto& column : quarters)
      for (int count : column) QVERIFY2(count > 50, qPrintable(QString::number(count)));
    QCOMPARE(outside, 0);
  }

  // The picture is the outer size in device pixels, with the client area
  // as the screen shows it in its top-left corner.
  void screenshotHoldsWhatTheScreenShows() {
    QTemporaryDir folder;
    auto chooser = std::make_shared<ScriptedChooser>(*form_->Timer1);
    chooser->answer = folder.filePath("shot.bmp");
    form_->SetSavePictureDialog(chooser);
    form_->BitBtn2->click();
    const QImage shown = Shot();
    form_->SpeedButton2->click();

    const QImage saved = QImage(folder.filePath("shot.bmp"), "BMP").convertToFormat(QImage::Format_RGB32);
    const double ratio = form_->devicePixelRatioF();
    const QSize outer = form_->frameGeometry().size();
    QCOMPARE(saved.size(), QSize(Device(outer.width(), ratio), Device(outer.height(), ratio)));
    QCOMPARE(saved.copy(QRect(QPoint(0, 0), shown.size())), shown);
  }

private:
  QImage Shot() { return decorated::Shot(*form_); }

  bool OverAPanel(QPoint windowPixel) const {
    for (const glimbo::ui::BevelPanel* panel : {form_->Panel1, form_->Panel2, form_->Panel3})
      if (panel->geometry().adjusted(-1, -1, 1, 1).contains(windowPixel)) return true;
    return false;
  }

  TForm1* form_ = nullptr;
};

QTEST_MAIN(RealWindow)
#include "test_real_window.moc"
