#include "ui/window_decoration.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <xcb/xcb.h>

namespace glimbo::ui {
namespace {

// The Motif window manager hints, which X11 window managers read for the
// functions and decorations a window wants.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kFunctionClose = 1u << 5;
constexpr uint32_t kDecorationBorder = 1u << 1;
constexpr uint32_t kDecorationTitle = 1u << 3;

// flags, functions, decorations, input mode, status.
constexpr std::array<uint32_t, 5> kCloseBoxOnly = {
    kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
    kDecorationBorder | kDecorationTitle, 0, 0};

// Room in a title bar besides the caption: the icon and up to three boxes
// that a window manager may draw whatever a window declares, and the
// margins of the caption.
constexpr int kTitleBarBoxes = 4;
constexpr int kTitleBarBoxWidth = 24;
constexpr int kCaptionMargins = 24;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

void DeclareCloseBoxOnly(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  static constexpr char kName[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (atom == nullptr) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom->atom, atom->atom, 32, kCloseBoxOnly.size(), kCloseBoxOnly.data());
  xcb_flush(connection);
  free(atom);
}

// Qt declares its own hints when it makes the native window and again when
// the window's flags change; the show that follows puts these back before
// the window manager maps the window.
class CloseBoxOnlyDecoration : public QObject {
public:
  explicit CloseBoxOnlyDecoration(QWidget& window) : QObject(&window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Show)
      DeclareCloseBoxOnly(*static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

void KeepCloseBoxOnlyDecoration(QWidget& window) {
  window.installEventFilter(new CloseBoxOnlyDecoration(window));
}

int WidthForCaption(const QString& caption) {
  QFont title = QApplication::font();
  title.setBold(true);
  return QFontMetrics(title).horizontalAdvance(caption) + kTitleBarBoxes * kTitleBarBoxWidth +
         kCaptionMargins;
}

CaptionedMessageBox::CaptionedMessageBox(Icon icon, const QString& caption, const QString& text,
                                         StandardButtons buttons)
    : QMessageBox(icon, caption, text, buttons) {
  KeepCloseBoxOnlyDecoration(*this);
}

// The box fixes its own size as it shows, from its text and a guess at the
// caption, and fixes it again whenever it lays itself out anew after that
// (a layout request or a style change can come once it is on the screen);
// each time it is widened where the caption needs more.
void CaptionedMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  WidenForCaption();
}

void CaptionedMessageBox::resizeEvent(QResizeEvent* event) {
  QMessageBox::resizeEvent(event);
  WidenForCaption();
}

void CaptionedMessageBox::WidenForCaption() {
  const int needed = WidthForCaption(windowTitle());
  if (width() < needed) setFixedWidth(needed);
}

}  // namespace glimbo::ui
