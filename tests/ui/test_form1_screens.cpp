// The main window where the system lacks what the view needs: without
// OpenGL it opens without a view and says why; on a screen with 16 bits per
// pixel the view draws. The suite runs the cases in the systems they need
// (screens_tests.cmake).
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "../view/desktop.h"
#include "../view/scene_probe.h"
#include "app/startup.h"
#include "glx_direct.h"
#include "message_box_answer.h"
#include "ui/bevel_panel.h"
#include "ui/form1.h"
#include "view/gl_view.h"

using glimbo::ui::TForm1;

namespace {

// The window's client area as the X server shows it, not as Qt would paint
// it again: a view that draws into a frame the screen cannot show is black
// here.
QImage OnScreen(const TForm1& form) {
  QTest::qWait(50);
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(form.winId()).toImage();
  shot.setDevicePixelRatio(1);
  return shot.convertToFormat(QImage::Format_RGB32);
}

// Pixels of the viewport that are not black.
int LitPixels(const QImage& shot, const probe::WindowGeometry& geometry) {
  const QPoint lowLeft = probe::PixelOf({-100, -100, 0}, probe::Identity(), geometry);
  const QPoint upRight = probe::PixelOf({100, 100, 0}, probe::Identity(), geometry);
  int lit = 0;
  for (int y = upRight.y() + 1; y < lowLeft.y(); ++y)
    for (int x = lowLeft.x() + 1; x < upRight.x(); ++x) lit += !probe::IsBlack(shot.pixelColor(x, y));
  return lit;
}

}  // namespace

class Form1Screens : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { glimbo::app::PrepareApplication(*qApp); }
  void cleanup() { glimbo::app::DestroyWindows(); }

  // The suite runs this with the OpenGL driver taken away in one of several
  // ways, and GLIMBO_TEST_NO_GL set to say so: "qt" where Qt is told to use
  // no GL, "driver" where the driver is taken away below Qt.
  void opensWithoutViewWithoutOpenGl() {
    const QByteArray way = qgetenv("GLIMBO_TEST_NO_GL");
    if (way.isEmpty()) QSKIP("needs a system without OpenGL");
    if (way == "driver" && GlxStillRendersDirectly())
      QSKIP("this way of taking the OpenGL driver away leaves it working on this system");
    MessageBoxSeen seen;
    AnswerNextMessageBox(seen);
    TForm1* form = glimbo::app::CreateWindows();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Ошибка!"));
    QCOMPARE(seen.text, QStringLiteral("Не могу выбрать формат пискеля"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(form->View(), nullptr);

    form->SetDecimalSeparator(",");  // as the panel's defaults are written
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(desktop::WaitUntilDecorated(*form));
    // The panel and the commands work; the area of the view stays black.
    form->BitBtn2->click();
    QVERIFY(!form->Edit4->text().isEmpty());
    form->BitBtn1->click();
    QTest::qWait(200);
    form->Button1->click();
    const QImage shot = OnScreen(*form);
    const QPoint inView = probe::PixelOf({0, 0, 0}, probe::Identity(),
                                         {form->size(), form->height(), 1});
    QVERIFY(probe::IsBlack(shot.pixelColor(inView)));
    QVERIFY(!probe::IsBlack(shot.pixelColor(form->Panel1->geometry().center())));
    form->close();
    QVERIFY(!form->isVisible());
  }

  // On any screen the suite gives it, 24 or 16 bits per pixel: the axes
  // show at start, and the points after "Пересчитать".
  void viewDrawsOnTheScreen() {
    if (!qEnvironmentVariableIsEmpty("GLIMBO_TEST_NO_GL")) QSKIP("needs OpenGL");
    TForm1* form = glimbo::app::CreateWindows();
    form->SetDecimalSeparator(",");  // as the panel's defaults are written
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(desktop::WaitUntilDecorated(*form));
    QVERIFY(form->View() != nullptr);
    QTRY_COMPARE(form->View()->ViewedOuterSize(), form->frameGeometry().size());
    const probe::WindowGeometry geometry{form->frameGeometry().size(), form->height(), 1};

    const QImage start = OnScreen(*form);
    const QPoint xAxis = probe::PixelOf({0, -50, -50}, probe::Identity(), geometry);
    QVERIFY2(probe::AnyAround(start, xAxis, 2, [](QColor c) { return !probe::IsBlack(c); }),
             qPrintable(QStringLiteral("the screen has %1 bits per pixel")
                            .arg(QGuiApplication::primaryScreen()->depth())));
    form->BitBtn2->click();
    QVERIFY(LitPixels(OnScreen(*form), geometry) > LitPixels(start, geometry) + 100);
  }
};

QTEST_MAIN(Form1Screens)
#include "test_form1_screens.moc"
