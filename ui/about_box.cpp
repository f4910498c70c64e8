#include "ui/about_box.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "assets/asset_paths.h"
#include "ui/about_text.h"
#include "ui/bevel_panel.h"
#include "ui/centring.h"
#include "ui/window_decoration.h"

namespace glimbo::ui {

TAboutBox* AboutBox = nullptr;

namespace {

QFont PixelFont(const QString& family, int pixelSize, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A title label: yellow bold serif on the panel's black, sized to its text.
QLabel* TitleLabel(const QString& text, int left, int top, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
  SetColour(label, QPalette::WindowText, Qt::yellow);
  label->setAutoFillBackground(true);
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("О программе"));
  setModal(false);
  setFixedSize(418, 289);
  KeepCloseBoxOnlyDecoration(*this);
  setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
  // Only the window's own colour is black; the memo and the button keep
  // their usual colours because they draw with other roles.
  SetColour(this, QPalette::Window, Qt::black);
  setAutoFillBackground(true);

  BuildPanel();
  BuildMemo();
  BuildButton();
  Memo1->setFocus();  // the text has the focus when the window first shows
}

void TAboutBox::BuildPanel() {
  Panel1 = new BevelPanel(Bevel::Sunken, Bevel::Raised, 1, this);
  Panel1->setGeometry(8, 8, 401, 249);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setPixmap(QPixmap(QString::fromLatin1(glimbo::assets::kAboutPicture)));
  ProgramIcon->setGeometry(8, 8, 222, 233);

  Bevel1 = new QFrame(Panel1);
  Bevel1->setFrameShape(QFrame::Box);  // a box with a sunken shadow is etched
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(240, 8, 153, 57);

  Label1 = TitleLabel(QStringLiteral("= OpenGL зыбрица ="), 256, 16, Panel1);
  Label2 = TitleLabel(QStringLiteral("V. 1.0"), 296, 40, Panel1);
}

void TAboutBox::BuildMemo() {
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setGeometry(240, 72, 153, 169);
  Memo1->setReadOnly(true);
  // Read-only, yet the keys still move a caret through the text.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setFocusPolicy(Qt::StrongFocus);
  // White page, black text, and the scroll bar in the usual face colour
  // rather than the black it would inherit from the window.
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  Memo1->setPalette(palette);
  Memo1->setPlainText(AboutTextLines().join(QLatin1Char('\n')));
  Memo1->moveCursor(QTextCursor::Start);
  Memo1->installEventFilter(this);
}

void TAboutBox::BuildButton() {
  OKButton = new QPushButton(QStringLiteral("О-Кей!"), this);
  OKButton->setFont(PixelFont(QStringLiteral("Arial"), 13, true));
  OKButton->setGeometry(80, 260, 290, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

// A minimised window is restored where it was; a hidden one reappears
// where it was hidden.
void TAboutBox::ShowAbout() {
  if (!shownBefore_) CentreOnScreen(*this);
  shownBefore_ = true;
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  // A Wayland compositor never tells a window that it was minimised, and
  // show() and raise() bring no window back from there; a window mapped
  // afresh is shown in front on every compositor, at a place of the
  // compositor's choosing.
  if (isVisible() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) hide();
  show();
  raise();
  activateWindow();
}

void TAboutBox::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // The window manager's decoration has just arrived: centred again with it.
  if (shownBefore_ && !centredInDecoration_ && frameGeometry().size() != size()) {
    centredInDecoration_ = true;
    CentreOnScreen(*this);
  }
}

void TAboutBox::OKButtonClick() { hide(); }

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace glimbo::ui
