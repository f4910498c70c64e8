// The verdict beside U: after a histogram run each U field's tooltip and
// accessible description give glimbo-cli --fit's numbers for the same
// panel, computed only once wanted; after a point cloud, a failed run or
// where no test is defined there is none; a stopped run leaves the earlier.
#include <QAccessible>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/cli/fit_report.h"
#include "decorated_window.h"
#include "stats/fit_verdict.h"
#include "stats/float_array.h"
#include "ui/background_run.h"
#include "ui/fit_verdicts.h"

using glimbo::stats::Field;
using glimbo::ui::FitVerdicts;
using glimbo::ui::TForm1;

namespace {

QLineEdit* UField(TForm1& form, std::size_t axis) {
  return form.FieldEdit(glimbo::stats::kFitAxes[axis].goodness);
}

QString Description(QWidget* widget) {
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
  return spoken != nullptr ? spoken->text(QAccessible::Description) : QStringLiteral("<none>");
}

// What hovering the field asks for.
void AskTooltip(QWidget* field) {
  QHelpEvent help(QEvent::ToolTip, field->rect().center(), field->mapToGlobal(field->rect().center()));
  QApplication::sendEvent(field, &help);
}

// The tooltip --fit's lines give for the axis: its five texts, X's first.
QString ExpectedVerdict(TForm1& form, std::size_t axis) {
  const auto lines = glimbo::cli::FitLines(form, form.Store());
  const auto text = [&](std::size_t k) { return QString::fromStdString(lines[axis * 5 + k].text); };
  QStringList said;
  if (!text(0).isEmpty())
    said << QStringLiteral("Критерий χ² Пирсона: χ² = %1, степеней свободы: %2, p = %3").arg(text(0), text(1), text(2));
  if (!text(3).isEmpty())
    said << QStringLiteral("Критерий Колмогорова–Смирнова: D = %1, p = %2").arg(text(3), text(4));
  return said.join(QLatin1Char('\n'));
}

// The float arrays' storage, where the first block of samples asked for
// fails, as though memory held only one store, and the next one waits on
// the computing thread until the window's thread has looked around.
namespace second_store {
constexpr std::size_t kSamplesBytes = std::size_t{1} << 20;
std::atomic<int> asked{0};
std::atomic<bool> waiting{false}, lookedAround{false};

bool Fails(std::size_t bytes) {
  if (bytes < kSamplesBytes) return false;
  const int n = asked++;
  if (n == 0) return true;
  if (n == 1) {
    waiting = true;
    for (int ms = 0; ms < 30000 && !lookedAround; ++ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void Plan() {
  asked = 0;
  waiting = false;
  lookedAround = false;
  glimbo::stats::gFloatStorage = {
      .zeroed = [](std::size_t count, std::size_t size) {
        return Fails(count * size) ? nullptr : std::calloc(count, size);
      },
      .fresh = [](std::size_t size) { return Fails(size) ? nullptr : std::malloc(size); },
      .resized = [](void* block, std::size_t size) {
        return Fails(size) ? nullptr : std::realloc(block, size);
      },
  };
}

void Unplan() { glimbo::stats::gFloatStorage = {}; }
}  // namespace second_store

bool WaitUntilComputed(TForm1& form) {
  return QTest::qWaitFor([&form] { return !form.Verdicts().Computing(); }, 60000);
}

}  // namespace

class VerdictTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { decorated::PrepareApplication(); }
  void init() {
    QVERIFY(decorated::ShowMainWindow(form_));
    if (QAccessible::isActive()) QSKIP("a screen reader listens: the verdicts are wanted at once");
  }
  void cleanup() { glimbo::app::DestroyWindows(); }

  void eachFieldTellsItsAxisFitWhenFirstWanted_data();
  void eachFieldTellsItsAxisFitWhenFirstWanted();
  void noVerdictAfterACloudAFailureOrWhereUndefined();
  void stoppedRunLeavesTheEarlierVerdict();
  void runReplacingSamplesBeingJudgedGivesTheVerdictUp();
  void hoveredFieldShowsTheVerdictWhenItComes();
  void samplesGivenUpForMemoryEndTheirVerdictFirst();

private:
  void RunHistogram(const QString& points) {
    form_->Edit3->setText(points);
    form_->RadioButton2->click();
    form_->BitBtn2->click();
  }

  TForm1* form_ = nullptr;
};

void VerdictTest::eachFieldTellsItsAxisFitWhenFirstWanted_data() {
  QTest::addColumn<int>("lawX");
  QTest::addColumn<int>("lawZ");
  QTest::addColumn<QString>("sigma");
  QTest::addColumn<QString>("bins");
  QTest::newRow("no law chosen, 30 intervals") << -1 << -1 << "2" << "30";
  QTest::newRow("uniform X, Rayleigh Z") << 0 << 1 << "3" << "12";
  QTest::newRow("one interval: Kolmogorov-Smirnov alone") << 1 << 0 << "2" << "1";
}

void VerdictTest::eachFieldTellsItsAxisFitWhenFirstWanted() {
  QFETCH(int, lawX);
  QFETCH(int, lawZ);
  QFETCH(QString, sigma);
  QFETCH(QString, bins);
  form_->ComboBox1->setCurrentIndex(lawX);
  form_->ComboBox3->setCurrentIndex(lawZ);
  form_->Edit10->setText(sigma);
  form_->Edit11->setText(bins);
  RunHistogram(QStringLiteral("3000"));
  QVERIFY(!form_->Edit19->text().isEmpty());

  // A run that nobody asks about computes no verdict.
  QTest::qWait(50);
  QCOMPARE(form_->Verdicts().Computations(), 0);
  for (std::size_t a = 0; a < 2; ++a) {
    QVERIFY(UField(*form_, a)->toolTip().isEmpty());
    QVERIFY(Description(UField(*form_, a)).isEmpty());
  }
  // The verdict is of the run's panel, whatever is typed in after it.
  const std::array<QString, 2> expected = {ExpectedVerdict(*form_, 0), ExpectedVerdict(*form_, 1)};
  form_->Edit10->setText(QStringLiteral("7"));
  form_->Edit11->setText(QStringLiteral("5"));
  form_->ComboBox1->setCurrentIndex(lawX == 1 ? 0 : 1);
  QVERIFY(!expected[0].isEmpty());
  QVERIFY(expected[0] != expected[1]);

  for (std::size_t a = 0; a < 2; ++a) {
    AskTooltip(UField(*form_, a));
    QCOMPARE(form_->Verdicts().Computations(), static_cast<int>(a + 1));
    QVERIFY(WaitUntilComputed(*form_));
    QCOMPARE(UField(*form_, a)->toolTip(), expected[a]);
    QCOMPARE(Description(UField(*form_, a)), expected[a]);
    if (a == 0) QVERIFY(UField(*form_, 1)->toolTip().isEmpty());  // Z's not yet wanted
  }
  // Asked again, each is told from what it was told.
  for (std::size_t a = 0; a < 2; ++a) AskTooltip(UField(*form_, a));
  QCOMPARE(form_->Verdicts().Computations(), 2);
}

void VerdictTest::noVerdictAfterACloudAFailureOrWhereUndefined() {
  const auto told = [this] {
    for (std::size_t a = 0; a < 2; ++a) AskTooltip(UField(*form_, a));
    return WaitUntilComputed(*form_);
  };
  const auto none = [this] {
    for (std::size_t a = 0; a < 2; ++a)
      if (!UField(*form_, a)->toolTip().isEmpty() || !Description(UField(*form_, a)).isEmpty()) return false;
    return true;
  };
  RunHistogram(QStringLiteral("2000"));
  QVERIFY(told());
  QVERIFY(!none());

  // A point cloud takes it away, and nothing is computed when asked.
  form_->RadioButton1->click();
  form_->BitBtn2->click();
  QVERIFY(none());
  const int computed = form_->Verdicts().Computations();
  QVERIFY(told());
  QCOMPARE(form_->Verdicts().Computations(), computed);
  QVERIFY(none());

  // A sigma that gives the Rayleigh law no values: no test is defined.
  form_->ComboBox1->setCurrentIndex(1);
  form_->ComboBox3->setCurrentIndex(1);
  form_->Edit10->setText(QStringLiteral("0"));
  RunHistogram(QStringLiteral("2000"));
  QVERIFY(told());
  QCOMPARE(form_->Verdicts().Computations(), computed + 2);
  QVERIFY(none());

  // A histogram run that fails after its moments.
  form_->Edit10->setText(QStringLiteral("2"));
  RunHistogram(QStringLiteral("2000"));
  QVERIFY(told());
  QVERIFY(!none());
  form_->Edit11->setText(QStringLiteral("x"));
  QTimer box;
  QObject::connect(&box, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  box.start(5);
  RunHistogram(QStringLiteral("2000"));
  box.stop();
  QVERIFY(none());
  QVERIFY(told());
  QVERIFY(none());
}

// Stopped before the verdict was wanted and after: the earlier run's
// verdict stays, as do its fields.
void VerdictTest::stoppedRunLeavesTheEarlierVerdict() {
  RunHistogram(QStringLiteral("2000"));
  AskTooltip(form_->Edit19);
  QVERIFY(WaitUntilComputed(*form_));
  const QString toldX = form_->Edit19->toolTip();
  QCOMPARE(toldX, ExpectedVerdict(*form_, 0));
  const QString expectedZ = ExpectedVerdict(*form_, 1);

  bool shown = false;
  QTimer::singleShot(0, form_, [this, &shown] {
    shown = QTest::qWaitFor([this] {
      QProgressDialog* progress = form_->Recalculation().ProgressWindow();
      return progress != nullptr && progress->isVisible();
    }, 60000);
    form_->Recalculation().Stop();
  });
  RunHistogram(QStringLiteral("30000000"));
  QVERIFY(shown);
  QCOMPARE(form_->Edit19->toolTip(), toldX);
  QCOMPARE(Description(form_->Edit19), toldX);
  QVERIFY(form_->Edit20->toolTip().isEmpty());
  AskTooltip(form_->Edit20);
  QVERIFY(WaitUntilComputed(*form_));
  QCOMPARE(form_->Edit20->toolTip(), expectedZ);
}

// A verdict still being computed when a later run replaces the samples it
// reads: it reads on from the samples it keeps (a sanitizer build sees any
// read of freed ones), and its result is given up.
void VerdictTest::runReplacingSamplesBeingJudgedGivesTheVerdictUp() {
  RunHistogram(QStringLiteral("4000000"));
  AskTooltip(form_->Edit19);
  QVERIFY(form_->Verdicts().Computing());
  RunHistogram(QStringLiteral("1000"));
  QVERIFY(WaitUntilComputed(*form_));
  QVERIFY(form_->Edit19->toolTip().isEmpty());
  AskTooltip(form_->Edit19);
  QVERIFY(WaitUntilComputed(*form_));
  QCOMPARE(form_->Edit19->toolTip(), ExpectedVerdict(*form_, 0));
}

// The pointer rests on U X: the tooltip says the verdict is coming while
// the sort of 10^7 values goes on, then shows the verdict in its place.
void VerdictTest::hoveredFieldShowsTheVerdictWhenItComes() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("moves the pointer through the X server");
  RunHistogram(QStringLiteral("10000000"));
  const QString expected = ExpectedVerdict(*form_, 0);
  QTest::mouseMove(form_->Edit19);
  QVERIFY(QTest::qWaitFor([this] { return form_->Edit19->underMouse(); }, 5000));
  AskTooltip(form_->Edit19);
  QVERIFY(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 60000));
  if (form_->Verdicts().Computing()) QCOMPARE(QToolTip::text(), QStringLiteral("Критерии согласия считаются…"));
  QVERIFY(WaitUntilComputed(*form_));
  QVERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), expected);
  QCOMPARE(Description(form_->Edit19), expected);
}

