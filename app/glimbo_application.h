// The application object. Every handler of the program catches its own
// errors; this is the last net for an error raised anywhere else in an event
// (a paint or resize of the view), so nothing reaches Qt's event loop.
#pragma once

#include <QApplication>

namespace glimbo::app {

class GlimboApplication : public QApplication {
  Q_OBJECT
public:
  GlimboApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace glimbo::app
