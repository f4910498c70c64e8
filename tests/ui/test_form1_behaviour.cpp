// The main window at work: Enter and the default button, the exclusive
// options, the panel fields under the engine's computations, the error box
// and the rotation switch.
#include <functional>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/startup.h"
#include "message_box_answer.h"
#include "stats/distributions/distributions.h"
#include "stats/panel_model.h"
#include "stats/scatter.h"
#include "ui/about_box.h"
#include "ui/form1.h"

using glimbo::stats::Field;
using glimbo::stats::List;
using glimbo::stats::Option;
using glimbo::ui::TForm1;
using glimbo::ui::AboutBox;

namespace {

// The six mean and variance fields after "Пересчитать" with the defaults.
const std::pair<Field, const char*> kDefaultScatterResults[] = {
    {Field::Edit4, "0,510960466470579"}, {Field::Edit5, "0,481588383033642"},
    {Field::Edit6, "0,507531513588369"}, {Field::Edit9, "0,079053717002562"},
    {Field::Edit8, "0,0832291833763175"}, {Field::Edit7, "0,083312148660828"},
};

}  // namespace

// The program's windows are built by init() before each test and destroyed by cleanup() after it,
// so a test may leave texts, options or the timer in any state. The tests drive the real widgets
// with simulated keys and mouse clicks, then read the outcome from the fields, from Timer1 or from
// Store().
class Form1Behaviour : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void enterRecalculates_data();
  void enterRecalculates();
  void enterOnFocusedButtonPressesThatButton();
  void enterInOpenListOnlyClosesIt();
  void choosingAListItemSetsItsIndex();
  void optionsAreExclusive();
  void computationsRunOnTheWindowAsOnTheModel();
  void resultFieldsAreSelectableNotTypeable();
  void badSeedShowsErrorBoxAndWindowGoesOn();
  void pointSeparatorRejectsTheCommaDefaults();
  void rotationSwitchesAndSurvivesRecalculation();
  void aboutButtonShowsAboutWindowModelessly();

private:
  // A failed QCOMPARE in here returns from this helper alone, not from the test that called it.
  // The tests therefore call it as their last step.
  void ExpectDefaultScatterResults();
  // Set by init() and invalid once cleanup() has run; the windows belong to the start-up code, not
  // to this class.
  TForm1* form_ = nullptr;
};

void Form1Behaviour::initTestCase() { glimbo::app::PrepareApplication(*qApp); }

// The comma separator is set explicitly because the default texts, such as "0,2323", are written
// with a comma and would otherwise depend on the environment. The window must also be active, not
// just exposed: without an active window there is no focus widget, and the key tests would have
// nowhere to send their keys.
void Form1Behaviour::init() {
  form_ = glimbo::app::CreateWindows();
  form_->SetDecimalSeparator(",");
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_));
}

void Form1Behaviour::cleanup() { glimbo::app::DestroyWindows(); }

// Usable after a computation with untouched inputs. The texts are compared to the last digit, so a
// change in rounding or in number formatting shows here as well as a change in the computation.
void Form1Behaviour::ExpectDefaultScatterResults() {
  for (const auto& [field, text] : kDefaultScatterResults)
    QCOMPARE(form_->FieldEdit(field)->text(), QString::fromUtf8(text));
  QVERIFY(!form_->Store().HistogramView);
  QCOMPARE(form_->Store().DrawCount, 2997u);
}

// The rows cover text inputs, a read-only result field, an editable list and an option, because
// each kind of widget could swallow the key before the default button sees it. Keypad Enter has
// its own key code in Qt and gets a row of its own.
void Form1Behaviour::enterRecalculates_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  for (const char* name : {"Edit1", "Edit3", "Edit18", "Edit4", "ComboBox2", "RadioButton1"}) {
    QTest::addRow("%s Return", name) << QString::fromLatin1(name) << int(Qt::Key_Return);
  }
  QTest::addRow("Edit2 keypad Enter") << QStringLiteral("Edit2") << int(Qt::Key_Enter);
}

// The key goes to the widget that really holds the focus, not to the one looked up: for ComboBox2
// that may be the line edit inside the list.
void Form1Behaviour::enterRecalculates() {
  QFETCH(QString, control);
  QFETCH(int, key);
  auto* widget = form_->findChild<QWidget*>(control);
  QVERIFY(widget != nullptr);
  widget->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  ExpectDefaultScatterResults();
}

// A focused button takes Enter ahead of the default button. Enter on BitBtn1 starts Timer1 and
// leaves Edit4 empty, Space presses the same button again and stops the timer, and Enter on
// BitBtn2 runs the computation.
void Form1Behaviour::enterOnFocusedButtonPressesThatButton() {
  form_->BitBtn1->setFocus();
  QTest::keyClick(form_->BitBtn1, Qt::Key_Return);
  QVERIFY(form_->Timer1->isActive());
  QVERIFY(form_->Edit4->text().isEmpty());  // "Пересчитать" was not pressed
  QTest::keyClick(form_->BitBtn1, Qt::Key_Space);
  QVERIFY(!form_->Timer1->isActive());
  form_->BitBtn2->setFocus();
  QTest::keyClick(form_->BitBtn2, Qt::Key_Return);
  ExpectDefaultScatterResults();
}

