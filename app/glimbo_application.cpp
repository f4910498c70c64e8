/*
 * Delivers events through ui::RunHandler; the result stays false if delivery throws before
 * returning.
 */
#include "app/glimbo_application.h"

#include "ui/error_box.h"

namespace glimbo::app {

bool GlimboApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  ui::RunHandler([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace glimbo::app
