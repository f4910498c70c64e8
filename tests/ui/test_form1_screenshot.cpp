// The screenshot button of the real main window, with a scripted chooser in
// place of its save dialog: the turning view's frame at the click saved
// whole, the rotation held and given back, and a failed save in the error box.
#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../view/desktop.h"
#include "app/startup.h"
#include "export/picture_type.h"
#include "message_box_answer.h"
#include "scripted_chooser.h"
#include "ui/form1.h"
#include "view/gl_view.h"

using glimbo::ui::TForm1;

namespace {

int CountColours(const QImage& image, const QRect& area) {
  QSet<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) colours.insert(image.pixel(x, y));
  return colours.size();
}

}  // namespace

class Form1Screenshot : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { glimbo::app::PrepareApplication(*qApp); }

  void init() {
    QVERIFY(folder_.isValid());
    form_ = glimbo::app::CreateWindows();
    form_->SetDecimalSeparator(",");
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

  void turningViewIsSavedAsShownAtTheClick() {
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);  // the point cloud
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);  // turning
    QTest::qWait(200);
    QImage shownWhileAsked;
    chooser_->whenAsked = [&] { shownWhileAsked = form_->grab().toImage(); };
    chooser_->answer = folder_.filePath("turning");

    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);

    QCOMPARE(chooser_->Offered(), std::vector<QString>{"ScrShot.bmp"});
    QCOMPARE(chooser_->TimerActiveWhenAsked(), std::vector<bool>{false});
    QVERIFY(form_->Timer1->isActive());
    QCOMPARE(form_->PictureFileName(), folder_.filePath("turning.bmp"));

    const QImage saved = QImage(folder_.filePath("turning.bmp"), "BMP")
                             .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), form_->frameGeometry().size());
    QCOMPARE(saved.copy(form_->rect()),
             shownWhileAsked.convertToFormat(QImage::Format_RGB32));
    // The view's frame is in it, not a black area: the cloud's colours show
    // left of the control panel.
    QVERIFY(CountColours(saved, QRect(0, 150, 400, 300)) > 3);
  }

  // A name ending in ".pdf" gets the view's frame as a PDF, which poppler
  // draws back into the view's picture; the view shows its frame again.
  // A frame still being drawn in parts at the click is finished first: the
  // picture holds the frame last asked for, whole, as the window then shows.
  void frameInPartsIsFinishedForThePicture() {
    form_->Edit3->setText(QStringLiteral("20000"));
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
    const QImage start = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    form_->Timer1Timer();  // the frame as it is, then the turn
    form_->View()->SetPointsPerPart(1000);
    form_->View()->HoldParts(true);
    form_->Timer1Timer();  // the turned frame, held after its first part
    QVERIFY(form_->View()->FramePending());
    QImage shownWhileAsked;
    chooser_->whenAsked = [&] {
      shownWhileAsked = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    chooser_->answer = folder_.filePath("parts");

    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);

    QVERIFY(!form_->View()->FramePending());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    const QImage saved = QImage(folder_.filePath("parts.bmp"), "BMP").convertToFormat(QImage::Format_RGB32);
    QVERIFY(saved.copy(form_->rect()) != start);
    QCOMPARE(saved.copy(form_->rect()), shownWhileAsked);
    QTest::qWait(30);
    QCOMPARE(form_->grab().toImage().convertToFormat(QImage::Format_RGB32), shownWhileAsked);
  }

  void pdfNameGetsTheViewAsVectors() {
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);  // the point cloud
    const QImage before = form_->View()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    chooser_->answer = folder_.filePath("view.pdf");
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);

    QFile pdf(folder_.filePath("view.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    const QString back = folder_.filePath("back");
    const QString command = QString("pdftoppm -png -r 72 -singlefile '%1' '%2'").arg(pdf.fileName(), back);
    QCOMPARE(std::system(command.toLocal8Bit().constData()), 0);
    const QImage drawn = QImage(back + ".png").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), before.size());
    // The cloud's colours are where the view has them.
    QVERIFY(CountColours(drawn, QRect(0, 150, 400, 300)) > 3);
    QCOMPARE(form_->View()->grabFramebuffer().convertToFormat(QImage::Format_RGB32), before);
  }

  void failedSaveShowsErrorAndLeavesRotationOff() {
    QFile plain(folder_.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
    chooser_->answer = folder_.filePath("plain.txt/shot.bmp");

    MessageBoxSeen seen;
    AnswerNextMessageBox(seen);
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);

    QCOMPARE(seen.title + " | " + seen.text,
             QString("OpenGL Glimbo | Cannot create file \"%1\". Not a directory.")
                       .arg(folder_.filePath("plain.txt/shot.bmp")));
    QVERIFY(!form_->Timer1->isActive());
    QVERIFY(form_->isVisible());
  }

  // A bar chart of more bins than vectors hold is refused as glimbo-cli
  // refuses it, in the error box, before anything is recorded: the file the
  // user had stays as it was, no other is made; its pixels are still saved.
  void chartTooLargeForVectorsIsRefusedInTheErrorBox_data() {
    QTest::addColumn<QString>("name");
    for (const auto& ending : glimbo::exporting::kPictureEndings)
      if (glimbo::exporting::IsVector(ending.type))
        QTest::newRow(ending.suffix) << QString("chart") + ending.suffix;
  }

  void chartTooLargeForVectorsIsRefusedInTheErrorBox() {
    QFETCH(QString, name);
    form_->RadioButton2->click();
    form_->Edit11->setText(QString::number(glimbo::exporting::kMaxVectorChartBins + 1));
    QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
    QVERIFY(form_->Store().HistogramView);
    const QDir place(folder_.filePath(QString("chart") + QTest::currentDataTag()));
    QVERIFY(place.mkpath("."));
    QFile mine(place.filePath(name));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the user's own file") > 0);
    mine.close();
    QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
    chooser_->answer = place.filePath(name);

    MessageBoxSeen seen;
    AnswerNextMessageBox(seen);
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);

    QCOMPARE(seen.title + " | " + seen.text,
             QString("OpenGL Glimbo | The screenshot draws a bar chart as %1 vectors of at most 100 bins a side "
                     "(about 25 MB), not 101; a .png or .bmp holds its picture.")
                 .arg(name.mid(name.indexOf('.'))));
    QVERIFY(!form_->Timer1->isActive());
    QFile kept(place.filePath(name));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own file"));
    QCOMPARE(place.entryList(QDir::Files | QDir::Hidden), QStringList{name});

    chooser_->answer = place.filePath("chart.png");
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);
    QCOMPARE(QImage(place.filePath("chart.png")).size(), form_->frameGeometry().size());
  }

private:
  QTemporaryDir folder_;
  TForm1* form_ = nullptr;
  std::shared_ptr<ScriptedChooser> chooser_;
};

QTEST_MAIN(Form1Screenshot)
#include "test_form1_screenshot.moc"