void Form1Behaviour::enterInOpenListOnlyClosesIt() {
  QComboBox* list = form_->ComboBox1;
  list->setFocus();
  list->showPopup();
  QTRY_VERIFY(list->view()->isVisible());
  QTest::keyClick(list->view(), Qt::Key_Down);
  // Read before Return is sent, since closing the list may change what the view has highlighted.
  const int highlighted = list->view()->currentIndex().row();
  // The list starts with index -1, so without this check a view with nothing highlighted would let
  // the last comparison pass as -1 against -1.
  QVERIFY(highlighted >= 0);
  QTest::keyClick(list->view(), Qt::Key_Return);
  QTRY_VERIFY(!list->view()->isVisible());
  QVERIFY(form_->Edit4->text().isEmpty());
  QCOMPARE(form_->ItemIndex(List::ComboBox1), highlighted);
}

void Form1Behaviour::choosingAListItemSetsItsIndex() {
  QComboBox* list = form_->ComboBox3;
  QCOMPARE(form_->ItemIndex(List::ComboBox3), -1);
  list->setCurrentIndex(1);
  QCOMPARE(form_->ItemIndex(List::ComboBox3), 1);
  QCOMPARE(list->currentText(), QStringLiteral("Релея"));
  // Typed text that matches no item selects nothing and adds no item.
  list->setFocus();
  // Selecting everything makes the typed letters replace "Релея"; otherwise the line edit would
  // hold both texts joined together.
  list->lineEdit()->selectAll();
  QTest::keyClicks(list->lineEdit(), QStringLiteral("xyz"));
  QTest::keyClick(list->lineEdit(), Qt::Key_Return);
  // An editable Qt list can by default add typed text as a new item on Return, so the count must
  // still equal the size of the distribution table.
  QCOMPARE(list->count(), static_cast<int>(std::size(glimbo::stats::kDistributions)));
  QCOMPARE(form_->ItemIndex(List::ComboBox3), 1);
}

void Form1Behaviour::optionsAreExclusive() {
  // Created before the first click so that it sees every toggle. The first click gives one signal;
  // the second, on an option already checked, must leave the count at 1.
  QSignalSpy histogramToggles(form_->RadioButton2, &QRadioButton::toggled);
  QTest::mouseClick(form_->RadioButton2, Qt::LeftButton);
  QVERIFY(form_->RadioButton2->isChecked());
  QVERIFY(!form_->RadioButton1->isChecked());
  QCOMPARE(histogramToggles.size(), 1);
  // Clicking the checked option changes nothing.
  QTest::mouseClick(form_->RadioButton2, Qt::LeftButton);
  QVERIFY(form_->RadioButton2->isChecked());
  QCOMPARE(histogramToggles.size(), 1);
  // The program checks through the panel fields; the rule is the same.
  form_->Check(Option::RadioButton1);
  QVERIFY(form_->Checked(Option::RadioButton1));
  QVERIFY(!form_->Checked(Option::RadioButton2));
  // Calls the handler directly, without a mouse event, to show that it moves the check mark too.
  form_->RadioButton2Click();
  QVERIFY(form_->Checked(Option::RadioButton2));
  QVERIFY(!form_->Checked(Option::RadioButton1));
  // Switching the option alone computes nothing.
  QVERIFY(form_->Edit4->text().isEmpty());
  // The store follows the option at the next computation, not at the click, so it still describes
  // the scatter view here.
  QVERIFY(!form_->Store().HistogramView);
}

// The same inputs on the window and on the plain model give the same texts
// in every field, and the same store.
void Form1Behaviour::computationsRunOnTheWindowAsOnTheModel() {
  // The model needs the same separator as the window, or "0,7071" would be read differently on the
  // two sides.
  glimbo::stats::PanelModel model(",");
  const std::pair<Field, const char*> inputs[] = {
      {Field::Edit2, "0,7071"}, {Field::Edit3, "64"}, {Field::Edit10, "3"}};
  for (const auto& [field, text] : inputs) {
    model.SetText(field, text);
    form_->FieldEdit(field)->setText(QString::fromUtf8(text));
  }
  // Index 1 is "Релея", the distribution that Edit10 is for, so the changed "3" there takes part
  // in the comparison.
  model.SetItemIndex(List::ComboBox2, 1);
  form_->ComboBox2->setCurrentIndex(1);
  // Both sides start with a leftover text, so finding the field empty afterwards proves that the
  // computation cleared it.
  form_->Edit12->setText(QStringLiteral("stale"));
  model.SetText(Field::Edit12, "stale");

  glimbo::stats::SampleStore modelStore;
  glimbo::stats::ComputeScatter(model, modelStore);
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);

  // Field values count from 1 to kFieldCount inclusive, hence the cast from a loop that starts at
  // 1.
  for (int i = 1; i <= glimbo::stats::kFieldCount; ++i) {
    const auto field = static_cast<Field>(i);
    QCOMPARE(form_->Text(field), model.Text(field));
  }
  QVERIFY(form_->Edit12->text().isEmpty());
  QVERIFY(!form_->Edit4->text().isEmpty());
  QCOMPARE(form_->Store().DrawCount, modelStore.DrawCount);
  // Equal sizes are established first, because the loop below indexes both containers with the
  // model's size.
  QCOMPARE(form_->Store().Samples.size(), modelStore.Samples.size());
  for (std::size_t i = 0; i < modelStore.Samples.size(); ++i)
    QCOMPARE(form_->Store().Samples[i], modelStore.Samples[i]);
}

