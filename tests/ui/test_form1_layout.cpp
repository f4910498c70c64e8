// The main window as the user first sees it: decoration, every control's place,
// caption and font, colours, hints, tab order and the start-up state.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../view/desktop.h"
#include "app/startup.h"
#include "stats/distributions/distributions.h"
#include "ui/bevel_panel.h"
#include "ui/form1.h"
#include "view/gl_view.h"

using glimbo::ui::TForm1;
using glimbo::ui::BevelPanel;

namespace {

// In the table below red marks the X captions, lime the Y, blue the Z, and yellow the headings of
// the groups on Panel2 and Panel3.
const QColor kYellow(255, 255, 0), kRed(255, 0, 0), kLime(0, 255, 0), kBlue(0, 0, 255);

// One row describes one control. controls_data() turns the rows into test data and
// everyControlIsInTheTable() checks the window against them, so a control added to a panel needs a
// row here.
struct ControlRow {
  // The widget's object name, which also becomes the test row's name and the key for finding the
  // widget.
  const char* name;
  // Object name of the panel that directly holds the control.
  const char* parent;
  // Relative to the parent panel. For a label the width is a lower bound, since labels size
  // themselves to their text; other controls must match exactly.
  QRect geometry;
  // UTF-8. For a list this is the text shown at the start, although no item is selected yet.
  const char* text;
  const char* family;  // null: the window font
  // A pixel size, not a point size, so it does not vary with the screen's resolution. It is
  // ignored, and written as 0, in rows with a null family.
  int pixels;
  bool bold;
  bool underline;
  // Checked for labels; controls() does not look at the text colour of other widgets.
  QColor colour;       // invalid: the window text colour
};

// The window's controls, as designed.
const ControlRow kControls[] = {
    {"Label1", "Panel1", {16, 8, 125, 16}, "Пульт управления:", "Arial", 13, true, false, {}},
    {"Label2", "Panel1", {16, 40, 88, 14}, "\"большое число\":", "Arial", 11, false, false, {}},
    {"Edit1", "Panel1", {16, 56, 65, 21}, "4345", nullptr, 0, false, false, {}},
    {"Label3", "Panel1", {16, 80, 129, 14}, "начальное значение ГСЧ:", "Arial", 11, false, false, {}},
    {"Edit2", "Panel1", {16, 96, 65, 21}, "0,2323", nullptr, 0, false, false, {}},
    {"Label4", "Panel1", {16, 120, 65, 14}, "число точек:", "Arial", 11, false, false, {}},
    {"Edit3", "Panel1", {16, 136, 73, 21}, "1000", nullptr, 0, false, false, {}},
    {"Label13", "Panel1", {16, 160, 125, 14}, "Распределения по осям:", "Arial", 11, false, false, {}},
    {"Label14", "Panel1", {24, 184, 9, 16}, "X", "Arial", 13, true, true, kRed},
    {"ComboBox1", "Panel1", {40, 184, 105, 21}, "Равномерное", nullptr, 0, false, false, {}},
    {"Label15", "Panel1", {25, 208, 8, 16}, "Y", "Arial", 13, true, true, kLime},
    {"ComboBox2", "Panel1", {40, 208, 105, 21}, "Равномерное", nullptr, 0, false, false, {}},
    {"Label16", "Panel1", {26, 232, 7, 16}, "Z", "Arial", 13, true, true, kBlue},
    {"ComboBox3", "Panel1", {40, 232, 105, 21}, "Равномерное", nullptr, 0, false, false, {}},
    {"RadioButton1", "Panel1", {16, 256, 89, 17}, "Вид:", "Arial", 11, true, false, {}},
    {"RadioButton2", "Panel1", {16, 272, 89, 17}, "Гистограмма:", "Arial", 11, true, false, {}},
    {"BitBtn2", "Panel1", {16, 296, 129, 33}, "Пересчитать", "Arial", 13, true, false, {}},
    {"Label17", "Panel1", {24, 344, 11, 16}, "q:", "Arial", 13, false, false, {}},
    {"Edit10", "Panel1", {40, 344, 25, 21}, "2", nullptr, 0, false, false, {}},
    {"Label28", "Panel1", {104, 344, 16, 16}, "Ci:", "Arial", 13, false, false, {}},
    {"Edit18", "Panel1", {120, 344, 33, 21}, "0,2", nullptr, 0, false, false, {}},
    {"Label18", "Panel1", {16, 384, 98, 14}, "Число интервалов:", "Arial", 11, false, false, {}},
    {"Edit11", "Panel1", {120, 376, 33, 21}, "30", nullptr, 0, false, false, {}},
    {"SpeedButton2", "Panel1", {112, 408, 33, 25}, "", nullptr, 0, false, false, {}},
    {"BitBtn1", "Panel1", {16, 432, 81, 33}, "Вращать", "Arial", 11, true, false, {}},
    {"Button1", "Panel1", {104, 440, 41, 25}, "Сброс", "Arial", 11, false, false, {}},
    {"SpeedButton1", "Panel1", {104, 480, 41, 41}, "", nullptr, 0, false, false, {}},
    {"BitBtn3", "Panel1", {16, 488, 81, 33}, "Выход", "Arial", 13, true, false, {}},

    {"Label5", "Panel2", {8, 8, 117, 16}, "Мат. ожидание (M):", "Arial", 13, false, false, kYellow},
    {"Label7", "Panel2", {144, 8, 9, 16}, "X", "Arial", 13, true, false, kRed},
    {"Label8", "Panel2", {144, 32, 8, 16}, "Y", "Arial", 13, true, false, kLime},
    {"Label9", "Panel2", {144, 56, 7, 16}, "Z", "Arial", 13, true, false, kBlue},
    {"Edit4", "Panel2", {168, 8, 121, 21}, "", nullptr, 0, false, false, {}},
    {"Edit5", "Panel2", {168, 32, 121, 21}, "", nullptr, 0, false, false, {}},
    {"Edit6", "Panel2", {168, 56, 121, 21}, "", nullptr, 0, false, false, {}},
    {"Label6", "Panel2", {304, 8, 90, 16}, "Дисперсия (D):", "Arial", 13, false, false, kYellow},
    {"Label10", "Panel2", {416, 8, 9, 16}, "X", "Arial", 13, true, false, kRed},
    {"Label11", "Panel2", {416, 32, 8, 16}, "Y", "Arial", 13, true, false, kLime},
    {"Label12", "Panel2", {416, 56, 7, 16}, "Z", "Arial", 13, true, false, kBlue},
    {"Edit9", "Panel2", {440, 8, 121, 21}, "", nullptr, 0, false, false, {}},
    {"Edit8", "Panel2", {440, 32, 121, 21}, "", nullptr, 0, false, false, {}},
    {"Edit7", "Panel2", {440, 56, 121, 21}, "", nullptr, 0, false, false, {}},

    {"Label19", "Panel3", {12, 8, 29, 16}, "Max:", "Arial", 13, false, false, kYellow},
    {"Label21", "Panel3", {8, 24, 9, 16}, "X", "Arial", 13, true, false, kRed},
    {"Edit12", "Panel3", {24, 24, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label22", "Panel3", {10, 48, 7, 16}, "Z", "Arial", 13, true, false, kBlue},
    {"Edit14", "Panel3", {24, 48, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label20", "Panel3", {12, 72, 25, 16}, "Min:", "Arial", 13, false, false, kYellow},
    {"Label23", "Panel3", {8, 88, 9, 16}, "X", "Arial", 13, true, false, kRed},
    {"Edit13", "Panel3", {24, 88, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label24", "Panel3", {10, 112, 7, 16}, "Z", "Arial", 13, true, false, kBlue},
    {"Edit15", "Panel3", {24, 112, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label25", "Panel3", {12, 136, 46, 16}, "Дельта:", "Arial", 13, false, false, kYellow},
    {"Label26", "Panel3", {8, 152, 9, 16}, "X", "Arial", 13, true, false, kRed},
    {"Edit16", "Panel3", {24, 152, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label27", "Panel3", {10, 176, 7, 16}, "Z", "Arial", 13, true, false, kBlue},
    {"Edit17", "Panel3", {24, 176, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label29", "Panel3", {12, 200, 13, 16}, "U:", "Arial", 13, false, false, kYellow},
    {"Label30", "Panel3", {8, 216, 9, 16}, "X", "Arial", 13, true, false, kRed},
    {"Edit19", "Panel3", {24, 216, 65, 21}, "", nullptr, 0, false, false, {}},
    {"Label31", "Panel3", {10, 240, 7, 16}, "Z", "Arial", 13, true, false, kBlue},
    {"Edit20", "Panel3", {24, 240, 65, 21}, "", nullptr, 0, false, false, {}},
};

// The order follows neither the numbers in the names nor the places on the panels. RadioButton2 is
// missing because an exclusive group has a single tab stop, its checked member, and the two
// SpeedButtons are missing because they take no focus.
const char* const kTabOrder[] = {
    "Edit1",  "BitBtn1", "Edit2",     "Edit3",        "BitBtn2",      "BitBtn3", "ComboBox1",
    "ComboBox2", "ComboBox3", "Edit10", "Button1", "RadioButton1", "Edit11",  "Edit18",
    "Edit4",  "Edit5",   "Edit6",     "Edit9",        "Edit8",        "Edit7",   "Edit12",
    "Edit13", "Edit14",  "Edit15",    "Edit16",       "Edit17",       "Edit19",  "Edit20"};

// Gives the visible text whatever the widget's kind. Push buttons, tool buttons and options share
// the QAbstractButton branch. The fallback is not an empty string because empty is a valid
// expectation in the table, for instance for Edit4, and an unexpected widget type must not match
// it.
QString TextOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* list = qobject_cast<const QComboBox*>(widget)) return list->currentText();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return QStringLiteral("<no text>");
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  // An editable list keeps its focus in its line edit.
  if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
  return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
}

}  // namespace

// One window serves all the tests, which run in the order declared here. A test that moves the
// focus or changes an option therefore has to put Edit1 and RadioButton1 back before it ends, and
// checks of the start-up state have to come before the tests that disturb it.
class Form1Layout : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  // Declared ahead of the other tests so that the picture shows the window before they touch it.
  void saveScreenshot();
  void windowDecoration();
  void windowIsCentred();
  void viewFillsClientArea();
  void panels_data();
  void panels();
  void controls_data();
  void controls();
  void everyControlIsInTheTable();
  void windowFontIsLiberationSans();
  void hints();
  // Has to stay before tabOrder() and the tests after it, because it expects the focus still where
  // the program first put it.
  void startState();
  void glyphs();
  void tabOrder();
  void tabOrderSkipsUncheckedOption();
  void emptyResultFieldShowsTheFocus();
  void focusFrameKeepsClearOfTheCaption();
  void screenReaderNamesEveryControl();

private:
  // Valid from initTestCase() to cleanupTestCase(); the start-up code owns the window.
  TForm1* form_ = nullptr;
};

// Exposure is enough for geometry and pictures, but the focus tests need an active window, without
// which focusWidget() is null.
void Form1Layout::initTestCase() {
  glimbo::app::PrepareApplication(*qApp);
  form_ = glimbo::app::CreateWindows();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_));
}

void Form1Layout::cleanupTestCase() { glimbo::app::DestroyWindows(); }

void Form1Layout::windowDecoration() {
  QCOMPARE(form_->size(), QSize(782, 555));
  // Equal minimum and maximum sizes are what fix the window's size: Qt clamps the resize to 900 by
  // 700 below back to 782 by 555.
  QCOMPARE(form_->minimumSize(), QSize(782, 555));
  QCOMPARE(form_->maximumSize(), QSize(782, 555));
  QCOMPARE(form_->windowTitle(), QStringLiteral("OpenGL зыбрица v.1.0"));
  const Qt::WindowFlags flags = form_->windowFlags();
  // The mask separates the window type from the hint bits kept in the same flags value.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
  // This flag switches off Qt's default set of decorations, so just the hints named beside it
  // apply. Without it the missing minimise and maximise hints would prove little.
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  // A resize request leaves the size as it is.
  form_->resize(900, 700);
  QCOMPARE(form_->size(), QSize(782, 555));
}

// The outer window, decoration included, once the window manager has decorated it.
void Form1Layout::windowIsCentred() {
  QVERIFY(desktop::WaitUntilDecorated(*form_));
  // The part of the screen left over by task bars and docks, not the full screen.
  const QRect desktop = form_->screen()->availableGeometry();
  QPoint offset;
  // Polls because the window manager may still be moving the window after decorating it. `offset`
  // lives outside the lambda so that the failure message can give the last distance measured.
  const bool centred = QTest::qWaitFor([&] {
    offset = form_->frameGeometry().center() - desktop.center();
    // Allows for the rounding of QRect::center(), which works in whole pixels: an offset of 1,1
    // adds up to 2 and passes, 2,1 adds up to 3 and does not.
    return offset.manhattanLength() <= 2;
  });
  QVERIFY2(centred, qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

// The view lies over the whole client area and is itself the parent of the three panels, so its
// rectangle starts at 0,0 and the panels' places are measured from the same corner.
void Form1Layout::viewFillsClientArea() {
  glimbo::view::GlView* view = form_->View();
  QVERIFY(view != nullptr);
  QCOMPARE(view->parentWidget(), form_);
  QCOMPARE(view->geometry(), QRect(0, 0, 782, 555));
  QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::black));
}

void Form1Layout::panels_data() {
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<int>("outer");
  QTest::addColumn<int>("inner");
  QTest::addColumn<int>("bevelWidth");
  // Taken from the application's palette rather than written as a constant, as Panel1 has the
  // ordinary button colour of the desktop. Data functions run after initTestCase(), so the palette
  // is already the prepared one.
  const QColor face = QApplication::palette().color(QPalette::Button);
  // The bevels travel through the table as plain integers, and panels() converts the panel's own
  // values in the same way before comparing.
  const int sunken = int(Bevel::Sunken), raised = int(Bevel::Raised);
  QTest::newRow("Panel1") << QRect(616, 8, 161, 537) << face << sunken << sunken << 3;
  QTest::newRow("Panel2") << QRect(8, 8, 601, 89) << QColor(Qt::black) << sunken << raised << 1;
  QTest::newRow("Panel3") << QRect(512, 104, 97, 273) << QColor(Qt::black) << sunken << raised << 1;
}

void Form1Layout::panels() {
  QFETCH(QRect, geometry);
  QFETCH(QColor, colour);
  QFETCH(int, outer);
  QFETCH(int, inner);
  QFETCH(int, bevelWidth);
  // The row's name doubles as the panel's object name.
  auto* panel = form_->findChild<BevelPanel*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(panel != nullptr);
  QCOMPARE(panel->parentWidget(), form_->View());
  QCOMPARE(panel->geometry(), geometry);
  // Without this flag Qt would not paint the palette's Window colour behind the panel, and the
  // colour check below would describe something never drawn.
  QVERIFY(panel->autoFillBackground());
  QCOMPARE(panel->palette().color(QPalette::Window), colour);
  QCOMPARE(int(panel->OuterBevel()), outer);
  QCOMPARE(int(panel->InnerBevel()), inner);
  QCOMPARE(panel->BevelWidth(), bevelWidth);
  // The inside of the panel shows its colour; its outermost pixel row is the
  // dark edge of the sunken bevel.
  const QImage picture = panel->grab().toImage();
  // Two bevels of bevelWidth rows each lie above this point: for Panel1 they take rows 0 to 5 and
  // row 7 is sampled, for the others rows 0 and 1 and row 3 is sampled. The first controls start
  // at row 8, so none covers the sample. The coordinates count device pixels and suppose a scale
  // of 1.
  QCOMPARE(picture.pixel(geometry.width() / 2, 2 * bevelWidth + 1), colour.rgb());
  QCOMPARE(picture.pixel(geometry.width() / 2, 0), panel->palette().color(QPalette::Dark).rgb());
  // The bottom row belongs to the same outer bevel; a sunken edge is dark at the top and light at
  // the bottom.
  QCOMPARE(picture.pixel(geometry.width() / 2, geometry.height() - 1),
           panel->palette().color(QPalette::Light).rgb());
}

void Form1Layout::controls_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("underline");
  QTest::addColumn<QColor>("colour");
  // A null family is replaced with the window font, so Edit1 arrives as "MS Sans Serif" at 11
  // pixels while Label1 keeps Arial at 13. The colour is passed on even when invalid, and
  // controls() then substitutes the panel's text colour.
  for (const ControlRow& row : kControls) {
    QTest::newRow(row.name) << QString::fromLatin1(row.parent) << row.geometry << QString::fromUtf8(row.text)
                            << QString::fromLatin1(row.family ? row.family : "MS Sans Serif")
                            << (row.family ? row.pixels : 11) << row.bold << row.underline << row.colour;
  }
}

void Form1Layout::controls() {
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  QFETCH(bool, underline);
  QFETCH(QColor, colour);
  // Found by name anywhere below the window, so the parent has to be checked separately.
  auto* control = form_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(control != nullptr);
  QCOMPARE(control->parentWidget()->objectName(), parent);
  QVERIFY(control->isVisible());
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // Sized to its text: the design's width, or up to 3 pixels more where
    // this desktop's font is wider, never clipping the text.
    QCOMPARE(label->pos(), geometry.topLeft());
    QCOMPARE(label->height(), geometry.height());
    // For Label1, designed 125 pixels wide, widths from 125 to 128 pass.
    QVERIFY2(label->width() >= geometry.width() && label->width() <= geometry.width() + 3,
             qPrintable(QString::number(label->width())));
    // The width limits alone would not notice a text cut short, so the text is measured in the
    // label's own font.
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
  } else {
    QCOMPARE(control->geometry(), geometry);
  }
  QCOMPARE(TextOf(control), text);
  const QFont font = control->font();
  // QFont::family() gives the name that was asked for, while QFontInfo further down tells which
  // font is really drawn. Both matter: the controls keep the designed names and the desktop
  // supplies the replacement.
  QCOMPARE(font.family(), family);
  QCOMPARE(font.pixelSize(), pixels);
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.underline(), underline);
  // Both the window font and Arial are drawn with Liberation Sans here.
  QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // A label without a colour of its own must agree with its panel, so the expectation is read
    // from the panel and not from the application.
    const QPalette& panel = label->parentWidget()->palette();
    QCOMPARE(label->palette().color(QPalette::WindowText),
             colour.isValid() ? colour : panel.color(QPalette::WindowText));
    QVERIFY(label->autoFillBackground());  // opaque, on the panel's colour
    QCOMPARE(label->palette().color(QPalette::Window), panel.color(QPalette::Window));
  }
}

// The reverse of controls(), which goes from the table to the window: here each widget found on a
// panel must have a row. Together they keep the table and the window in step.
void Form1Layout::everyControlIsInTheTable() {
  QStringList designed;
  for (const ControlRow& row : kControls) designed << QString::fromLatin1(row.name);
  for (const char* panel : {"Panel1", "Panel2", "Panel3"}) {
    auto* host = form_->findChild<QWidget*>(QString::fromLatin1(panel));
    // Direct children only, so the inner parts of a control, such as the line edit of a list, need
    // no row.
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(designed.contains(child->objectName()), qPrintable(child->objectName()));
    // A panel without children would pass the loop above without a single check.
    QVERIFY(!host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
  }
  // A fourth panel would escape the loop over the three names, so the number of panels is fixed
  // too.
  QCOMPARE(form_->View()->findChildren<BevelPanel*>(Qt::FindDirectChildrenOnly).size(), 3);
}

void Form1Layout::windowFontIsLiberationSans() {
  // The requested name stays in the font although the glyphs come from Liberation Sans; controls
  // that set no font of their own depend on this name and size.
  QCOMPARE(form_->font().family(), QStringLiteral("MS Sans Serif"));
  QCOMPARE(form_->font().pixelSize(), 11);
  QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("Liberation Sans"));
}

void Form1Layout::hints() {
  // Lists just the controls that have a hint. For other names, including the empty names of inner
  // widgets, value() returns an empty string, so the loop also proves that no other widget has
  // gained a hint.
  const QHash<QString, QString> expected = {
      {QStringLiteral("Edit10"), QStringLiteral("Это для распределения Релея!")},
      {QStringLiteral("Edit11"), QStringLiteral("Это для гистограмм!")},
      {QStringLiteral("Edit18"), QStringLiteral("Нормировочный коэффициент")},
      {QStringLiteral("SpeedButton2"), QStringLiteral("СкринШот")},
  };
  for (QWidget* widget : form_->findChildren<QWidget*>())
    QCOMPARE(widget->toolTip(), expected.value(widget->objectName()));
  // findChildren() does not include the window itself.
  QCOMPARE(form_->toolTip(), QString());
}

void Form1Layout::startState() {
  QCOMPARE(QApplication::focusWidget(), form_->Edit1);
  // The fields are compared with the engine's own description of them, so the window and the model
  // cannot drift apart in names, defaults or read-only state.
  for (int i = 1; i <= glimbo::stats::kFieldCount; ++i) {
    const glimbo::stats::FieldInfo& info = glimbo::stats::InfoOf(static_cast<glimbo::stats::Field>(i));
    QLineEdit* edit = form_->FieldEdit(info.field);
    QCOMPARE(edit->objectName(), QString::fromLatin1(info.name));
    // Result fields are read-only, yet by the check two lines down they still take part in the tab
    // order.
    QCOMPARE(edit->isReadOnly(), !info.isInput);
    QCOMPARE(edit->text(), QString::fromUtf8(info.defaultText));
    QVERIFY(edit->focusPolicy() & Qt::TabFocus);
  }
  for (QComboBox* list : {form_->ComboBox1, form_->ComboBox2, form_->ComboBox3}) {
    QVERIFY(list->isEditable());
    // One item per distribution of the table, in its order.
    QCOMPARE(list->count(), static_cast<int>(std::size(glimbo::stats::kDistributions)));
    // Looked up by the law's listIndex, since the engine finds a distribution by the index chosen
    // in the list.
    for (const glimbo::stats::Distribution& law : glimbo::stats::kDistributions)
      QCOMPARE(list->itemText(law.listIndex), QString::fromUtf8(law.listItem));
    QCOMPARE(list->itemText(glimbo::stats::kUniformIndex), QStringLiteral("Равномерное"));
    QCOMPARE(list->itemText(glimbo::stats::kRayleighIndex), QStringLiteral("Релея"));
    // No item is selected, although the line edit shows "Равномерное". The two are independent in
    // an editable list, so code that needs the choice has to cope with -1.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QStringLiteral("Равномерное"));
  }
  QCOMPARE(form_->ItemIndex(glimbo::stats::List::ComboBox1), -1);
  QVERIFY(form_->RadioButton1->isChecked());
  QVERIFY(!form_->RadioButton2->isChecked());
  QVERIFY(!form_->Timer1->isActive());
  // In milliseconds, which makes at most twenty ticks a second.
  QCOMPARE(form_->Timer1->interval(), 50);
  // This is the button that Enter presses when the focused widget does not use the key itself.
  QVERIFY(form_->BitBtn2->isDefault());
  // Pressing a button without a focus policy leaves the focus in the field being edited, and keeps
  // the button out of kTabOrder.
  QCOMPARE(form_->SpeedButton1->focusPolicy(), Qt::NoFocus);
  QCOMPARE(form_->SpeedButton2->focusPolicy(), Qt::NoFocus);
  QVERIFY(!form_->Store().HistogramView);
  // Nothing is computed at start-up; the store stays empty until the first computation.
  QCOMPARE(form_->Store().DrawCount, 0u);
}

void Form1Layout::glyphs() {
  struct Glyph {
    QAbstractButton* button;
    QSize size;
  };
  const Glyph glyphs[] = {{form_->BitBtn1, {18, 18}}, {form_->BitBtn2, {18, 18}},
                          {form_->BitBtn3, {18, 18}}, {form_->SpeedButton1, {32, 32}},
                          {form_->SpeedButton2, {25, 22}}};
  for (const Glyph& glyph : glyphs) {
    QCOMPARE(glyph.button->iconSize(), glyph.size);
    QVERIFY2(!glyph.button->icon().isNull(), qPrintable(glyph.button->objectName()));
    // The picture's own size must equal the size it is drawn at, so that it is not scaled. For an
    // icon without pictures value(0) yields an invalid size, which fails the comparison instead of
    // reading past the end of the list.
    QCOMPARE(glyph.button->icon().availableSizes().value(0), glyph.size);
  }
  QVERIFY(form_->Button1->icon().isNull());
  // These three also carry a picture for the disabled state.
  for (QAbstractButton* button : {form_->BitBtn1, form_->BitBtn2, form_->BitBtn3})
    QVERIFY(!button->icon().availableSizes(QIcon::Disabled).isEmpty());
}

void Form1Layout::tabOrder() {
  form_->Edit1->setFocus();
  QCOMPARE(FocusName(), QStringLiteral("Edit1"));
  // Forward through the whole order and round to the start.
  for (size_t i = 1; i <= std::size(kTabOrder); ++i) {
    // The key is sent to whatever has the focus now, so one wrong step shifts all the later ones
    // and the first mismatch marks the place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The table has 28 entries: the step with i = 27 ends on Edit20, and with i = 28 the remainder
    // is 0, which is Edit1 again.
    QCOMPARE(FocusName(), QString::fromLatin1(kTabOrder[i % std::size(kTabOrder)]));
  }
  // And backward.
  for (size_t i = std::size(kTabOrder); i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(FocusName(), QString::fromLatin1(kTabOrder[i]));
  }
}

// The tab stop of the group moves with the check mark: with RadioButton2 checked it takes the
// place between Button1 and Edit11 that RadioButton1 has in kTabOrder.
void Form1Layout::tabOrderSkipsUncheckedOption() {
  form_->RadioButton2->click();
  QVERIFY(form_->RadioButton2->isChecked());
  form_->Button1->setFocus();
  QTest::keyClick(form_->Button1, Qt::Key_Tab);
  QCOMPARE(FocusName(), QStringLiteral("RadioButton2"));
  QTest::keyClick(form_->RadioButton2, Qt::Key_Tab);
  QCOMPARE(FocusName(), QStringLiteral("Edit11"));
  // Puts the option and the focus back for the tests that follow, which share this window.
  form_->RadioButton1->click();
  form_->Edit1->setFocus();
}

// Tab into an empty read-only field shows where the focus is, as a caret.
void Form1Layout::emptyResultFieldShowsTheFocus() {
  // Depends on no earlier test having pressed "Пересчитать", as the window is not rebuilt between
  // tests.
  QVERIFY(form_->Edit4->text().isEmpty());
  // Edit18 stands just before Edit4 in the tab order, so one Tab leads there. The first picture is
  // taken in between, while Edit4 is still without the focus.
  form_->Edit18->setFocus();
  const QImage unfocused = form_->Edit4->grab().toImage();
  QTest::keyClick(form_->Edit18, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form_->Edit4);
  QVERIFY(form_->Edit4->grab().toImage() != unfocused);
  form_->Edit1->setFocus();
}

// The dotted focus frame of "Сброс" runs round its caption, not through or
// against its letters: no pixel that the focus changes lies within the
// caption's ink or the pixel column beside it.
void Form1Layout::focusFrameKeepsClearOfTheCaption() {
  QPushButton* reset = form_->Button1;
  form_->Edit1->setFocus();
  // Both pictures are brought to the same opaque format, so that unequal pixel values mean a
  // difference in drawing and not in storage.
  const QImage unfocused = reset->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Given the reason of a Tab press, because a style may draw its focus frame for keyboard focus
  // alone.
  reset->setFocus(Qt::TabFocusReason);
  const QImage focused = reset->grab().toImage().convertToFormat(QImage::Format_RGB32);
  form_->Edit1->setFocus();

  // Grows into the smallest rectangle around the dark pixels. It starts null, and uniting a null
  // rectangle with a pixel gives just that pixel.
  QRect ink;
  // Leaves out a border of three pixels, so that the dark edge of the button itself is not taken
  // for lettering. Inside it, a grey value under 100 counts as ink.
  const QRect inside = unfocused.rect().adjusted(3, 3, -3, -3);
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (qGray(unfocused.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
  QVERIFY(ink.width() > 20);  // the caption is there
  // One column more on either side: ink from column 8 to 30 becomes 7 to 31. The rows stay as they
  // are, so the frame may run directly above or below the letters.
  ink.adjust(-1, 0, 1, 0);
  // Counted because two identical pictures would pass the loop without any comparison being made
  // against the ink.
  int changed = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x)
      if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
        ++changed;
        QVERIFY2(!ink.contains(x, y), qPrintable(QStringLiteral("frame at %1,%2 inside the caption %3,%4 %5x%6")
                                                       .arg(x).arg(y).arg(ink.x()).arg(ink.y())
                                                       .arg(ink.width()).arg(ink.height())));
      }
  QVERIFY(changed > 0);  // the focus shows
}

// What a screen reader reads: every push button, text field, list and option
// in the window's accessibility tree has a name; the fields with no caption
// of their own are named after the caption beside them, the glyph buttons
// after what they do. A list's name is its value on this desktop, so its
// caption comes with its line edit, which holds the focus, and as the label
// it is related to.
void Form1Layout::screenReaderNamesEveryControl() {
  // The expected names drop the quotation marks and colons of the captions on screen. A list
  // combines two of them: "Распределения по осям:" and the axis letter beside it give
  // "Распределения по осям X".
  const QHash<QString, QString> besideCaption = {
      {QStringLiteral("Edit1"), QStringLiteral("большое число")},
      {QStringLiteral("Edit2"), QStringLiteral("начальное значение ГСЧ")},
      {QStringLiteral("Edit3"), QStringLiteral("число точек")},
      {QStringLiteral("ComboBox1"), QStringLiteral("Распределения по осям X")},
      {QStringLiteral("ComboBox2"), QStringLiteral("Распределения по осям Y")},
      {QStringLiteral("ComboBox3"), QStringLiteral("Распределения по осям Z")},
      {QStringLiteral("Edit10"), QStringLiteral("q")},
      {QStringLiteral("Edit18"), QStringLiteral("Ci")},
      {QStringLiteral("Edit11"), QStringLiteral("Число интервалов")},
      {QStringLiteral("SpeedButton2"), QStringLiteral("СкринШот")},
      {QStringLiteral("SpeedButton1"), QStringLiteral("О программе")},
  };
  // Nodes of other roles, such as panels and labels, are neither counted nor required to have a
  // name, but the walk still goes through them.
  const QList<QAccessible::Role> controls = {QAccessible::Button, QAccessible::EditableText,
                                             QAccessible::ComboBox, QAccessible::RadioButton};
  QHash<QAccessible::Role, int> seen;
  QStringList unnamed;
  // Nodes waiting to be visited. The walk uses this list as a stack instead of recursion; the
  // order of visits does not matter to the checks.
  QList<QAccessibleInterface*> pending = {QAccessible::queryAccessibleInterface(form_)};
  while (!pending.isEmpty()) {
    QAccessibleInterface* node = pending.takeLast();
    QVERIFY(node != nullptr);
    // Children are queued before the node is filtered, so controls below a skipped node are still
    // reached.
    for (int i = 0; i < node->childCount(); ++i) pending << node->child(i);
    if (!controls.contains(node->role()) || node->state().invisible) continue;
    ++seen[node->role()];
    const QString name = node->text(QAccessible::Name);
    QObject* object = node->object();
    // The line edit inside a list is reported under the list's own name, so both nodes find the
    // same entry in besideCaption.
    if (object != nullptr && qobject_cast<QComboBox*>(object->parent())) object = object->parent();
    const QString control = object != nullptr ? object->objectName() : QStringLiteral("?");
    // Collected rather than checked at once, so that a failure lists all the nameless controls
    // together.
    if (name.isEmpty()) unnamed << control;
    if (!besideCaption.contains(control)) continue;
    if (node->role() == QAccessible::ComboBox) {
      const auto labels = node->relations(QAccessible::Label);
      QVERIFY2(!labels.isEmpty(), qPrintable(control));
      // The related label carries just a part of the expected name, so "X" is accepted for
      // "Распределения по осям X".
      QVERIFY(besideCaption.value(control).endsWith(labels.last().first->text(QAccessible::Name)));
    } else {
      QCOMPARE(name, besideCaption.value(control));
    }
  }
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
  // The walk reached the whole window: six buttons, two options, three lists
  // and the twenty fields with the lists' three line edits.
  QCOMPARE(seen.value(QAccessible::Button), 6);
  QCOMPARE(seen.value(QAccessible::RadioButton), 2);
  QCOMPARE(seen.value(QAccessible::ComboBox), 3);
  QCOMPARE(seen.value(QAccessible::EditableText), 23);
}

// With GLIMBO_SCREENSHOT=<file.png> the window as started is saved as a picture.
void Form1Layout::saveScreenshot() {
  const QString path = qEnvironmentVariable("GLIMBO_SCREENSHOT");
  // A variable set to an empty value is treated like one that is not set.
  if (path.isEmpty()) QSKIP("GLIMBO_SCREENSHOT not set");
  // The picture format follows from the file name's suffix; save() returns false if the suffix is
  // unknown or the file cannot be written, which fails the test.
  QVERIFY(form_->grab().save(path));
}

// Supplies main() with a QApplication, which the widgets and the palette lookups need.
QTEST_MAIN(Form1Layout)
#include "test_form1_layout.moc"
