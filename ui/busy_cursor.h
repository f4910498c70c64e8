// The wait cursor for the length of work that keeps the window from
// answering: a recalculation, which can take seconds with many points, and
// each frame of the view, which takes as long with as many points to draw
// (a frame drawn in parts keeps it until whole: ui/frame_busy_cursor.h).
// The cursor goes back when the work ends, also when it fails.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace glimbo::ui {

class BusyCursor {
public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace glimbo::ui
