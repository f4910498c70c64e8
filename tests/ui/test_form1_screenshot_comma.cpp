// The screenshot's vector files under a Russian desktop's locale
// (LC_ALL=ru_RU.UTF-8, decimal comma): valid files that the viewers' own
// tools draw back into the view's frame, while the fields keep the comma.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QPushButton>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "../view/desktop.h"
#include "app/startup.h"
#include "scripted_chooser.h"
#include "tests/support/russian_locale.h"
#include "ui/form1.h"
#include "view/gl_view.h"

using glimbo::ui::TForm1;

namespace {

// The command that draws a vector file back to a PNG at 72 dpi.
QString RenderCommand(const QString& file, const QString& png) {
  if (file.endsWith(".pdf"))
    return QString("pdftoppm -png -r 72 -singlefile '%1' '%2'").arg(file, png.chopped(4));
  if (file.endsWith(".svg")) return QString("rsvg-convert --dpi-x 72 --dpi-y 72 -o '%1' '%2'").arg(png, file);
  return QString("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dEPSCrop -sOutputFile='%1' '%2'")
      .arg(png, file);
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
         std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Pixels of the frame whose 5 x 5 neighbourhood is of one colour (where a
// viewer's smoothing cannot reach), and how many of them the drawn-back
// picture has of another colour.
struct Agreement {
  int inside = 0;
  int differ = 0;
};

Agreement Compare(const QImage& frame, const QImage& drawn) {
  Agreement a;
  for (int y = 2; y + 2 < frame.height(); ++y)
    for (int x = 2; x + 2 < frame.width(); ++x) {
      const QRgb centre = frame.pixel(x, y);
      bool uniform = true;
      for (int dy = -2; dy <= 2 && uniform; ++dy)
        for (int dx = -2; dx <= 2 && uniform; ++dx) uniform = frame.pixel(x + dx, y + dy) == centre;
      if (!uniform) continue;
      ++a.inside;
      if (!Near(centre, drawn.pixel(x, y))) ++a.differ;
    }
  return a;
}

std::filesystem::path gLocales;

}  // namespace

class Form1ScreenshotComma : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (gLocales.empty()) QSKIP("no Russian locale here (localedef and the ru_RU source are needed)");
    QCOMPARE(QString(std::localeconv()->decimal_point), QString(","));
    glimbo::app::PrepareApplication(*qApp);
  }

  void cleanupTestCase() {
    std::error_code ignored;
    if (!gLocales.empty()) std::filesystem::remove_all(gLocales, ignored);
  }

  void init() {
    QVERIFY(folder_.isValid());
    form_ = glimbo::app::CreateWindows();
    chooser_ = std::make_shared<ScriptedChooser>(*form_->Timer1);
    form_->SetSavePictureDialog(chooser_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QVERIFY(desktop::WaitUntilDecorated(*form_));
  }

  void cleanup() {
    glimbo::app::DestroyWindows();
    chooser_.reset();
  }

  void vectorFilesDrawBackToTheView_data() {
    QTest::addColumn<bool>("bars");
    QTest::addColumn<QString>("name");
    for (const char* ending : {".pdf", ".svg", ".eps"}) {
      QTest::newRow(QByteArray("cloud ") + ending) << false << QString("cloud") + ending;
      QTest::newRow(QByteArray("bars ") + ending) << true << QString("bars") + ending;
    }
  }

  void vectorFilesDrawBackToTheView() {
    QFETCH(bool, bars);
    QFETCH(QString, name);
    if (bars) {
      form_->RadioButton2->click();
      form_->Edit11->setText(QStringLiteral("8"));
    }
    // The panel's comma defaults are taken as typed: the locale is the user's.
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
    QCOMPARE(form_->Store().HistogramView, bars);
    const QImage frame = form_->View()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    chooser_->answer = folder_.filePath(name);
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);
    QVERIFY(QFile::exists(folder_.filePath(name)));

    const QString back = folder_.filePath("back.png");
    QFile::remove(back);
    const QString command = RenderCommand(folder_.filePath(name), back) + " 2>'" + folder_.filePath("viewer.txt") + "'";
    QFile said(folder_.filePath("viewer.txt"));
    const int status = std::system(command.toLocal8Bit().constData());
    QVERIFY(said.open(QIODevice::ReadOnly));
    const QByteArray complaints = said.readAll();
    QVERIFY2(status == 0, complaints.constData());
    // poppler reports a broken page on stderr and still draws what it can.
    QVERIFY2(complaints.isEmpty(), complaints.constData());
    const QImage drawn = QImage(back).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), frame.size());
    const Agreement a = Compare(frame, drawn);
    QVERIFY(a.inside > frame.width() * frame.height() / 2);
    QVERIFY2(a.differ < a.inside / 200, qPrintable(QString("%1 of %2 differ").arg(a.differ).arg(a.inside)));

    // The fields and the process go on with the user's comma.
    QCOMPARE(QString(std::localeconv()->decimal_point), QString(","));
    QVERIFY(form_->Edit4->text().contains(','));
  }

private:
  QTemporaryDir folder_;
  TForm1* form_ = nullptr;
  std::shared_ptr<ScriptedChooser> chooser_;
};

int main(int argc, char** argv) {
  // Before the application, which takes the process's locale from the
  // environment as the window program does.
  gLocales = glimbo::testing::CompileRussianLocale(std::filesystem::temp_directory_path() /
                                                   ("glimbo-comma-" + std::to_string(::getpid())));
  if (!gLocales.empty()) {
    qputenv("LOCPATH", gLocales.c_str());
    qputenv("LC_ALL", "ru_RU.UTF-8");
  }
  QApplication application(argc, argv);
  Form1ScreenshotComma test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_form1_screenshot_comma.moc"
