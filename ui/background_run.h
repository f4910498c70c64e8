// A computation of the main window run on a worker thread. The window's
// thread waits for it in an event loop of its own, so the window keeps
// repainting from its last frame and answering the window manager, while
// it takes no input: the run cannot be started again or raced by another
// command. Once the work has taken half a second a window-modal progress
// window says what is being computed and how far it has come; its button,
// Escape (there or in the main window) and closing the main window stop
// the work.
#pragma once

#include <exception>
#include <functional>

#include <QObject>
#include <QString>

#include "stats/progress.h"

class QProgressDialog;
class QWidget;

namespace glimbo::ui {

class BackgroundRun : public QObject {
  Q_OBJECT
public:
  explicit BackgroundRun(QWidget& window);

  struct Outcome {
    // The user asked the work to stop: its results are to be thrown away.
    bool stopped = false;
    // What the work threw (other than its stop), for the caller to report
    // after it has shown what the work wrote before it failed.
    std::exception_ptr error;
  };

  // Runs work on a worker thread and returns when the work has ended; what
  // names the work in the progress window.
  Outcome Run(const QString& what, const std::function<void(glimbo::stats::Progress&)>& work);

  // Asks the run in progress, if any, to stop.
  void Stop();
  bool Running() const { return progress_ != nullptr; }
  // The progress window of the run in progress; null between runs.
  QProgressDialog* ProgressWindow() const { return dialog_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget& window_;
  glimbo::stats::Progress* progress_ = nullptr;
  QProgressDialog* dialog_ = nullptr;
};

}  // namespace glimbo::ui
