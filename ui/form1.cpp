// The main window's set-up, its event table, tab order and keyboard.
#include "ui/form1.h"
#include "ui/form1_table.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "stats/locale_separator.h"
#include "ui/background_run.h"
#include "view/view_size.h"
#include "ui/busy_cursor.h"
#include "ui/centring.h"
#include "ui/decoration_watcher.h"
#include "ui/error_box.h"
#include "ui/fit_verdicts.h"
#include "ui/frame_busy_cursor.h"
#include "ui/message_timer.h"
#include "view/gl_view.h"
#include "ui/window_decoration.h"

namespace glimbo::ui {

TForm1* Form1 = nullptr;

void BuildForm1Layout(TForm1& form);

namespace {

constexpr QSize kClientSize(glimbo::view::kClientWidth, glimbo::view::kClientHeight);
constexpr int kRotationStepMs = glimbo::view::kTurnIntervalMs;

// "MS Sans Serif" is not on a Linux desktop; Liberation Sans has the same
// metrics as the Arial that the other controls name.
QFont WindowFont() {
  const QString family = QString::fromUtf8(kForm1Font.family);
  QFont::insertSubstitution(family, QStringLiteral("Liberation Sans"));
  QFont font(family);
  font.setPixelSize(kForm1Font.pixels);
  return font;
}

bool IsEnterKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), separator_(glimbo::stats::LocaleDecimalSeparator()) {
  SetUpWindow();
  SetUpView();
  BuildForm1Layout(*this);
  Timer1 = new MessageTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kRotationStepMs);
  ConnectHandlers();
  SetTabOrder();
  KeepOnlyCheckedOptionTabStop();
  WatchEnterKey();
  Edit1->setFocus();
}

// The verdicts still being computed read the store: they end first.
TForm1::~TForm1() { delete verdicts_; }

void TForm1::SetUpWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("OpenGL зыбрица v.1.0"));
  // A normal top-level window, so the desktop gives it a task bar entry, but
  // with a title bar that offers only the close box; the fixed size makes the
  // window manager drop the resizing border and the maximise action.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientSize);
  KeepCloseBoxOnlyDecoration(*this);
  setFont(WindowFont());
  CentreOnScreen(*this);
}

// The view is the whole client area, black where nothing is drawn; only the
// view and the black panels take the black, so labels keep their colours.
// The view is made outside the window and joins it only with its pixel
// format set: Qt composes a window holding an OpenGL widget through OpenGL,
// which crashes at the first paint where there is no OpenGL. Without a
// format the view's error box has told why, and a plain black area takes
// its place.
void TForm1::SetUpView() {
  auto* view = new glimbo::view::GlView(store_, ShowPlainBox);
  if (view->HasPixelFormat()) {
    view->setParent(this);
    new DecorationWatcher(*this, *view);
    new FrameBusyCursor(*view);
    view_ = view;
    viewArea_ = view;
    KeepViewVisibleOnShallowScreen();
  } else {
    delete view;
    viewArea_ = new QWidget(this);
  }
  viewArea_->setObjectName(QStringLiteral("View"));
  viewArea_->setGeometry(rect());
  viewArea_->setAutoFillBackground(true);
  QPalette black = viewArea_->palette();
  black.setColor(QPalette::Window, Qt::black);
  viewArea_->setPalette(black);
}

// Qt shows the view by laying the window's widget image over the view's
// frame, and the image lets the frame through only where its alpha channel
// says so. On a screen of 24 bits per pixel or more that image has an alpha
// channel; on a 16-bit screen it has none, so it covers the view with black.
// There the window asks for a visual with alpha, which the X server shows on
// the shallower screen.
void TForm1::KeepViewVisibleOnShallowScreen() {
  const QScreen* shown = screen();
  if (shown != nullptr && shown->depth() < 24) setAttribute(Qt::WA_TranslucentBackground);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager's decoration has just arrived: centred again with it.
  if (!centredInDecoration_ && frameGeometry().size() != size()) {
    centredInDecoration_ = true;
    CentreOnScreen(*this);
  }
}

template <typename Sender, typename Signal>
static void Bind(TForm1* form, Sender* sender, Signal signal, void (TForm1::*handler)()) {
  QObject::connect(sender, signal, form,
                   [form, handler] { glimbo::ui::RunHandler([form, handler] { (form->*handler)(); }); });
}

void TForm1::ConnectHandlers() {
  Bind(this, BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click);
  Bind(this, BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
  Bind(this, BitBtn3, &QPushButton::clicked, &TForm1::BitBtn3Click);
  Bind(this, Button1, &QPushButton::clicked, &TForm1::Button1Click);
  Bind(this, SpeedButton1, &QToolButton::clicked, &TForm1::SpeedButton1Click);
  Bind(this, SpeedButton2, &QToolButton::clicked, &TForm1::SpeedButton2Click);
  Bind(this, Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  // An option's click fires only when it becomes checked, by the user or by
  // the program.
  const std::pair<QRadioButton*, void (TForm1::*)()> options[] = {
      {RadioButton1, &TForm1::RadioButton1Click}, {RadioButton2, &TForm1::RadioButton2Click}};
  for (const auto& [option, handler] : options) {
    connect(option, &QRadioButton::toggled, this, [this, handler = handler](bool checked) {
      KeepOnlyCheckedOptionTabStop();
      if (checked) glimbo::ui::RunHandler([this, handler] { (this->*handler)(); });
    });
  }
}

void TForm1::SetTabOrder() {
  QWidget* previous = nullptr;
  for (const char* name : Form1TabOrder()) {
    QWidget* control = findChild<QWidget*>(QString::fromUtf8(name));
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
}

// Only the checked option is a tab stop; a click still focuses the other.
void TForm1::KeepOnlyCheckedOptionTabStop() {
  for (QRadioButton* option : {RadioButton1, RadioButton2})
    option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// Enter in a text field, a list or an option presses "Пересчитать"; a
// focused push button takes Enter itself, and an open drop-down list keeps
// it (it only closes the list).
void TForm1::WatchEnterKey() {
  for (QLineEdit* edit : fields_) edit->installEventFilter(this);
  for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3}) {
    list->installEventFilter(this);
    list->lineEdit()->installEventFilter(this);
  }
  for (QRadioButton* option : {RadioButton1, RadioButton2}) option->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (!IsEnterKey(event)) return QWidget::eventFilter(watched, event);
  // The control sees the key first (a list completes its typed text to an
  // item), then the default button is pressed.
  watched->event(event);
  PressDefaultButton();
  return true;
}

void TForm1::PressDefaultButton() {
  if (BitBtn2->isEnabled() && BitBtn2->isVisible()) BitBtn2->click();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  BusyCursor busy;  // the view redraws its whole frame at the new size
  viewArea_->setGeometry(rect());
}

// A run in progress is stopped; it ends before the program does.
void TForm1::closeEvent(QCloseEvent* event) {
  Recalculation().Stop();
  glimbo::ui::RunHandler([this] { FormClose(); });
  Timer1->stop();
  event->accept();
}

// The view chooses its pixel format as it is made, binds its rendering
// context when the window is first shown and follows the client area's size
// itself (saving one orientation and redrawing on each change), so the
// window has no creation or resize work of its own; closing releases it.
void TForm1::FormClose() {
  if (view_ != nullptr) view_->FormClose();
}

}  // namespace glimbo::ui
