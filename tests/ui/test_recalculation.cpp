// "Пересчитать" runs its computation off the window's thread: the window
// repaints while it runs, a progress window shows for long work and stops
// it, a stopped run leaves the window as it was, closing the window stops
// the run, and a run that ends (also on an error) leaves the window exactly
// as the computation on the plain panel model leaves the model.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <array>
#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "decorated_window.h"
#include <QMessageBox>
#include "stats/errors.h"
#include "stats/histogram/histogram.h"
#include "stats/panel_model.h"
#include "stats/scatter.h"
#include "ui/background_run.h"
#include "ui/bevel_panel.h"

#include <dlfcn.h>
#include <pthread.h>

using glimbo::stats::Field;
using glimbo::stats::List;
using glimbo::ui::TForm1;

namespace {

// How many of the next threads the process starts are refused, as the
// system refuses them when it has none left.
std::atomic<int> gRefusedThreads{0};

}  // namespace

extern "C" int pthread_create(pthread_t* __restrict thread, const pthread_attr_t* __restrict attributes,
                              void* (*start)(void*), void* __restrict argument) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  for (int left = gRefusedThreads.load(); left > 0;)
    if (gRefusedThreads.compare_exchange_weak(left, left - 1)) return EAGAIN;
  return real(thread, attributes, start, argument);
}

