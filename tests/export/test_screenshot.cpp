// The screenshot command with a scripted chooser in place of the save
// dialog: the picture it writes, the names, the timer hold and the failures.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QLibraryInfo>
#include <QtEndian>

#include "export/bmp_file.h"
#include "export/picture_name.h"
#include "export/screenshot.h"
#include "export/window_picture.h"
#include "host_window.h"
#include "scripted_chooser.h"
#include "stats/errors.h"
#include "tests/support/file_cases.h"

namespace {

// A file that cannot be opened reads as an empty array, just like an empty file, so a missing
// picture shows up in the caller's comparison and not here.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The offset is not checked against the length: the caller must know that four bytes lie there.
// The value is read as little-endian whatever the host's byte order, as BMP headers store it.
quint32 Field32(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 Field16(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=. An
// area 31 high from row 500 covers rows 500 to 530.
bool AllWhite(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

// Converted to RGB32 because QImage's == also compares the formats: equal pixels in two formats
// would count as different.
QImage ClientAsShown(QWidget& window) {
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of its
// _data() slot, so no test sees another's files, timer state or last name. A typical test sets the
// chooser's answer, runs SaveScreenshot, then reads back the file, lastName_ and what the chooser
// recorded.
class ScreenshotTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<HostWindow>();
    QVERIFY(window_->ShowAndWait());
    // The chooser is built on the window's timer, whose state it records when asked, so the window
    // has to exist first.
    chooser_ = std::make_unique<ScriptedChooser>(window_->timer);
    lastName_ = glimbo::exporting::kInitialPictureName;
  }

  // The name's ending chooses the file's type, whatever the dialog listed:
  // BMP for any other ending, PNG from the same picture, the view's vectors
  // from the window's source for PDF, SVG and EPS.
  void theNamesEndingChoosesTheType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("qtFormat");
    // The picture type the vector source must be asked for, or -1 where it must not be asked at
    // all. The rows with a vector type leave qtFormat empty, as their bytes are not decoded.
    QTest::addColumn<int>("vectorType");
    QTest::newRow("bmp") << "a.bmp" << "a.bmp" << QByteArray("BMP") << -1;
    QTest::newRow("other ending") << "a.txt" << "a.txt" << QByteArray("BMP") << -1;
    QTest::newRow("bare") << "a" << "a.bmp" << QByteArray("BMP") << -1;
    QTest::newRow("png") << "a.png" << "a.png" << QByteArray("PNG") << -1;
    QTest::newRow("PNG in capitals") << "a.PNG" << "a.PNG" << QByteArray("PNG") << -1;
    // The vector rows come from the program's own table of endings, so a vector type added there
    // is tested here without a new row.
    for (const auto& ending : glimbo::exporting::kPictureEndings)
      if (glimbo::exporting::IsVector(ending.type))
        QTest::newRow(ending.suffix) << QString("a") + ending.suffix << QString("a") + ending.suffix
                                     << QByteArray() << static_cast<int>(ending.type);
  }

  void theNamesEndingChoosesTheType() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, qtFormat);
    QFETCH(int, vectorType);
    chooser_->answer = Path(name);
    std::vector<int> asked;
    // The callback notes the type it is asked for and returns a fixed text in place of a drawing,
    // so the file's bytes show whether its result was written unchanged.
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_,
                                      [&asked](glimbo::exporting::PictureType type) {
                                        asked.push_back(static_cast<int>(type));
                                        return std::string("vectors of the view");
                                      });
    QCOMPARE(lastName_, Path(written));
    const QByteArray bytes = ReadAll(Path(written));
    if (vectorType >= 0) {
      // Comparing the whole list also checks the count: one save asks the source exactly once.
      QCOMPARE(asked, std::vector<int>{vectorType});
      QCOMPARE(bytes, QByteArray("vectors of the view"));
      return;
    }
    QVERIFY(asked.empty());
    QImage decoded;
    QVERIFY(decoded.loadFromData(bytes, qtFormat.constData()));
    // Taken after the save, from a window nothing has changed since, so it must match the saved
    // one. Both sides are brought to RGB32 because the decoder may choose another format.
    const QImage picture = glimbo::exporting::TakeWindowPicture(*window_);
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    if (qtFormat == "BMP") {
      // Byte for byte what the BMP writer gives.
      const QString reference = Path("reference.bmp");
      glimbo::exporting::SavePictureAsBmp(picture, reference);
      QCOMPARE(bytes, ReadAll(reference));
    }
  }

  void cleanup() {
    // The reverse of init(): the chooser goes before the window whose timer it was given.
    chooser_.reset();
    window_.reset();
    folder_.reset();
  }

  void pictureHoldsClientInCornerAndWhiteStrips() {
    const QSize client = window_->size();
    // The outer size adds 8 columns and 31 rows. For a client 300 wide, the right strip is columns
    // 300 to 307.
    const QSize outer = client + QSize(8, 31);
    const QImage picture = glimbo::exporting::TakeWindowPicture(*window_, outer);

    QCOMPARE(picture.size(), outer);
    QCOMPARE(picture.copy(QRect(QPoint(0, 0), client)), ClientAsShown(*window_));
    // The panels sit where the window has them, not shifted by a frame.
    QCOMPARE(QColor(picture.pixel(kRedPanel.rect.center())), kRedPanel.colour);
    // bottomRight() is the last pixel inside the panel, and one step further down and right must
    // already be the background. The two checks together pin the panel's corner to the pixel.
    QCOMPARE(QColor(picture.pixel(kBluePanel.rect.bottomRight())), kBluePanel.colour);
    QCOMPARE(QColor(picture.pixel(kBluePanel.rect.bottomRight() + QPoint(1, 1))),
             QColor(212, 208, 200));
    QVERIFY(AllWhite(picture, QRect(client.width(), 0, 8, outer.height())));
    QVERIFY(AllWhite(picture, QRect(0, client.height(), outer.width(), 31)));
  }

  void savedFileIsWindowsBmpOfThePicture() {
    const QImage picture = glimbo::exporting::TakeWindowPicture(*window_, QSize(790, 586));
    const QString path = Path("strips.bmp");
    glimbo::exporting::SavePictureAsBmp(picture, path);

    const QByteArray bytes = ReadAll(path);
    // The file header takes 14 bytes and the info header 40, together 54. This check has to come
    // before the field reads below, which do not look at the length.
    QVERIFY(bytes.size() > 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(Field32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(Field32(bytes, 14), 40u);  // BITMAPINFOHEADER
    QCOMPARE(Field32(bytes, 18), 790u);
    // A positive height means the rows are stored from the bottom up. A file stored from the top
    // down has a negative height, which would read here as a huge unsigned number and fail.
    QCOMPARE(Field32(bytes, 22), 586u);
    QVERIFY(Field16(bytes, 28) == 24 || Field16(bytes, 28) == 32);
    // Only the decoded side is converted, so this also holds TakeWindowPicture to returning RGB32.
    QCOMPARE(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32), picture);
  }

  void commandSavesTheWindowAsShownAtOuterSize() {
    const QString path = Path("shot.bmp");
    chooser_->answer = path;
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);

    const QImage saved(path, "BMP");
    // No size is passed to the command, so it has to take the window's outer size, frame included,
    // by itself. The client picture is then looked for in the top left corner.
    QCOMPARE(saved.size(), window_->frameGeometry().size());
    const QImage client = ClientAsShown(*window_);
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32).copy(client.rect()), client);
    QCOMPARE(lastName_, path);
  }

  void bareNameGetsBmpExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("bare name") << "shot" << "shot.bmp";
    QTest::newRow("bmp name") << "shot.bmp" << "shot.bmp";
    // An ending of no picture type stays BMP; the others: see below.
    QTest::newRow("other extension") << "shot.txt" << "shot.txt";
    // Searching the whole path for the last dot would find ".d/shot" and take the name as having
    // an ending. Only the part after the last slash counts.
    QTest::newRow("dot in folder only") << "sub.d/shot" << "sub.d/shot.bmp";
  }

  void bareNameGetsBmpExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QVERIFY(QDir(folder_->path()).mkpath("sub.d"));
    chooser_->answer = Path(typed);
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);

    QCOMPARE(lastName_, Path(saved));
    // Read through lastName_, so the reported name must be the file really written. The "BM" start
    // is asked of shot.txt too.
    QCOMPARE(ReadAll(lastName_).left(2), QByteArray("BM"));
  }

  void secondDialogOffersTheNameChosenFirst() {
    chooser_->answer = Path("first");
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);
    chooser_->answer = Path("second.bmp");
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);

    // The first dialog offers the initial name. The second offers "first.bmp", not the "first"
    // that was typed, since lastName_ carries the completed name from one call to the next.
    const std::vector<QString> expected{"ScrShot.bmp", Path("first.bmp")};
    QCOMPARE(chooser_->Offered(), expected);
  }

  void cancelledDialogWritesNothing() {
    chooser_->answer = std::nullopt;
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);

    // Shows that the dialog was really asked, so the empty folder below comes from the cancelling
    // and not from a command that did nothing.
    QCOMPARE(chooser_->Offered().size(), size_t(1));
    // Hidden entries are included so that a leftover temporary file would be noticed. Without
    // NoDotAndDotDot the folder would never count as empty.
    QVERIFY(QDir(folder_->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(lastName_, QString("ScrShot.bmp"));
  }

  // The timer is off while the dialog is open and has its state back after.
  void timerHeldDuringCommand_data() {
    QTest::addColumn<bool>("turning");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("turning, saved") << true << true;
    QTest::newRow("turning, cancelled") << true << false;
    QTest::newRow("still, saved") << false << true;
    QTest::newRow("still, cancelled") << false << false;
  }

  void timerHeldDuringCommand() {
    QFETCH(bool, turning);
    QFETCH(bool, confirm);
    if (turning) window_->timer.start();
    // The cancelled rows leave the answer as the chooser was built with it, so they rely on that
    // default standing for a cancelled dialog.
    if (confirm) chooser_->answer = Path("held.bmp");
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);

    // One entry, false: the chooser was asked once, with the timer stopped. In the "still" rows
    // the later isActive() check matters more, as the command must not start a timer that was off.
    QCOMPARE(chooser_->TimerActiveWhenAsked(), std::vector<bool>{false});
    QCOMPARE(window_->timer.isActive(), turning);
    QCOMPARE(window_->timer.interval(), 50);
  }

  // A folder path that is a file: refused for every user, root included.
  void failedSaveRaisesPlatformErrorAndLeavesTimerOff() {
    QFile plain(Path("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    window_->timer.start();
    chooser_->answer = Path("plain.txt/shot");

    // The message names the file with its completed ending, although "shot" was typed.
    const QString expected =
        QString("Cannot create file \"%1\". Not a directory").arg(Path("plain.txt/shot.bmp"));
    try {
      glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);
      QFAIL("the save did not fail");
    } catch (const glimbo::stats::GlimboError& error) {
      QCOMPARE(QString::fromStdString(error.what()), expected);
    }
    // Unlike a saved or a cancelled command, a failed one does not start the timer again.
    QVERIFY(!window_->timer.isActive());
    // The name is taken over before the file is written, so it stays changed even though the save
    // failed.
    QCOMPARE(lastName_, Path("plain.txt/shot.bmp"));
  }

  // The current folder put before the name as it was given: its ".." stay
  // for the kernel, which resolves them after any link, so the message names
  // the file the kernel was asked for.
  void relativeNameIsReportedWithItsAbsolutePath() {
    const QString relative = QDir::current().relativeFilePath(Path("no/such/dir/x.bmp"));
    // Holds only when the test is not started from a folder above the temporary one. Otherwise the
    // name would have no ".." and the case would test nothing.
    QVERIFY(relative.startsWith(".."));
    try {
      glimbo::exporting::SavePictureAsBmp(QImage(4, 4, QImage::Format_RGB32), relative);
      QFAIL("the save did not fail");
    } catch (const glimbo::stats::GlimboError& error) {
      // With /a/b as the current folder and /tmp/t as the temporary one, the message names
      // /a/b/../../tmp/t/no/such/dir/x.bmp. Both texts go into one arg() call, so a "%1" inside a
      // path is not replaced in turn.
      QCOMPARE(QString::fromStdString(error.what()),
               QString("Cannot create file \"%1/%2\". No such file or directory")
                   .arg(QDir::currentPath(), relative));
    }
  }

  // Every type's writer gets the name as chosen: "link/.." is the folder
  // above the link's target, and the file beside the link stays as it was.
  void dotDotAfterALinkIsTheKernels_data() {
    QTest::addColumn<QString>("name");
    for (const auto& ending : glimbo::exporting::kPictureEndings)
      QTest::newRow(ending.suffix) << QString("shot") + ending.suffix;
  }

  void dotDotAfterALinkIsTheKernels() {
    QFETCH(QString, name);
    QVERIFY(QDir(folder_->path()).mkpath("elsewhere/inner") && QDir(folder_->path()).mkpath("here"));
    // A relative link target is resolved from the folder that holds the link, here/, so the link
    // leads to elsewhere/inner.
    QVERIFY(QFile::link("../elsewhere/inner", Path("here/link")));
    QFile mine(Path("here/" + name));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("the user's own file") > 0);
    mine.close();
    // For shot.png the kernel follows the link to elsewhere/inner and goes up to
    // elsewhere/shot.png. Tidying the path as text would drop "link/.." and give here/shot.png,
    // which is the user's file.
    chooser_->answer = Path("here/link/../" + name);
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_,
                                      [](glimbo::exporting::PictureType) { return std::string("vectors"); });

    QCOMPARE(ReadAll(Path("here/" + name)), QByteArray("the user's own file"));
    // The check above would also pass if nothing had been written, so this one asks for the
    // picture in its proper place.
    QVERIFY(ReadAll(Path("elsewhere/" + name)).size() > 0);
  }

  void existingFolderNameIsRefused() {
    QVERIFY(QDir(folder_->path()).mkdir("taken.bmp"));
    QVERIFY_THROWS_EXCEPTION(
        glimbo::stats::GlimboError,
        glimbo::exporting::SavePictureAsBmp(QImage(4, 4, QImage::Format_RGB32),
                                        Path("taken.bmp")));
    // The refusal must leave the folder standing, neither removed nor replaced by a file.
    QVERIFY(QFileInfo(Path("taken.bmp")).isDir());
  }

  void existingFileIsReplacedWhole() {
    const QString path = Path("old.bmp");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 4 << 20 is 4194304 bytes.
    old.write(QByteArray(4 << 20, 'x'));  // longer than the new picture
    old.close();
    chooser_->answer = path;
    glimbo::exporting::SaveScreenshot(*window_, window_->timer, *chooser_, lastName_);

    QCOMPARE(QImage(path, "BMP").size(), window_->frameGeometry().size());
    // The header's own file size must equal the length on disk. Writing over the old file without
    // cutting it would leave a tail of x bytes, which the decoder above could pass over unnoticed.
    QCOMPARE(QFileInfo(path).size(), qint64(Field32(ReadAll(path), 2)));
    // The hidden files are listed too, so a temporary file left beside the picture fails the test.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bmp"});
  }

  // Every place a user may point the save at, from the table all the
  // program's file writers share.
  void everyPlaceIsWrittenOrRefusedKeepingTheOldFile_data() {
    QTest::addColumn<int>("scene");
    const std::vector<glimbo::testing::FileCase> cases = glimbo::testing::FileCases();
    // A row carries just the index, and the test fetches the table anew, so FileCases() has to
    // return the same cases in the same order on every call.
    for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << int(i);
  }

  void everyPlaceIsWrittenOrRefusedKeepingTheOldFile() {
    QFETCH(int, scene);
    // A case run as another user must reach its folder inside this one.
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ExeGroup | QFile::ExeOther));
    const QImage picture = glimbo::exporting::TakeWindowPicture(*window_, QSize(64, 48));
    QByteArray expected;
    QBuffer encoded(&expected);
    // The expected bytes come from Qt's own BMP encoder, so SavePictureAsBmp must match it byte
    // for byte.
    QVERIFY(encoded.open(QIODevice::WriteOnly) && picture.save(&encoded, "BMP"));

    // The shared runner knows nothing of this program's exceptions: the lambda turns a GlimboError
    // into its text and a finished save into nullopt.
    const glimbo::testing::CaseResult result = glimbo::testing::RunFileCase(
        glimbo::testing::FileCases()[scene], Path("case").toStdString(),
        [&picture](const std::filesystem::path& target) -> std::optional<std::string> {
          try {
            glimbo::exporting::SavePictureAsBmp(picture, QString::fromStdString(target.string()));
            return std::nullopt;
          } catch (const glimbo::stats::GlimboError& error) {
            return std::string(error.what());
          }
        },
        expected.toStdString());
    if (!result.skipped.empty()) QSKIP(result.skipped.c_str());
    // Printed first because the QVERIFY below ends the test and would say only that the list was
    // not empty.
    for (const std::string& fault : result.faults) qWarning("%s", fault.c_str());
    QVERIFY(result.faults.empty());
  }

  // The reason comes from the system's own texts alone, so one reason reads
  // one way: Qt's translated file errors ("Доступ запрещён." where the
  // system says "Отказано в доступе.") play no part, even when installed.
  void reasonIsTheSystemsEvenWithQtTranslated() {
    QTranslator russian;
    if (!russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QSKIP("Qt's Russian translation is not installed");
    QCoreApplication::installTranslator(&russian);
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ExeGroup | QFile::ExeOther));
    QVERIFY(QDir(folder_->path()).mkdir("ro"));
    // Read and enter for everyone, write for no one, so creating a file inside fails with EACCES.
    // Root is not bound by these bits, hence the change of user below.
    QVERIFY(QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    // Declared outside the block so that it can be compared after the other user's scope has
    // ended. It stays empty if the save does not throw, and the comparison then fails.
    QString message;
    {
      const glimbo::testing::AsOtherUser nobody;
      if (!nobody.Acting()) QSKIP("root cannot act as another user here");
      try {
        glimbo::exporting::SavePictureAsBmp(QImage(4, 4, QImage::Format_RGB32), Path("ro/new.bmp"));
      } catch (const glimbo::stats::GlimboError& error) {
        message = QString::fromStdString(error.what());
      }
    }
    QCoreApplication::removeTranslator(&russian);
    // The expected reason is asked of the C library at run time, so the test does not depend on
    // the language of the system's messages.
    QCOMPARE(message, QString("Cannot create file \"%1\". %2")
                          .arg(Path("ro/new.bmp"), QString::fromLocal8Bit(std::strerror(EACCES))));
  }

private:
  // filePath() joins the texts without resolving "..", which the link test needs to get its path
  // through unchanged.
  QString Path(const QString& relative) const { return folder_->filePath(relative); }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<HostWindow> window_;
  std::unique_ptr<ScriptedChooser> chooser_;
  // Stands for the name the program remembers between commands: SaveScreenshot offers it in the
  // dialog and changes it in place.
  QString lastName_;
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included below, after the class.
QTEST_MAIN(ScreenshotTest)
#include "test_screenshot.moc"
