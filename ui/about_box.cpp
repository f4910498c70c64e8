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
#include "ui/about_table.h"
#include "ui/about_text.h"
#include "ui/bevel_panel.h"
#include "ui/centring.h"
#include "ui/window_decoration.h"

namespace glimbo::ui {

TAboutBox* AboutBox = nullptr;

namespace {

QFont PixelFont(const FontSpec& spec) {
  QFont font(QString::fromUtf8(spec.family));
  font.setPixelSize(spec.pixels);
  font.setBold(spec.bold);
  return font;
}

QRect RectOf(const Box& box) { return QRect(box.x, box.y, box.w, box.h); }

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A title label: yellow bold serif on the panel's black, sized to its text.
QLabel* TitleLabel(const AboutLabelRow& row, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(row.caption), parent);
  label->setFont(PixelFont(kAboutTitleFont));
  SetColour(label, QPalette::WindowText, Qt::yellow);
  label->setAutoFillBackground(true);
  label->move(row.x, row.y);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint) {
  setWindowTitle(QString::fromUtf8(kAboutCaption));
  setModal(false);
  setFixedSize(kAboutWidth, kAboutHeight);
  KeepCloseBoxOnlyDecoration(*this);
  setFont(PixelFont(kAboutFont));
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
  Panel1->setGeometry(RectOf(kAboutPanel));

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setPixmap(QPixmap(QString::fromLatin1(glimbo::assets::kAboutPicture)));
  ProgramIcon->setGeometry(RectOf(kAboutPicture));

  Bevel1 = new QFrame(Panel1);
  Bevel1->setFrameShape(QFrame::Box);  // a box with a sunken shadow is etched
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(RectOf(kAboutBevel));

  Label1 = TitleLabel(kAboutLabels[0], Panel1);
  Label2 = TitleLabel(kAboutLabels[1], Panel1);
}

void TAboutBox::BuildMemo() {
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setGeometry(RectOf(kAboutMemo));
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
  OKButton = new QPushButton(QString::fromUtf8(kAboutButtonCaption), this);
  OKButton->setFont(PixelFont(kAboutButtonFont));
  OKButton->setGeometry(RectOf(kAboutButton));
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
