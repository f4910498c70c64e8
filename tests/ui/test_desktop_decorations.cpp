// The program's windows as a window manager sees them: the decoration each one
// declares, the about window brought back from the task bar, and message
// boxes wide enough for their captions. Meant for a desktop with a window
// manager (openbox); the declarations are read from the X server.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "../view/desktop.h"
#include "app/startup.h"
#include "ui/about_box.h"
#include "ui/error_box.h"
#include "ui/form1.h"
#include "view/gl_view.h"

using glimbo::ui::AboutBox;
using glimbo::ui::TForm1;

namespace {

// Functions move and close; decorations border and title: no resize, no
// resize handles, no window menu, no minimise or maximise box.
const QString kCloseBoxOnly = QStringLiteral("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0xa, 0x0, 0x0");

struct DecorationSeen {
  QString hints;
  QString allowedActions;
  int width = 0;
  int titleHeight = 0;
  QString caption;
};

DecorationSeen SeeDecoration(QWidget& window) {
  desktop::WaitUntilDecorated(window);
  DecorationSeen seen;
  seen.hints = desktop::WindowProperty(window, "_MOTIF_WM_HINTS");
  seen.allowedActions = desktop::WindowProperty(window, "_NET_WM_ALLOWED_ACTIONS");
  seen.width = window.width();
  seen.titleHeight = window.geometry().top() - window.frameGeometry().top();
  seen.caption = window.windowTitle();
  return seen;
}

// Sees the next modal message box's decoration, then answers it with OK.
void SeeNextMessageBox(DecorationSeen& seen) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll->stop();
    seen = SeeDecoration(*box);
    box->button(QMessageBox::Ok)->click();
    poll->deleteLater();
  });
  poll->start();
}

// The width a title bar needs for the whole caption in the desktop's title
// font (openbox's is a bold 8-point sans), beside the icon and the boxes
// the window manager draws, each as wide as the title bar is high.
int CaptionNeeds(const DecorationSeen& seen) {
  QFont title(QStringLiteral("Sans"), 8, QFont::Bold);
  return QFontMetrics(title).horizontalAdvance(seen.caption) + 5 * seen.titleHeight;
}

}  // namespace

class DesktopDecorations : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { glimbo::app::PrepareApplication(*qApp); }

  void init() {
    form_ = glimbo::app::CreateWindows();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
  }

  void cleanup() { glimbo::app::DestroyWindows(); }

  void mainWindowOffersOnlyClosing() {
    const DecorationSeen seen = SeeDecoration(*form_);
    QCOMPARE(seen.hints, kCloseBoxOnly);
    QCOMPARE(form_->size(), QSize(782, 555));
    if (!desktop::WindowManagerRunning()) return;
    QVERIFY(seen.allowedActions.contains("_NET_WM_ACTION_CLOSE"));
    QVERIFY(!seen.allowedActions.contains("_NET_WM_ACTION_RESIZE"));
    QVERIFY(!seen.allowedActions.contains("_NET_WM_ACTION_MAXIMIZE"));
  }

  void aboutWindowOffersOnlyClosing() {
    AboutBox->ShowAbout();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    const DecorationSeen seen = SeeDecoration(*AboutBox);
    QCOMPARE(seen.hints, kCloseBoxOnly);
    QCOMPARE(AboutBox->size(), QSize(418, 289));
    if (!desktop::WindowManagerRunning()) return;
    QVERIFY(!seen.allowedActions.contains("_NET_WM_ACTION_RESIZE"));
    QVERIFY(!seen.allowedActions.contains("_NET_WM_ACTION_MAXIMIZE"));
  }

  void errorBoxOffersOnlyClosingAndShowsItsCaption() {
    DecorationSeen seen;
    SeeNextMessageBox(seen);
    glimbo::ui::RunHandler([] { throw std::runtime_error("Range check error"); });
    QCOMPARE(seen.caption, QStringLiteral("OpenGL Glimbo"));
    QCOMPARE(seen.hints, kCloseBoxOnly);
    if (!desktop::WindowManagerRunning()) return;
    QVERIFY2(seen.width >= CaptionNeeds(seen),
             qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(CaptionNeeds(seen))));
  }

  void pixelFormatBoxOffersOnlyClosingAndShowsItsCaption() {
    DecorationSeen seen;
    SeeNextMessageBox(seen);
    glimbo::ui::ShowPlainBox("Не могу выбрать формат пискеля", "Ошибка!");
    QCOMPARE(seen.caption, QStringLiteral("Ошибка!"));
    QCOMPARE(seen.hints, kCloseBoxOnly);
    if (!desktop::WindowManagerRunning()) return;
    QVERIFY2(seen.width >= CaptionNeeds(seen),
             qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(CaptionNeeds(seen))));
  }

  // Minimised from its decoration, the about window comes back where it was when
  // its button is pressed again.
  void aboutButtonRestoresTheMinimisedWindow() {
    form_->SpeedButton1->click();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    QVERIFY(desktop::WaitUntilDecorated(*AboutBox));
    const QPoint place = AboutBox->pos();
    AboutBox->showMinimized();
    QTRY_VERIFY(AboutBox->isMinimized());
    if (desktop::WindowManagerRunning())
      QTRY_VERIFY(desktop::WindowProperty(*AboutBox, "WM_STATE").contains("Iconic"));

    form_->SpeedButton1->click();
    QTRY_VERIFY(!AboutBox->isMinimized());
    QVERIFY(AboutBox->isVisible());
    if (desktop::WindowManagerRunning())
      QTRY_VERIFY(desktop::WindowProperty(*AboutBox, "WM_STATE").contains("Normal"));
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    QCOMPARE(AboutBox->pos(), place);
  }

  // The scene is laid out for the outer size an X window manager reports,
  // its decoration included; on Wayland for the client area alone, whether the
  // compositor draws the decoration or Qt draws its own title bar.
  void sceneIsLaidOutForTheDecorationTheDesktopReports() {
    QVERIFY(desktop::WaitUntilDecorated(*form_));
    glimbo::view::GlView* view = form_->View();
    const double ratio = view->devicePixelRatioF();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      QTRY_COMPARE(view->ViewedOuterSize(), form_->frameGeometry().size());
      return;
    }
    QTest::qWait(100);  // a decoration drawn by Qt arrives with the first configure
    QCOMPARE(view->ViewedOuterSize(), QSize(782, 555));
    QCOMPARE(view->CurrentViewport(),
             (glimbo::view::Viewport{int(10 * ratio), int(10 * ratio), int(482 * ratio), int(505 * ratio)}));
  }

  // A Wayland compositor hides a window without telling it, as sway does
  // with its scratchpad and KWin when it minimises: the about button brings
  // the window back all the same.
  void aboutButtonBringsBackWhatTheCompositorHid() {
    if (!desktop::OnSway()) QSKIP("needs a sway desktop (scripts/with-sway.sh)");
    const QString title = QStringLiteral("О программе");
    form_->SpeedButton1->click();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    QTRY_VERIFY(desktop::SwayShows(title));
    desktop::Sway({QStringLiteral("[title=\"%1\"] move scratchpad").arg(title)});
    QTRY_VERIFY(!desktop::SwayShows(title));
    QVERIFY(AboutBox->isVisible());  // as far as the window knows

    form_->SpeedButton1->click();
    QTRY_VERIFY(desktop::SwayShows(title));
    QVERIFY(AboutBox->isVisible());
  }

private:
  TForm1* form_ = nullptr;
};

QTEST_MAIN(DesktopDecorations)
#include "test_desktop_decorations.moc"