// Memory for one store only: the run is made again with the earlier samples
// given up, and a verdict still sorting them ends before it, so that they
// and their sorted copy are given back for the new samples.
void VerdictTest::samplesGivenUpForMemoryEndTheirVerdictFirst() {
  RunHistogram(QStringLiteral("10000000"));
  AskTooltip(form_->Edit19);
  QVERIFY(form_->Verdicts().Computing());
  second_store::Plan();
  bool judgingDuringRetry = true;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!second_store::waiting || second_store::lookedAround) return;
    judgingDuringRetry = form_->Verdicts().Computing();
    second_store::lookedAround = true;
  });
  look.start(1);
  RunHistogram(QStringLiteral("10000000"));
  look.stop();
  second_store::Unplan();
  QCOMPARE(second_store::asked.load() >= 2, true);
  QVERIFY(second_store::lookedAround);
  QVERIFY(!judgingDuringRetry);
  // The run made again has its own verdict.
  QVERIFY(!form_->Edit19->text().isEmpty());
  AskTooltip(form_->Edit19);
  QVERIFY(WaitUntilComputed(*form_));
  QCOMPARE(form_->Edit19->toolTip(), ExpectedVerdict(*form_, 0));
}

QTEST_MAIN(VerdictTest)
#include "test_u_verdict.moc"
