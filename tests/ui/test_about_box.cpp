// The about window: its decoration and flags, its text, and how it shows, hides
// and keeps its place. Run under Xvfb. With GLIMBO_SCREENSHOT_DIR set, the
// shown window is also saved there as about.png.
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QtTest>
#include <memory>

#include "../view/desktop.h"
#include "ui/about_box.h"
#include "ui/about_text.h"
#include "ui/bevel_panel.h"

using glimbo::ui::TAboutBox;

class AboutBoxTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TAboutBox> box_;

  void ShowAndWait() {
    box_->ShowAbout();
    QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
  }

  // The text of the paragraph at the top of the memo's page.
  QString FirstVisibleLine() const {
    return box_->Memo1->cursorForPosition(QPoint(2, 2)).block().text();
  }

private slots:
  void initTestCase() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(classic);
  }
  void init() { box_ = std::make_unique<TAboutBox>(); }
  void cleanup() { box_.reset(); }

  void isAFixedModelessWindowOnTop() {
    QVERIFY(!box_->isVisible());  // created hidden
    QVERIFY(!box_->isModal());
    QVERIFY(box_->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(box_->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(box_->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(box_->minimumSize(), QSize(418, 289));
    QCOMPARE(box_->maximumSize(), QSize(418, 289));
    QCOMPARE(box_->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box_->OKButton->text(), QStringLiteral("О-Кей!"));
    QVERIFY(box_->OKButton->isDefault());
    QCOMPARE(box_->OKButton->geometry(), QRect(80, 260, 290, 25));
    QCOMPARE(box_->Memo1->geometry(), QRect(240, 72, 153, 169));
    QVERIFY(box_->Memo1->isReadOnly());
    QCOMPARE(box_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(box_->ProgramIcon->pixmap().size(), QSize(222, 233));  // the picture is built in
  }

  void textHasItsLinesAndParts() {
    const QStringList lines = glimbo::ui::AboutTextLines();
    QCOMPARE(lines.size(), 137);
    QList<int> blank;
    int endingInSpace = 0;
    for (int i = 0; i < lines.size(); ++i) {
      QVERIFY2(lines[i].size() <= 28, qPrintable(QStringLiteral("line %1 too long").arg(i + 1)));
      if (lines[i].isEmpty()) blank.append(i + 1);
      if (lines[i].endsWith(QLatin1Char(' '))) ++endingInSpace;
    }
    QCOMPARE(blank, (QList<int>{15, 56, 97, 127, 136}));
    QVERIFY(endingInSpace > lines.size() / 2);
    // Each part, read as running text, begins as the outline has it.
    const struct {
      int line;
      const char* start;
    } partStarts[] = {{1, "Эта програ - один из"},     {16, "Ну вот, прога может"},
                      {57, "Юзерам: прога в"},         {98, "Программерам: если под"},
                      {128, "Благодарности:"}};
    for (const auto& part : partStarts)
      QVERIFY2(lines.mid(part.line - 1).join(QString()).startsWith(QString::fromUtf8(part.start)),
               part.start);
    QVERIFY(lines.contains(QStringLiteral("U прога, если честно, ")));
    QVERIFY(!lines[136].isEmpty());  // the closing signature
  }

  // Each line of the text is one paragraph of the memo, spaces and all.
  void memoShowsEveryLineAsOneParagraph() {
    const QStringList lines = glimbo::ui::AboutTextLines();
    const QTextDocument* document = box_->Memo1->document();
    QCOMPARE(document->blockCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i) QCOMPARE(document->findBlockByNumber(i).text(), lines[i]);
  }

  // No line is wider than the memo's page, so none breaks in two.
  void everyLineFitsTheMemo() {
    ShowAndWait();
    QTextDocument* document = box_->Memo1->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      document->documentLayout()->blockBoundingRect(block);  // lays the block out
      QVERIFY2(block.lineCount() == 1, qPrintable(block.text()));
    }
  }

  void firstShowingCentresLaterOnesKeepPlaceAndScroll() {
    ShowAndWait();
    // The outer window, decoration included, is centred once the window
    // manager has decorated it.
    QVERIFY(desktop::WaitUntilDecorated(*box_));
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY(qAbs(box_->frameGeometry().center().x() - desktop.center().x()) <= 1);
    QTRY_VERIFY(qAbs(box_->frameGeometry().center().y() - desktop.center().y()) <= 1);
    QCOMPARE(QApplication::focusWidget(), box_->Memo1);  // focus in the text

    box_->move(30, 40);
    QScrollBar* scroll = box_->Memo1->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    QTest::qWait(50);
    const QString topLine = FirstVisibleLine();
    QVERIFY(topLine != glimbo::ui::AboutTextLines().first());
    box_->OKButtonClick();
    QVERIFY(!box_->isVisible());

    ShowAndWait();
    QCOMPARE(box_->pos(), QPoint(30, 40));
    QCOMPARE(FirstVisibleLine(), topLine);
    QCOMPARE(box_->Memo1->document()->blockCount(), 137);

    box_->ShowAbout();  // a second showing only brings it to the front
    QVERIFY(box_->isVisible());
    QCOMPARE(box_->pos(), QPoint(30, 40));
  }

  void okButtonAndCloseBoxHide() {
    ShowAndWait();
    QTest::mouseClick(box_->OKButton, Qt::LeftButton);
    QVERIFY(!box_->isVisible());

    ShowAndWait();
    QVERIFY(box_->close());
    QVERIFY(!box_->isVisible());
    ShowAndWait();  // still there to be shown again
    QVERIFY(box_->isVisible());
  }

  void escapeAndEnterInTextDoNothing() {
    ShowAndWait();
    QVERIFY(QTest::qWaitForWindowActive(box_.get()));
    QCOMPARE(QApplication::focusWidget(), box_->Memo1);
    const QString text = box_->Memo1->toPlainText();
    QTest::keyClick(box_->Memo1, Qt::Key_Escape);
    QTest::keyClick(box_.get(), Qt::Key_Escape);
    QVERIFY(box_->isVisible());
    QTest::keyClick(box_->Memo1, Qt::Key_Return);
    QTest::keyClick(box_->Memo1, Qt::Key_Enter);
    QVERIFY(box_->isVisible());
    QCOMPARE(box_->Memo1->toPlainText(), text);

    QTest::keyClick(box_->Memo1, Qt::Key_Tab);  // on to "О-Кей!"
    QCOMPARE(QApplication::focusWidget(), box_->OKButton);
    QTest::keyClick(box_->OKButton, Qt::Key_Return);
    QVERIFY(!box_->isVisible());
  }

  void picturedWindowLooksRight() {
    ShowAndWait();
    QTest::qWait(100);
    const QImage shot = box_->grab().toImage();
    QCOMPARE(shot.size(), QSize(418, 289));
    const QByteArray folder = qgetenv("GLIMBO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) QVERIFY(shot.save(QString::fromLocal8Bit(folder) + "/about.png", "PNG"));
    QCOMPARE(shot.pixelColor(3, 3), QColor(Qt::black));  // window
    const QWidget* page = box_->Memo1->viewport();
    QCOMPARE(shot.pixelColor(page->mapTo(box_.get(), QPoint(page->width() - 2, 20))), QColor(Qt::white));
    // the scroll bar's groove is the classic face-and-white dither, not black
    const QScrollBar* bar = box_->Memo1->verticalScrollBar();
    const QPoint groove = bar->mapTo(box_.get(), QPoint(bar->width() / 2, bar->height() * 3 / 4));
    QVERIFY(shot.pixelColor(groove) != QColor(Qt::black));
    QVERIFY(shot.pixelColor(groove + QPoint(1, 0)) != QColor(Qt::black));
    const QRect title = box_->Label1->geometry().translated(box_->Panel1->pos());
    bool yellow = false;
    for (int y = title.top(); y <= title.bottom() && !yellow; ++y)
      for (int x = title.left(); x <= title.right() && !yellow; ++x)
        yellow = shot.pixelColor(x, y) == QColor(Qt::yellow);
    QVERIFY(yellow);
  }
};

QTEST_MAIN(AboutBoxTest)
#include "test_about_box.moc"
