#include "ui/message_timer.h"

#include <QElapsedTimer>
#include <QTimerEvent>

namespace glimbo::ui {
namespace {

// A tick that leaves less than this of its period would let the next tick
// fall due together with the input that came during the frame.
constexpr qint64 kRoomForInputMs = 10;

}  // namespace

// The tick runs in QTimer's own handling of the event. When it took (nearly)
// its whole period, the next tick is already due, and Qt would serve it
// before the clicks and keys that waited for the frame to end; a fresh period
// from the end of the frame puts them first.
void MessageTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId()) {
    QTimer::timerEvent(event);
    return;
  }
  QElapsedTimer frame;
  frame.start();
  QTimer::timerEvent(event);
  if (isActive() && frame.elapsed() + kRoomForInputMs >= interval()) start();
}

}  // namespace glimbo::ui
