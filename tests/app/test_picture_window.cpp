// glimbo-cli's picture against the real window: after the same commands the
// picture equals, pixel for pixel, the frame buffer of the window's view
// (the panels lie over the view as widgets and are not part of it). Runs on
// an X server of its own without a window manager, where the window's outer
// size is its client size, as the picture assumes; glimbo-cli runs without
// a display.
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/startup.h"
#include "stats/distributions/distributions.h"
#include "stats/panel_fields.h"
#include "ui/form1.h"
#include "view/gl_view.h"

using glimbo::stats::List;
using glimbo::ui::TForm1;

namespace {

// The first differing pixel and how many differ, for the failure message.
QString Difference(const QImage& window, const QImage& picture) {
  int count = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x)
      if (window.pixel(x, y) != picture.pixel(x, y) && count++ == 0) first = QPoint(x, y);
  return QStringLiteral("%1 pixels differ, first at (%2, %3): window %4, picture %5")
      .arg(count)
      .arg(first.x())
      .arg(first.y())
      .arg(window.pixel(first), 8, 16)
      .arg(picture.pixel(first), 8, 16);
}

int LitPixels(const QImage& frame) {
  int lit = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) lit += qGray(frame.pixel(x, y)) > 20;
  return lit;
}

}  // namespace

class PictureWindowTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { glimbo::app::PrepareApplication(*qApp); }

  void pictureEqualsTheViewFrame_data() {
    QTest::addColumn<bool>("histogram");
    QTest::addColumn<int>("law");  // of X and Z
    QTest::addColumn<int>("turns");
    QTest::addColumn<QString>("file");
    using glimbo::stats::kNoItemIndex;
    using glimbo::stats::kRayleighIndex;
    QTest::newRow("defaults") << false << kNoItemIndex << 0 << "defaults.bmp";
    QTest::newRow("Rayleigh bar chart, 30 bins") << true << kRayleighIndex << 0 << "bars.png";
    QTest::newRow("turned cloud") << false << kNoItemIndex << 45 << "cloud.png";
    QTest::newRow("turned Rayleigh bar chart") << true << kRayleighIndex << 45 << "bars.bmp";
  }

  void pictureEqualsTheViewFrame() {
    QFETCH(bool, histogram);
    QFETCH(int, law);
    QFETCH(int, turns);
    QFETCH(QString, file);

    TForm1* form = glimbo::app::CreateWindows();
    form->SetDecimalSeparator(",");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::qWait(30);
    QVERIFY(form->View()->Bound());
    // No window manager: no frame around the window.
    QCOMPARE(form->frameGeometry().size(), form->size());

    form->ListBox(List::ComboBox1)->setCurrentIndex(law);
    form->ListBox(List::ComboBox3)->setCurrentIndex(law);
    (histogram ? form->RadioButton2 : form->RadioButton1)->click();
    // Each tick draws, then turns: after the ticks the recalculation draws
    // the new data turned by all of them.
    for (int k = 0; k < turns; ++k) form->Timer1Timer();
    form->BitBtn2->click();
    const QImage window = form->View()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    glimbo::app::DestroyWindows();

    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QStringList args{histogram ? "histogram" : "scatter", "--decimal-separator", ",",
                     "--bins", "30", "--picture", path, "--turns", QString::number(turns)};
    const QString lawName = law == glimbo::stats::kRayleighIndex ? "rayleigh" : "none";
    args << "--x" << lawName << "--z" << lawName;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    cli.setProcessEnvironment(environment);
    cli.start(GLIMBO_CLI_PATH, args);
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), window.size());
    // Mesa's llvmpipe draws both, into frame buffers of the same formats
    // (RGB8 colour, 24-bit depth with 8-bit stencil): no pixel may differ.
    // The depth format matters: with a 16-bit depth buffer some hundred
    // pixels of the turned bar chart differ, where wire bars and the filled
    // bars inside them lie at nearly the same depth.
    if (picture != window) QFAIL(qPrintable(Difference(window, picture)));
    QVERIFY2(LitPixels(window) > 1000, "the view drew nothing to compare");
  }
};

QTEST_MAIN(PictureWindowTest)
#include "test_picture_window.moc"
