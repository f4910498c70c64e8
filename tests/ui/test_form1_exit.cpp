// The program's life: the floating-point state set before anything else,
// and the end of the event loop by "Выход" or by the close box, with or
// without the about window on the screen.
#include <cfloat>
#include <cmath>
#include <functional>

#include <fpu_control.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/float_control.h"
#include "app/startup.h"
#include "ui/about_box.h"
#include "ui/form1.h"

using glimbo::ui::TForm1;
using glimbo::ui::AboutBox;

namespace {

// Runs the application's event loop as the main block does, with `closeIt`
// run once the window is up; gives the loop's exit code, or -1 when the
// loop had to be stopped from outside.
int RunUntilClosed(const std::function<void(TForm1&)>& closeIt, bool showAbout) {
  TForm1* form = glimbo::app::CreateWindows();
  form->show();
  if (showAbout) AboutBox->ShowAbout();
  QTimer::singleShot(200, form, [form, closeIt] { closeIt(*form); });
  bool stoppedFromOutside = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stoppedFromOutside = true;
    QCoreApplication::exit(1);
  });
  watchdog.start(10000);
  const int code = QApplication::exec();
  const bool formVisible = form->isVisible();
  glimbo::app::DestroyWindows();
  if (stoppedFromOutside || formVisible) return -1;
  return code;
}

}  // namespace

class Form1Exit : public QObject {
  Q_OBJECT
private slots:
  void floatControlIsSet();
  void floatControlSurvivesTheWindow();
  void qtDialogsSpeakTheUsersLanguage();
  void exitEndsProgram_data();
  void exitEndsProgram();
};

void Form1Exit::floatControlIsSet() {
#if defined(__x86_64__) || defined(__i386__)
  // Start from a 53-bit mantissa, rounding up and an unmasked zero divide.
  fpu_control_t other = 0x0A3B;
  _FPU_SETCW(other);
  QVERIFY(!glimbo::app::FloatControlIsSet());
  glimbo::app::SetProcessFloatControl();
  QVERIFY(glimbo::app::FloatControlIsSet());
  QCOMPARE(glimbo::app::CurrentX87ControlWord() & glimbo::app::kX87MeaningfulBits, 0x133F);
  // A full 64-bit mantissa: 1 + 2^-63 is distinct from 1.
  volatile long double one = 1.0L, tiny = LDBL_EPSILON;
  QVERIFY(one + tiny != one);
  // Masked exceptions: a zero divide and the log of zero give values, no trap.
  volatile long double zero = 0.0L;
  QVERIFY(std::isinf(one / zero));
  QVERIFY(std::isinf(std::log(zero)));
  QVERIFY(std::isnan(zero * (one / zero)));
#else
  QSKIP("no x87 unit");
#endif
}

// Creating the window and its OpenGL view and running events leaves the
// control word as the start-up set it.
void Form1Exit::floatControlSurvivesTheWindow() {
  glimbo::app::SetProcessFloatControl();
  TForm1* form = glimbo::app::CreateWindows();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
  QTest::qWait(100);
  QVERIFY(glimbo::app::FloatControlIsSet());
  glimbo::app::DestroyWindows();
}

// The test runs under a Russian locale (see main): Qt's own button texts
// come translated.
void Form1Exit::qtDialogsSpeakTheUsersLanguage() {
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

void Form1Exit::exitEndsProgram_data() {
  QTest::addColumn<bool>("byExitButton");
  QTest::addColumn<bool>("showAbout");
  QTest::newRow("Выход") << true << false;
  QTest::newRow("close box") << false << false;
  QTest::newRow("Выход, about window shown") << true << true;
  QTest::newRow("close box, about window shown") << false << true;
}

void Form1Exit::exitEndsProgram() {
  QFETCH(bool, byExitButton);
  QFETCH(bool, showAbout);
  const int code = RunUntilClosed(
      [byExitButton](TForm1& form) {
        if (byExitButton)
          QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
        else
          form.windowHandle()->close();  // what the window manager's close box asks
      },
      showAbout);
  QCOMPARE(code, 0);
}

int main(int argc, char** argv) {
  qputenv("LC_ALL", "ru_RU.UTF-8");
  glimbo::app::SetProcessFloatControl();
  QApplication application(argc, argv);
  glimbo::app::PrepareApplication(application);
  Form1Exit test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_form1_exit.moc"
