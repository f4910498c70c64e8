// The rotation timer. Its ticks come only when nothing else waits: input
// that arrives while a tick draws its frame is handled before the next
// tick, and ticks that fall due meanwhile do not pile up.
#pragma once

#include <QTimer>

namespace glimbo::ui {

class MessageTimer : public QTimer {
  Q_OBJECT
public:
  using QTimer::QTimer;

protected:
  void timerEvent(QTimerEvent* event) override;
};

}  // namespace glimbo::ui