// Read-only, not disabled: typing "12" leaves the mean alone, while selecting and copying still
// work.
void Form1Behaviour::resultFieldsAreSelectableNotTypeable() {
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  const QString mean = form_->Edit4->text();
  QVERIFY(!mean.isEmpty());
  form_->Edit4->setFocus();
  QTest::keyClicks(form_->Edit4, QStringLiteral("12"));
  QCOMPARE(form_->Edit4->text(), mean);
  form_->Edit4->selectAll();
  QCOMPARE(form_->Edit4->selectedText(), mean);
  form_->Edit4->copy();
  QCOMPARE(QApplication::clipboard()->text(), mean);
}

// The marker texts and the running timer are set first so that the state afterwards shows how far
// the command got before the seed was refused.
void Form1Behaviour::badSeedShowsErrorBoxAndWindowGoesOn() {
  form_->SetText(Field::Edit4, "old mean");
  form_->Edit12->setText(QStringLiteral("old max"));
  form_->SetTimerEnabled(true);
  form_->Edit2->setText(QStringLiteral("0.2323"));

  MessageBoxSeen seen;
  // Armed before the key press, because the box is modal and the press does not return until the
  // box has been answered.
  AnswerNextMessageBox(seen);
  form_->Edit2->setFocus();
  QTest::keyClick(form_->Edit2, Qt::Key_Return);

  QVERIFY(seen.shown);
  QCOMPARE(seen.title, QStringLiteral("OpenGL Glimbo"));
  QCOMPARE(seen.text, QStringLiteral("'0.2323' is not a valid floating point value."));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // The command stopped at the seed: the extremes were already emptied, the
  // means keep their texts and the rotation stays off.
  QVERIFY(form_->Edit12->text().isEmpty());
  QCOMPARE(form_->Edit4->text(), QStringLiteral("old mean"));
  QVERIFY(!form_->Timer1->isActive());
  QVERIFY(form_->isVisible());

  // The window goes on working.
  form_->Edit2->setText(QStringLiteral("0,2323"));
  QTest::keyClick(form_->Edit2, Qt::Key_Return);
  ExpectDefaultScatterResults();
}

void Form1Behaviour::pointSeparatorRejectsTheCommaDefaults() {
  // With a full stop as separator the untouched default seed becomes invalid, so no input has to
  // be edited.
  form_->SetDecimalSeparator(".");
  MessageBoxSeen seen;
  AnswerNextMessageBox(seen);
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("'0,2323' is not a valid floating point value."));
  // A bad whole number in σ fails the same way, full stop included.
  form_->SetDecimalSeparator(",");
  form_->Edit10->setText(QStringLiteral("2,5"));
  // Resetting the record first keeps the first box's `shown` and text from satisfying the checks
  // on the second.
  AnswerNextMessageBox(seen = {});
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("'2,5' is not a valid integer value."));
}

void Form1Behaviour::rotationSwitchesAndSurvivesRecalculation() {
  QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
  QVERIFY(form_->Timer1->isActive());
  // The caption stays the same while the rotation runs; the timer is what tells the two states
  // apart.
  QCOMPARE(form_->BitBtn1->text(), QStringLiteral("Вращать"));
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);
  QVERIFY(form_->Timer1->isActive());  // held during the computation, then given back
  QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
  QVERIFY(!form_->Timer1->isActive());
}

void Form1Behaviour::aboutButtonShowsAboutWindowModelessly() {
  QVERIFY(!AboutBox->isVisible());
  QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
  QVERIFY(AboutBox->isVisible());
  // A modal window would block the click on BitBtn2 below, so this is checked before it.
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QTest::mouseClick(form_->BitBtn2, Qt::LeftButton);  // the main window still works
  ExpectDefaultScatterResults();
}

// Creates the QApplication before running the tests, so qApp is already valid in initTestCase().
QTEST_MAIN(Form1Behaviour)
#include "test_form1_behaviour.moc"
