/*
 * Centres a window by its frame, because QWidget::move places the frame's corner; without a screen
 * the window stays put.
 */
#include "ui/centring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace glimbo::ui {

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect outer = window.frameGeometry();
  outer.moveCenter(screen->availableGeometry().center());
  window.move(outer.topLeft());
}

}  // namespace glimbo::ui
