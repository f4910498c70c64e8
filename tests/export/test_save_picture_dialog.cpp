// The real save dialog, shown without its modal loop: its settings, the name
// it offers, the folder it insists on, and the picture preview.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "export/picture_name.h"
#include "export/picture_type.h"
#include "export/picture_preview.h"
#include "export/save_picture_dialog.h"

using glimbo::exporting::PictureFileDialog;

// Drives PictureFileDialog by constructing it with a name, showing it where needed and calling
// accept() directly, then reading selectedFiles() and result(). Warnings open a nested modal loop
// inside accept(), so tests that may meet one queue a timer beforehand to close it. PicturePreview
// is tested apart from the dialog. All tests share one temporary folder, so a file or folder made
// by one is still there for those after it.
class SavePictureDialogTest : public QObject {
  Q_OBJECT

private slots:
  // A failure here stops Qt Test from running the other test functions, which all but one need the
  // folder.
  void initTestCase() { QVERIFY(folder_.isValid()); }

  void settings() {
    PictureFileDialog dialog(nullptr, glimbo::exporting::kInitialPictureName);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QStringList entries;
    for (const auto& ending : glimbo::exporting::kPictureEndings) entries << QString::fromUtf8(ending.dialogEntry);
    // The order matters too: the first entry is the type selected at the start.
    QCOMPARE(dialog.nameFilters(), entries);
    QCOMPARE(dialog.nameFilters().value(0), QString("Картинки (*.bmp)"));
    QCOMPARE(dialog.selectedNameFilter(), QString("Картинки (*.bmp)"));
    QCOMPARE(dialog.defaultSuffix(), QString("bmp"));
    // With this option unset, the dialog asks before it replaces an existing file.
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // Qt's own dialog is needed for the child widgets that other tests look up by object name.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog.filter().testFlag(QDir::Hidden));
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(dialog.Preview() != nullptr);
    // The initial name has no folder, so it resolves against the current directory.
    QCOMPARE(dialog.selectedFiles().value(0), QDir::current().absoluteFilePath("ScrShot.bmp"));
  }

  void offersTheLastNameInItsFolder() {
    const QString last = folder_.filePath("first.bmp");
    PictureFileDialog dialog(nullptr, last);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(folder_.path()).canonicalPath());
    QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QString("first.bmp"));
  }

  void typedBareNameGetsBmpExtension() {
    PictureFileDialog dialog(nullptr, folder_.filePath("shot"));
    QCOMPARE(dialog.selectedFiles().value(0), folder_.filePath("shot.bmp"));
  }

  // The user picks each type from the dialog's list with the keyboard; a
  // bare name then gets that type's ending, a name with one keeps it.
  void eachListedTypeGivesABareNameItsEnding() {
    int index = 0;
    for (const auto& ending : glimbo::exporting::kPictureEndings) {
      // A fresh dialog for each type starts again at the first entry, so index presses of Down
      // reach entry number index: none for the first, two for the third.
      PictureFileDialog dialog(nullptr, folder_.filePath("shot"));
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      QVERIFY(types != nullptr);
      types->setFocus();
      for (int k = 0; k < index; ++k) QTest::keyClick(types, Qt::Key_Down);
      QCOMPARE(dialog.selectedNameFilter(), QString::fromUtf8(ending.dialogEntry));
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      name->setText("shot");
      // The suffix is joined straight to the name and so brings its own dot, unlike
      // defaultSuffix(), which is "bmp".
      QCOMPARE(dialog.selectedFiles().value(0), folder_.filePath(QString("shot") + ending.suffix));
      name->setText("other.png");
      QCOMPARE(dialog.selectedFiles().value(0), folder_.filePath("other.png"));
      ++index;
    }
  }

  // A name in a folder that does not exist: a warning, and the dialog stays.
  void missingFolderKeepsDialogOpen() {
    PictureFileDialog dialog(nullptr, folder_.filePath("no-such-folder/shot.bmp"));
    dialog.show();
    QString warning;
    // Queued before accept(), because accept() does not return while the warning is open; the
    // timer fires in the warning's own event loop and closes it. Without a warning the text stays
    // empty and the check below fails.
    QTimer::singleShot(0, [&warning] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        warning = box->text();
        box->accept();
      }
    });
    dialog.accept();
    QVERIFY(warning.contains(folder_.filePath("no-such-folder")));
    QVERIFY(dialog.isVisible());
    // Rejected is also the result a dialog starts with, so this shows that accept() did not finish
    // it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }

  // A typed name keeps its "link/..": the folder it names is the kernel's,
  // above the link's target, which exists, though no such folder is beside
  // the link.
  void nameAfterALinkIsTakenAsTheKernelTakesIt() {
    QVERIFY(QDir(folder_.path()).mkpath("elsewhere/inner") && QDir(folder_.path()).mkpath("elsewhere/there"));
    QVERIFY(QDir(folder_.path()).mkpath("here"));
    // The target is relative to the link's own folder, "here". So "here/link/.." is "elsewhere"
    // and the typed name leads to "elsewhere/there", while shortening the text alone would give
    // "here/there", which does not exist.
    QVERIFY(QFile::link("../elsewhere/inner", folder_.filePath("here/link")));
    PictureFileDialog dialog(nullptr, folder_.filePath("fresh.bmp"));
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name != nullptr);
    name->setText("here/link/../there/shot.bmp");
    QCOMPARE(dialog.selectedFiles().value(0), folder_.filePath("here/link/../there/shot.bmp"));
    // Should a warning appear after all, this closes it, so the test fails on the result instead
    // of hanging.
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void existingFolderIsAccepted() {
    // No test writes fresh.bmp, so no question about overwriting holds up accept().
    PictureFileDialog dialog(nullptr, folder_.filePath("fresh.bmp"));
    dialog.show();
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void previewShowsSelectedPicture() {
    const QString path = folder_.filePath("preview.bmp");
    QImage picture(782, 555, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path, "BMP"));

    glimbo::exporting::PicturePreview preview;
    preview.ShowPictureOf(path);
    QVERIFY(preview.HasPicture());
    QCOMPARE(preview.SizeText(), QString("(782x555)"));

    // The same preview is used again right after a good picture, so these checks also prove that
    // the old picture and its size text are cleared. The last case has a picture's ending but not
    // its content.
    for (const QString& notAPicture : {folder_.path(), folder_.filePath("missing.bmp"),
                                       WriteText("text.bmp", "not a picture")}) {
      preview.ShowPictureOf(notAPicture);
      QVERIFY2(!preview.HasPicture(), qPrintable(notAPicture));
      QVERIFY(preview.SizeText().isEmpty());
    }
  }

private:
  QString WriteText(const QString& name, const QByteArray& text) {
    QFile file(folder_.filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    // Returns the full path; the file is closed as this function ends, so its text is on disk
    // before the preview reads it.
    return file.fileName();
  }

  QTemporaryDir folder_;
};

QTEST_MAIN(SavePictureDialogTest)
#include "test_save_picture_dialog.moc"