namespace {

// Points enough that the computation runs well past the half second after
// which the progress window shows, on any machine the suite runs on.
constexpr char kManyPoints[] = "30000000";

using Texts = std::array<QString, glimbo::stats::kFieldCount>;

Texts FieldTexts(const TForm1& form) {
  Texts texts;
  for (int i = 1; i <= glimbo::stats::kFieldCount; ++i)
    texts[i - 1] = form.FieldEdit(static_cast<Field>(i))->text();
  return texts;
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The window as the X server holds it: what a covered and uncovered window
// shows only if it was repainted.
QImage OnScreen(TForm1& form) {
  return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same, once the X server shows what the window last presented.
QImage SettledOnScreen(TForm1& form) {
  QImage shot = OnScreen(form);
  for (int i = 0; i < 100; ++i) {
    QTest::qWait(50);
    QImage next = OnScreen(form);
    if (next == shot) break;
    shot = next;
  }
  return shot;
}

// The pixels outside the excluded areas: the progress window, which lies
// over the main window, and the control panel, whose focused field loses
// its caret while the progress window is active.
QRect DifferingOutside(const QImage& a, const QImage& b, const std::vector<QRect>& excluded) {
  if (a.size() != b.size()) return a.rect() | b.rect();
  QRect differing;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      bool skipped = false;
      for (const QRect& area : excluded) skipped = skipped || area.contains(x, y);
      if (!skipped && a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
    }
  return differing;
}

bool SameOutside(const QImage& a, const QImage& b, const std::vector<QRect>& excluded) {
  return DifferingOutside(a, b, excluded).isEmpty();
}

QRect InDevicePixels(const QRect& area, qreal ratio) {
  return QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
}

// The progress window's place in the main window's device pixels, with a
// decoration as large as the main window's around it: the window manager
// decorates both alike, and Qt may learn of the progress window's own
// decoration late or not at all.
QRect ProgressArea(TForm1& form, QWidget& progress) {
  const QRect outer = form.frameGeometry(), inner = form.geometry();
  const QMargins decoration(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect frame = progress.frameGeometry() | progress.geometry().marginsAdded(decoration);
  return InDevicePixels(QRect(form.mapFromGlobal(frame.topLeft()), frame.size()), form.devicePixelRatioF())
      .adjusted(-2, -2, 2, 2);
}

// Notes and answers a message box shown while it lives, with the fields as
// they stood under the box.
struct BoxWatch {
  QTimer poll;
  bool shown = false;
  QString text;
  Texts fieldsUnderBox;

  explicit BoxWatch(TForm1& form) {
    QObject::connect(&poll, &QTimer::timeout, [this, &form] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shown = true;
      text = box->text();
      fieldsUnderBox = FieldTexts(form);
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start(5);
  }
};

// A magenta window mapped over the main window, outside the window
// manager's reach; hide() takes it away again.
struct Cover : QWidget {
  explicit Cover(const QWidget& over)
      : QWidget(nullptr, Qt::Window | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint) {
    setAutoFillBackground(true);
    QPalette magenta = palette();
    magenta.setColor(QPalette::Window, Qt::magenta);
    setPalette(magenta);
    setGeometry(over.geometry());
    show();
  }
};

QProgressDialog* ShownProgressWindow(TForm1& form) {
  QProgressDialog* progress = form.Recalculation().ProgressWindow();
  return progress != nullptr && progress->isVisible() ? progress : nullptr;
}

// Runs during the click, from the run's own event loop, once the progress
// window shows; false (and the step not run) when it never showed.
void WhenProgressShows(TForm1& form, bool& shown, std::function<void(QProgressDialog&)> step) {
  QTimer::singleShot(0, &form, [&form, &shown, step] {
    shown = QTest::qWaitFor([&form] { return ShownProgressWindow(form) != nullptr; }, 60000);
    if (shown) step(*ShownProgressWindow(form));
  });
}

}  // namespace

class RecalculationTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { decorated::PrepareApplication(); }
  void init() { QVERIFY(decorated::ShowMainWindow(form_)); }
  void cleanup() { glimbo::app::DestroyWindows(); }

  void progressWindowStopsTheRunAndTheWindowStaysAsItWas_data();
  void progressWindowStopsTheRunAndTheWindowStaysAsItWas();
  void windowRepaintsWhileTheRunGoesOn();
  void windowRepaintsWhileAFrameIsDrawnInParts();
  void closingTheWindowStopsTheRun();
  void aRunWhoseThreadCannotStartLeavesTheWindowWorking();
  void finishedRunLeavesWhatTheComputationLeaves_data();
  void finishedRunLeavesWhatTheComputationLeaves();

private:
  // A small point cloud computed and shown, then many points typed in.
  void ShowSmallCloudThenTypeMany() {
    form_->Edit3->setText(QStringLiteral("1000"));
    form_->BitBtn2->click();
    QVERIFY(!form_->Edit4->text().isEmpty());
    form_->Edit3->setText(QString::fromLatin1(kManyPoints));
  }

  TForm1* form_ = nullptr;
};

void RecalculationTest::progressWindowStopsTheRunAndTheWindowStaysAsItWas_data() {
  QTest::addColumn<bool>("byEscape");
  QTest::addColumn<bool>("histogram");
  QTest::newRow("Escape, point cloud") << true << false;
  QTest::newRow("button, bar chart") << false << true;
}

// The earlier result stays: fields, the picture, and what a reset draws.
void RecalculationTest::progressWindowStopsTheRunAndTheWindowStaysAsItWas() {
  QFETCH(bool, byEscape);
  QFETCH(bool, histogram);
  ShowSmallCloudThenTypeMany();
  form_->BitBtn1->click();  // the rotation on: held for the run, given back
  form_->BitBtn1->click();
  if (histogram) form_->RadioButton2->click();
  const Texts fields = FieldTexts(*form_);
  const QImage before = decorated::Shot(*form_);
  const uint32_t drawCount = form_->Store().DrawCount;

  bool shown = false;
  QString title, label, accessibleName, button;
  bool modal = false;
  WhenProgressShows(*form_, shown, [&](QProgressDialog& progress) {
    title = progress.windowTitle();
    label = progress.labelText();
    accessibleName = progress.accessibleName();
    modal = progress.windowModality() == Qt::WindowModal;
    if (auto* cancel = progress.findChild<QPushButton*>()) button = cancel->text();
    if (byEscape)
      QTest::keyClick(&progress, Qt::Key_Escape);
    else
      QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
  });
  BoxWatch box(*form_);
  form_->BitBtn2->click();

  QVERIFY(shown);
  QCOMPARE(title, QStringLiteral("OpenGL Glimbo"));
  QCOMPARE(label, histogram ? QStringLiteral("Расчёт гистограмм") : QStringLiteral("Расчёт облака точек"));
  QCOMPARE(button, QStringLiteral("Остановить"));
  QVERIFY(!accessibleName.isEmpty());
  QVERIFY(modal);
  QVERIFY(!form_->Recalculation().Running());
  QVERIFY(!box.shown);
  QVERIFY(FieldTexts(*form_) == fields);
  QCOMPARE(form_->Store().DrawCount, drawCount);
  QVERIFY(!form_->Store().HistogramView);
  // The control panel is left out: whether its focused field shows its
  // caret depends on when the window manager gives the focus back.
  const std::vector<QRect> panel = {InDevicePixels(form_->Panel1->geometry(), form_->devicePixelRatioF())};
  QVERIFY(SameOutside(decorated::Shot(*form_), before, panel));
  form_->Button1->click();  // the reset draws the earlier cloud
  QVERIFY(SameOutside(decorated::Shot(*form_), before, panel));
}

// A window mapped over the main window and taken away while the run goes
// on: the uncovered main window shows its last frame again.
void RecalculationTest::windowRepaintsWhileTheRunGoesOn() {
  if (!OnX11()) QSKIP("reads the X server's pixels");
  ShowSmallCloudThenTypeMany();
  const QImage before = SettledOnScreen(*form_);

  bool shown = false, covered = false, repainted = false;
  QRect differing;
  WhenProgressShows(*form_, shown, [&](QProgressDialog& progress) {
    Cover cover(*form_);
    desktop::WaitUntilDecorated(progress);
    // Taken anew at each look: the window manager may still move the
    // progress window once it has decorated it.
    const auto excluded = [&] {
      return std::vector<QRect>{ProgressArea(*form_, progress),
                                InDevicePixels(form_->Panel1->geometry(), form_->devicePixelRatioF())};
    };
    covered = QTest::qWaitFor([&] { return !SameOutside(OnScreen(*form_), before, excluded()); }, 10000);
    cover.hide();
    repainted = QTest::qWaitFor([&] { return SameOutside(OnScreen(*form_), before, excluded()); }, 10000);
    differing = DifferingOutside(OnScreen(*form_), before, excluded());
    form_->Recalculation().Stop();
  });
  form_->BitBtn2->click();

  QVERIFY(shown);
  QVERIFY(covered);
  QVERIFY2(repainted, qPrintable(QStringLiteral("the uncovered window was not repainted during the run: %1")
                                     .arg(QDebug::toString(differing))));
}

// The same while a frame is still being drawn in parts: the uncovered window
// shows the last whole frame, and the new frame once it is whole.
void RecalculationTest::windowRepaintsWhileAFrameIsDrawnInParts() {
  if (!OnX11()) QSKIP("reads the X server's pixels");
  form_->Edit3->setText(QStringLiteral("20000"));
  form_->BitBtn2->click();
  form_->Timer1Timer();
  const QImage before = SettledOnScreen(*form_);
  glimbo::view::GlView& view = *form_->View();
  view.SetPointsPerPart(1000);
  view.HoldParts(true);
  form_->Timer1Timer();  // the turned frame, held after its first part
  QVERIFY(view.FramePending());

  Cover cover(*form_);
  const std::vector<QRect> panel = {InDevicePixels(form_->Panel1->geometry(), form_->devicePixelRatioF())};
  QVERIFY(QTest::qWaitFor([&] { return !SameOutside(OnScreen(*form_), before, panel); }, 10000));
  cover.hide();
  const bool repainted = QTest::qWaitFor([&] { return SameOutside(OnScreen(*form_), before, panel); }, 10000);
  const QRect differing = DifferingOutside(OnScreen(*form_), before, panel);
  QVERIFY2(repainted, qPrintable(QStringLiteral("the uncovered window was not repainted during the frame: %1")
                                     .arg(QDebug::toString(differing))));
  QVERIFY(view.FramePending());
  view.HoldParts(false);
  QVERIFY(QTest::qWaitFor([&] { return !view.FramePending(); }, 60000));
  const QImage inParts = SettledOnScreen(*form_);
  QVERIFY(!SameOutside(inParts, before, panel));
  // The same frame drawn at once, at whatever scale the screen has.
  view.SetPointsPerPart(glimbo::view::kPointsPerPart);
  form_->Button1->click();
  form_->Timer1Timer();
  form_->Timer1Timer();
  QVERIFY(SameOutside(SettledOnScreen(*form_), inParts, panel));
}

// Closing the main window during a run stops the run; the click returns
// with nothing published and no message, and the rotation that was on
// stays off, as closing left it.
void RecalculationTest::closingTheWindowStopsTheRun() {
  ShowSmallCloudThenTypeMany();
  form_->BitBtn1->click();  // the rotation on
  QVERIFY(form_->TimerEnabled());
  const Texts fields = FieldTexts(*form_);
  const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(true);
  bool shown = false;
  WhenProgressShows(*form_, shown, [&](QProgressDialog&) { form_->close(); });
  BoxWatch box(*form_);
  form_->BitBtn2->click();
  QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);

  QVERIFY(shown);
  QVERIFY(!form_->isVisible());
  QVERIFY(!form_->Recalculation().Running());
  QVERIFY(!form_->TimerEnabled());
  QVERIFY(!box.shown);
  QVERIFY(FieldTexts(*form_) == fields);
}

// A run whose worker thread the system refuses fails the click with the
// system's reason; the window then takes input and runs the next click.
void RecalculationTest::aRunWhoseThreadCannotStartLeavesTheWindowWorking() {
  form_->Edit3->setText(QStringLiteral("1000"));
  BoxWatch box(*form_);
  gRefusedThreads = 1;
  form_->BitBtn2->click();
  gRefusedThreads = 0;
  QVERIFY(box.shown);
  QVERIFY(!form_->Recalculation().Running());
  QVERIFY(form_->Edit4->text().isEmpty());
  form_->BitBtn2->click();
  QVERIFY(!form_->Edit4->text().isEmpty());
}

void RecalculationTest::finishedRunLeavesWhatTheComputationLeaves_data() {
  QTest::addColumn<bool>("histogram");
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("text");
  QTest::newRow("point cloud") << false << 0 << QString();
  QTest::newRow("bar chart") << true << 0 << QString();
  QTest::newRow("point cloud, bad count") << false << 3 << QStringLiteral("много");
  QTest::newRow("bar chart, bad bins after the moments") << true << 11 << QStringLiteral("x");
  QTest::newRow("bar chart, no bins") << true << 11 << QStringLiteral("-1");
  QTest::newRow("bar chart, bad scale at the end") << true << 18 << QStringLiteral("y");
}

// The window's fields, the order of the message after them, and the store a
// later rotation draws are those of the computation on the plain model with
// the window's earlier store, failures included.
void RecalculationTest::finishedRunLeavesWhatTheComputationLeaves() {
  QFETCH(bool, histogram);
  QFETCH(int, field);
  QFETCH(QString, text);
  // An earlier bar chart, then a point cloud, so that both kinds of array
  // hold something a failure could leave.
  form_->Edit3->setText(QStringLiteral("500"));
  form_->RadioButton2->click();
  form_->BitBtn2->click();
  form_->RadioButton1->click();
  form_->Edit3->setText(QStringLiteral("700"));
  form_->BitBtn2->click();
  if (histogram) form_->RadioButton2->click();
  form_->Edit3->setText(QStringLiteral("2000"));
  form_->Edit11->setText(QStringLiteral("7"));
  if (field != 0) form_->FieldEdit(static_cast<Field>(field))->setText(text);

  glimbo::stats::PanelModel model(",");
  for (int i = 1; i <= glimbo::stats::kFieldCount; ++i)
    model.SetText(static_cast<Field>(i), form_->Text(static_cast<Field>(i)));
  for (List list : {List::ComboBox1, List::ComboBox2, List::ComboBox3})
    model.SetItemIndex(list, form_->ItemIndex(list));
  glimbo::stats::SampleStore modelStore = form_->Store();
  modelStore.HistogramView = histogram;
  std::string message;
  try {
    if (histogram)
      glimbo::stats::ComputeHistogram(model, modelStore);
    else
      glimbo::stats::ComputeScatter(model, modelStore);
  } catch (const std::exception& error) {
    message = glimbo::stats::ErrorBoxText(error.what());
  }

  BoxWatch box(*form_);
  form_->BitBtn2->click();
  QCOMPARE(box.shown, !message.empty());

  for (int i = 1; i <= glimbo::stats::kFieldCount; ++i)
    QCOMPARE(form_->Text(static_cast<Field>(i)), model.Text(static_cast<Field>(i)));
  if (!message.empty()) {
    QCOMPARE(box.text.toStdString(), message);
    QVERIFY(box.fieldsUnderBox == FieldTexts(*form_));
  }
  QCOMPARE(form_->TimerEnabled(), model.TimerEnabled());
  const glimbo::stats::SampleStore& store = form_->Store();
  QCOMPARE(store.DrawCount, modelStore.DrawCount);
  QCOMPARE(store.HistogramView, modelStore.HistogramView);
  QCOMPARE(glimbo::stats::ScatterPointCount(store), glimbo::stats::ScatterPointCount(modelStore));
  const uint32_t points = glimbo::stats::ScatterPointCount(store);
  for (std::size_t i = 0; i < std::size_t{points} * 3; ++i) QCOMPARE(store.Samples[i], modelStore.Samples[i]);
  const auto same = [](const glimbo::stats::FloatArray& a, const glimbo::stats::FloatArray& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i]) && !(a[i] != a[i] && b[i] != b[i])) return false;
    return true;
  };
  QVERIFY(same(store.HistX, modelStore.HistX));
  QVERIFY(same(store.TheoryX, modelStore.TheoryX));
  QVERIFY(same(store.HistZ, modelStore.HistZ));
  QVERIFY(same(store.TheoryZ, modelStore.TheoryZ));
}

QTEST_MAIN(RecalculationTest)
#include "test_recalculation.moc"
