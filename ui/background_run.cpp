#include "ui/background_run.h"

#include <atomic>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include "ui/error_box.h"
#include "ui/progress_texts.h"
#include "ui/window_decoration.h"

namespace glimbo::ui {
namespace {

// The progress window shows once the work has taken this long: shorter
// work ends without it flashing up.
constexpr int kShowAfterMs = kProgressShowAfterMs;
// How often the progress window takes the share done.
constexpr int kPollMs = 50;
constexpr int kSteps = 1000;

// The worker reports its share done here; the window's thread reads it on
// its own time.
class SharedProgress : public glimbo::stats::Progress {
public:
  void Report(double share) override { share_.store(share, std::memory_order_relaxed); }
  double Share() const { return share_.load(std::memory_order_relaxed); }

private:
  std::atomic<double> share_{0.0};
};

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool WasStopped(const std::exception_ptr& error) {
  if (error == nullptr) return false;
  try {
    std::rethrow_exception(error);
  } catch (const glimbo::stats::Stopped&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

BackgroundRun::BackgroundRun(QWidget& window) : QObject(&window), window_(window) {}

BackgroundRun::Outcome BackgroundRun::Run(
    const QString& what, const std::function<void(glimbo::stats::Progress&)>& work) {
  SharedProgress progress;
  Outcome outcome;
  std::atomic<bool> done{false};
  QEventLoop loop;

  QProgressDialog dialog(what, QString::fromUtf8(kProgressStopCaption), 0, kSteps, &window_);
  dialog.setObjectName(QStringLiteral("ProgressWindow"));
  dialog.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  dialog.setAccessibleName(QString::fromUtf8(kProgressSpokenName));
  dialog.setAccessibleDescription(what);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoReset(false);
  dialog.setAutoClose(false);
  // A fixed size: the window manager then offers no maximise box.
  dialog.setFixedSize(dialog.sizeHint().expandedTo(QSize(WidthForCaption(dialog.windowTitle()), 0)));
  KeepCloseBoxOnlyDecoration(dialog);
  dialog.setMinimumDuration(kShowAfterMs);
  // The button, Escape and the close box all end in one of these.
  connect(&dialog, &QProgressDialog::canceled, this, [&progress] { progress.RequestStop(); });
  connect(&dialog, &QDialog::rejected, this, [&progress] { progress.RequestStop(); });
  dialog.setValue(0);  // starts the half second after which it shows

  QTimer poll;
  poll.setInterval(kPollMs);
  connect(&poll, &QTimer::timeout, &dialog, [&] {
    if (!progress.StopRequested())
      dialog.setValue(static_cast<int>(progress.Share() * kSteps));
  });
  poll.start();

  // The worker first: a thread the system refuses leaves with nothing of
  // the run left behind (no filter eating the window's input). Until the
  // loop below the window's thread handles no event, so none slips past.
  std::thread worker([&] {
    try {
      work(progress);
    } catch (...) {
      outcome.error = std::current_exception();
    }
    done.store(true);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  progress_ = &progress;
  dialog_ = &dialog;
  qApp->installEventFilter(this);
  if (!done.load()) loop.exec();
  // The application can leave every event loop at once (its last window
  // closed): the work is then told to stop and awaited here.
  if (!done.load()) progress.RequestStop();
  worker.join();
  qApp->removeEventFilter(this);
  progress_ = nullptr;
  dialog_ = nullptr;
  poll.stop();
  dialog.hide();

  outcome.stopped = progress.StopRequested() || WasStopped(outcome.error);
  if (outcome.stopped) outcome.error = nullptr;
  return outcome;
}

void BackgroundRun::Stop() {
  if (progress_ != nullptr) progress_->RequestStop();
}

// While a run goes on the main window takes no input; Escape there stops
// the run as it does in the progress window.
bool BackgroundRun::eventFilter(QObject* watched, QEvent* event) {
  if (progress_ == nullptr || !IsUserInput(event->type()) || !watched->isWidgetType())
    return QObject::eventFilter(watched, event);
  if (static_cast<QWidget*>(watched)->window() != &window_)
    return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    Stop();
  return true;
}

}  // namespace glimbo::ui
