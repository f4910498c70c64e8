/*
 * Turns what a handler throws into a modal box: RunHandler picks the text by exception type, and
 * ShowErrorBox blocks in exec() until the box closes.
 */
#include "ui/error_box.h"

#include <exception>
#include <new>

#include "stats/errors.h"
#include "ui/window_decoration.h"

namespace glimbo::ui {

void ShowErrorBox(const std::string& message) {
  CaptionedMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                                        QString::fromStdString(stats::ErrorBoxText(message)),
                                        QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

void ShowPlainBox(const char* text, const char* caption) {
  CaptionedMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text),
                          QMessageBox::Ok);
  box.exec();
}

void RunHandler(const std::function<void()>& handler) noexcept {
  try {
    // The outer try catches what showing the box throws; escaping a noexcept function would end
    // the program.
    try {
      handler();
    } catch (const std::bad_alloc&) {
      // Caught before std::exception, its base class, which would otherwise take it and show
      // what() instead.
      ShowErrorBox(stats::kOutOfMemory);
    } catch (const std::exception& error) {
      ShowErrorBox(error.what());
    } catch (...) {
      ShowErrorBox("Exception");
    }
  } catch (...) {
    // The box itself could not be shown (no memory left): the event is dropped.
  }
}

}  // namespace glimbo::ui
