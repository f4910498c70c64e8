// Where the program's windows first appear: in the middle of the screen.
#pragma once

class QWidget;

namespace glimbo::ui {

// Centres the outer window, the window manager's decoration included, on
// the primary screen's available area. A window manager decorates a window
// only once it shows, so a window calls this again when its decoration
// first arrives.
void CentreOnScreen(QWidget& window);

}  // namespace glimbo::ui
